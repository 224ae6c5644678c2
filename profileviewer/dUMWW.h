// The two-group test window (rank-sum, paired and Kolmogorov-Smirnov report).
// The program creates one instance hidden at start-up with Mode 0; its tables,
// tests and pages are built on this class by the window's own work.
#pragma once

#include "toolkit/Forms.h"

namespace lw {

class TdUMannWhitneyWilcoxon : public TForm {
public:
    // Made through CreateForm, which runs FormCreate.
    explicit TdUMannWhitneyWilcoxon(TComponent* AOwner);

    // Creation handler: Mode 0 (the unpaired rank-sum test).
    void FormCreate(TObject* Sender);

    // 0 unpaired, 1 paired, 2 Kolmogorov-Smirnov report.
    int Mode = 0;
};

// The instance created hidden at program start (nothing else uses it).
extern TdUMannWhitneyWilcoxon* dUMannWhitneyWilcoxon;

}  // namespace lw
