#include "viewers/MCA.h"

namespace lw {

TBrindle_MCA* Brindle_MCA = nullptr;

TBrindle_MCA::TBrindle_MCA(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Brindlecore - Multi Channel Analyzer";
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
}

void TBrindle_MCA::FormCreate(TObject* /*Sender*/) {
    // The data buffer and display settings are set up here as they are built.
}

}  // namespace lw
