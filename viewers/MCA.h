// The multi channel analyzer window: histograms of up to twenty data sets.
// The program creates one instance hidden at start-up, which the Data view
// shows and fills; its data buffer, painting and tools are built on this class
// by the analyzer's own work.
#pragma once

#include "toolkit/Forms.h"

namespace lw {

class TBrindle_MCA : public TForm {
public:
    // Made through CreateForm, which runs FormCreate.
    explicit TBrindle_MCA(TComponent* AOwner);

    // Creation handler: the start state of the window.
    void FormCreate(TObject* Sender);
};

// The instance created hidden at program start.
extern TBrindle_MCA* Brindle_MCA;

}  // namespace lw
