// The generic parameter dialog. The program creates one instance hidden at
// start-up; its rows, result arrays and buttons are built on this class by the
// dialog's own work.
#pragma once

#include "toolkit/Forms.h"

namespace lw {

class TfParameterDialog : public TForm {
public:
    // Made through CreateForm, which runs FormCreate.
    explicit TfParameterDialog(TComponent* AOwner);

    // Creation handler: the start state of the dialog.
    void FormCreate(TObject* Sender);
};

// The instance created hidden at program start (nothing else uses it).
extern TfParameterDialog* fParameterDialog;

}  // namespace lw
