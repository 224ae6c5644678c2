#include "profileviewer/ProfView.h"

namespace lw {

TProfileViewer* ProfileViewer = nullptr;

TProfileViewer::TProfileViewer(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Profile";
    KeyPreview = true;
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
}

void TProfileViewer::FormCreate(TObject* /*Sender*/) {
    // The chart, series model and menus are set up here as they are built.
}

}  // namespace lw
