#include "profileviewer/dParaDial.h"

namespace lw {

TfParameterDialog* fParameterDialog = nullptr;

TfParameterDialog::TfParameterDialog(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Parameter Dialog";
    SetClientWidth(713);
    SetClientHeight(378);
    FormStyle = fsStayOnTop;
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
}

void TfParameterDialog::FormCreate(TObject* /*Sender*/) {
    // The flag lists, button texts and notification handle are set up here as
    // the dialog is built.
}

}  // namespace lw
