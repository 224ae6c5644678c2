#include "profileviewer/dUMWW.h"

namespace lw {

TdUMannWhitneyWilcoxon* dUMannWhitneyWilcoxon = nullptr;

TdUMannWhitneyWilcoxon::TdUMannWhitneyWilcoxon(TComponent* AOwner) : TForm(AOwner) {
    Caption = "U-, Mann-Whitney-, Wilcoxon-test";
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
}

void TdUMannWhitneyWilcoxon::FormCreate(TObject* /*Sender*/) {
    Mode = 0;
    // The data table's row labels and column headers are set here once the
    // table is built.
}

}  // namespace lw
