// The two-group test window: two groups of numbers typed, pasted or
// generated in a small table are compared by the rank-sum test (mode 0,
// exact distribution for small groups and the normal approximation), the
// signed-rank test of paired values (mode 1) or a Kolmogorov-Smirnov, t-test
// and descriptive-statistics report (mode 2). The program creates one
// instance hidden at start-up with Mode 0.
//
//   auto* w = Application.CreateForm<TdUMannWhitneyWilcoxon>();
//   w->Mode = 1;
//   w->Show();                                  // layout by mode
//   w->Data_SG.Cells(1, 1) = "9.8"; ...
//   w->TwoUnpaired_BB_Evaluate2.Click();        // results in TwoUnpaired_SG1
#pragma once

#include <string>
#include <vector>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

class TProfileViewer;
class tTwoClassTest;

class TdUMannWhitneyWilcoxon : public TForm {
public:
    // Made through CreateForm, which runs FormCreate.
    explicit TdUMannWhitneyWilcoxon(TComponent* AOwner);
    ~TdUMannWhitneyWilcoxon() override;

    // Creation handler: Mode 0, the data table's labels.
    void FormCreate(TObject* Sender);
    // Showing: the results layout by mode.
    void FormShow(TObject* Sender);

    // ---- public fields ----
    int n = 0, m = 0;  // group sizes of the last evaluation
    int R1 = 0;        // rank sum used by the last evaluation
    int R2 = 0;
    int Mode = 0;  // 0 unpaired, 1 paired, 2 Kolmogorov-Smirnov report
    float U1 = 0, U2 = 0;

    // ---- controls ----
    TPageControl PageControl1{this};
    TTabSheet TabSheet_Unpaired{this}, TabSheet_Log{this};
    TMemo Log_Memo{this};
    TGroupBox GroupBox_TestStatistic{this}, GroupBox_DataSets{this}, GroupBox_Results{this};
    TSpinEdit TwoUnpaired_SE_GN1{this}, TwoUnpaired_SE_GN2{this}, TwoUnpaired_SE_RS{this};
    TBitBtn TwoUnpaired_BB_Evaluate1{this};
    TStringGrid Data_SG{this};
    TBitBtn TwoUnpaired_BB_Evaluate2{this}, Button_Demo{this}, Button_Paste1{this}, Button_Paste2{this},
        Button_Copy{this}, Button_Clear{this};
    TStringGrid TwoUnpaired_SG1{this};
    TPanel Panel_Bottom{this};
    TBitBtn Button_Help{this}, Button_Close{this};
    TPopupMenu DemoMenu{this};
    std::vector<TMenuItem*> DemoItems;  // tags 1..7 at 0..6

    // ---- handlers ----
    // Rank-sum test from the three spin edits (n, m and group 1's rank sum).
    void TwoUnpaired_BB_Evaluate1Click();
    // Test of the data sets by mode. False when a group is empty ("Supply
    // data !!" shown, nothing evaluated).
    bool TwoUnpaired_BB_Evaluate2Click();
    // Demo data of kind Tag (1..7) into the table, then the report.
    void DemoData_Click(int Tag);
    // Clipboard numbers into row Tag (1 or 2) from column 1.
    void PasteGroupClick(int Tag);
    void Copydatasets1Click();
    void Button5Click();
    // The Kolmogorov-Smirnov, t-test and descriptive-statistics report.
    bool Evaluate_Kolmogorov_Smirnov();

    // The result windows of the last report (densities and distribution
    // functions), owned by this window.
    TProfileViewer* DensityWindow = nullptr;
    TProfileViewer* EDFWindow = nullptr;

private:
    void Log(const std::string& Line);
    // The numbers of a table row (columns 1..), decimal commas as points.
    std::vector<float> GroupValues(int Row) const;
    // The rank-sum test of group sizes N and M and group 1's rank sum R; TieTerm
    // is sum(t^3 - t) / (N (N - 1)) over the tied runs (0: none, and then the
    // exact distribution too). False (a box, nothing shown) for a rank sum
    // that no group of size N can have.
    bool EvaluateRankSum(int N, int M, double R, double TieTerm);
    // The paired evaluation's exact and approximate probabilities.
    void EvaluateSignedRank(int NPos, int NNeg, int WPos, int WNeg, float TieFactor, int Zeros);
    // The results grid laid out for the rank tests: the KS report's rows
    // and headers go.
    void RankLayout();
    int ResultsShown_ = 0;             // times the window was shown in mode 2
    bool ResultsAreKS_ = false;        // the results grid holds a KS report
    TPoint DemoMouse_{-1, -1};         // where the mouse pressed the demo button (screen)
    double RankedR1_ = 0, RankedR2_ = 0;  // rank sums of the last ranking of data sets (halves with ties)
};

// The instance created hidden at program start (nothing else uses it).
extern TdUMannWhitneyWilcoxon* dUMannWhitneyWilcoxon;

// Opens the two result windows of a Kolmogorov-Smirnov run of T (owned by
// Owner): "VEXO - Density function" with both histograms and "VEXO -
// Empirical Distribution Function (EDF)" with both distribution functions and
// the red line at the largest difference. Nothing opens when the run had no
// histograms (a refused run or a range of width zero).
void ShowTwoClassResultWindows(const tTwoClassTest& T, TComponent* Owner, TProfileViewer** Density = nullptr,
                               TProfileViewer** EDF = nullptr);

// Shows the program's window (made when there is none yet).
void ShowTwoGroupWindow();
// The window's arrangement on a screen.
void RegisterTwoGroupWindowArranger();

}  // namespace lw
