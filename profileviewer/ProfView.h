// The profile viewer window. The program creates one instance hidden at
// start-up; the rest of the viewer (series, chart, transforms, macros) is
// built on this class by the profile-viewer unit's own work.
#pragma once

#include "toolkit/Forms.h"

namespace lw {

class TProfileViewer : public TForm {
public:
    // Made through CreateForm, which runs FormCreate.
    explicit TProfileViewer(TComponent* AOwner);

    // Creation handler: the start state of the window.
    void FormCreate(TObject* Sender);
};

// The instance created hidden at program start (nothing else uses it).
extern TProfileViewer* ProfileViewer;

}  // namespace lw
