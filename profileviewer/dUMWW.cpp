/*
 * Runs two-group tests on values typed, pasted or generated into a grid: rank sum (Mode 0), signed
 * rank of pairs (Mode 1) or Kolmogorov-Smirnov with a t-test (Mode 2). Cells are parsed into
 * number lists, handed to the rank or two-class routines, and the results written into a second
 * grid whose layout differs between the rank tests and the Kolmogorov-Smirnov report.
 * ResultsAreKS_ records which layout is in place, so that a rank evaluation can restore its own
 * first. The rank routines share a work table that must be set up before they run and released
 * afterwards. Group lists in single precision start at index 1, with a filler at 0.
 */
#include "profileviewer/dUMWW.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "numeric/fmath.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/TwoGroup.h"
#include "toolkit/core/Strings.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Index.h"

namespace lw {

// Set on the first ShowTwoGroupWindow and reset by the window's destructor, so it is null whenever
// that window does not exist.
TdUMannWhitneyWilcoxon* dUMannWhitneyWilcoxon = nullptr;

namespace {

// Column 0 holds the row labels, which leaves 999 values per group at the start; pasting widens
// the table and demo data set their own width.
constexpr int DataColumns = 1000;
// Rows of the Kolmogorov-Smirnov report, its heading row included.
constexpr int ReportRows = 20;

std::string Replace(std::string s, char From, char To) {
    std::replace(s.begin(), s.end(), From, To);
    return s;
}

// A cell's text as a number: blanks around it allowed, "," read as ".". The
// groups hold single-precision values: NA, NaN, Inf, text and numbers beyond
// that range are none.
bool CellNumber(std::string_view Cell, double& V) {
    // V is written only on success, so a caller keeps its own start value for a cell that is no
    // number.
    float f = 0;
    if (!ReadCellValueFloat(Cell, f, true)) return false;
    V = f;
    return true;
}

// A rank sum: whole, or with the half that tied ranks give.
std::string RankSumText(double R) {
    return FormatCellFixed(R, 0, R == std::floor(R) ? 0 : 1);
}

std::string Fixed(double X, int Decimals) {
    return std::string(Trim(FormatCellFixed(X, 0, Decimals), kBlankAndControls));
}

// Exponent form: Digits significant digits, a signed exponent of at least
// ExpDigits digits ("3.968E-002").
std::string Exponent(double X, int Digits, int ExpDigits) {
    // The mantissa has one digit before the point, hence Digits - 1 decimals. The exponent's
    // digits start two places after the E, past its sign, and are then cut or padded. Cutting
    // removes leading zeros only, so an exponent of -100 keeps its three digits even when
    // ExpDigits is 2.
    std::string s = FormatCellScientific(X, 0, std::max(Digits - 1, 0));
    const std::size_t e = s.find('E');
    if (e == std::string::npos || e + 2 > s.size()) return s;
    std::string digits = s.substr(e + 2);
    while (int(digits.size()) > ExpDigits && digits.front() == '0') digits.erase(digits.begin());
    while (int(digits.size()) < ExpDigits) digits.insert(digits.begin(), '0');
    return s.substr(0, e + 2) + digits;
}

// The two-tailed probability of a one-tailed one (twice the smaller tail),
// at most 1; the negative marker of "not calculated" is kept doubled.
double TwoTailed(double OneTailed) { return OneTailed < 0 ? 2 * OneTailed : std::min(1.0, 2 * OneTailed); }

// The second result row: the normal approximation's p values, mean, standard
// deviation and z, beside empty counts.
void ShowApproximation(TStringGrid& g, double pa, double mean, double sd, double z) {
    // Columns 1 to 6 are counts, rank sums and U values, which belong to the exact row above;
    // clearing them keeps text of an earlier evaluation from standing beside the new
    // approximation.
    for (int c = 1; c <= 6; ++c) g.Cells(c, 2).clear();
    g.Cells(7, 2) = Exponent(TwoTailed(pa), 4, 3);
    g.Cells(8, 2) = Exponent(pa, 4, 3);
    g.Cells(9, 2) = Fixed(mean, 2);
    g.Cells(10, 2) = Fixed(sd, 2);
    g.Cells(11, 2) = Fixed(z, 2);
}

}  // namespace

TdUMannWhitneyWilcoxon::TdUMannWhitneyWilcoxon(TComponent* AOwner) : TForm(AOwner) {
    Caption = "U-, Mann-Whitney-, Wilcoxon-test";
    // A start size: on a screen the window opens as tall as its page needs,
    // the results showing every row of the Kolmogorov-Smirnov report that
    // the demo data end with (see the arranger), within the screen's height.
    Width = 900;
    Height = 600;
    PageControl1.AddPage(TabSheet_Unpaired);
    PageControl1.AddPage(TabSheet_Log);
    TabSheet_Unpaired.Caption = "2-class unpaired";
    TabSheet_Log.Caption = "Log";
    Log_Memo.ReadOnly = true;
    GroupBox_TestStatistic.Caption = "Test statistic";
    GroupBox_TestStatistic.Height = 110;
    GroupBox_DataSets.Caption = "Data sets";
    GroupBox_Results.Caption = "Results";
    TwoUnpaired_SE_GN1.Caption = "Number of samples in group 1 (n)";
    TwoUnpaired_SE_GN2.Caption = "Number of samples in group 2 (m)";
    TwoUnpaired_SE_RS.Caption = "Smaller rank sum (R)";
    TwoUnpaired_SE_GN1.MaxValue = TwoUnpaired_SE_GN2.MaxValue = 100;
    TwoUnpaired_SE_RS.MaxValue = 100000;
    TwoUnpaired_BB_Evaluate1.Caption = TwoUnpaired_BB_Evaluate2.Caption = "Evaluate";
    Button_Demo.Caption = "Demo data";
    Button_Paste1.Caption = "Paste group 1 ->";
    Button_Paste1.Tag = 1;
    Button_Paste2.Caption = "Paste group 2 ->";
    Button_Paste2.Tag = 2;
    Button_Copy.Caption = "Copy table";
    Button_Clear.Caption = "Clear table";
    Button_Help.Caption = "Help";
    Button_Close.Caption = "Close";
    Data_SG.SetColCount(DataColumns);
    // The rows are the column numbers, the two groups and, for paired data, their differences in
    // row 3.
    Data_SG.SetRowCount(4);
    TwoUnpaired_SG1.SetColCount(12);
    TwoUnpaired_SG1.SetRowCount(3);

    static const char* const demo[] = {
        "2 identical gaussians", "2 gaussians different mean", "2 gaussians, differentSDev", "2 different gaussians",
        "Gaussian <=> Random",   "Random <=> Random",          "Asymmetric (Poisson)"};
    // The tag selects the distribution in DemoData_Click, so the order of the captions must match
    // the cases there.
    for (int tag = 1; tag <= 7; ++tag) {
        auto* item = Adopt(std::make_unique<TMenuItem>(this));
        item->Caption = demo[tag - 1];
        item->OnClick = [this, tag](TObject*) { DemoData_Click(tag); };
        DemoMenu.Items.Add(*item);
        DemoItems.push_back(item);
    }

    TwoUnpaired_BB_Evaluate1.OnClick = [this](TObject*) { TwoUnpaired_BB_Evaluate1Click(); };
    TwoUnpaired_BB_Evaluate2.OnClick = [this](TObject*) { TwoUnpaired_BB_Evaluate2Click(); };
    // The demo menu opens at the mouse (below the button when the keyboard
    // pressed it).
    Button_Demo.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
        DemoMouse_ = Button_Demo.ClientToScreen(TPoint{X, Y});
    };
    Button_Demo.OnClick = [this](TObject*) {
        // A mouse press leaves its screen position in DemoMouse_; without one X is -1 and the menu
        // opens at the button's lower left corner. The position is reset after use, so that a
        // later key press does not reopen the menu where the mouse once was.
        const TPoint at = DemoMouse_.X >= 0 ? DemoMouse_ : Button_Demo.ClientToScreen(TPoint{0, Button_Demo.Height});
        DemoMouse_ = TPoint{-1, -1};
        DemoMenu.Popup(at.X, at.Y);
    };
    Button_Paste1.OnClick = [this](TObject*) { PasteGroupClick(1); };
    Button_Paste2.OnClick = [this](TObject*) { PasteGroupClick(2); };
    Button_Copy.OnClick = [this](TObject*) { Copydatasets1Click(); };
    Button_Clear.OnClick = [this](TObject*) { Button5Click(); };
    Button_Close.OnClick = [this](TObject*) { Close(); };
    Button_Help.OnClick = [](TObject*) {
        MessageBox(
            "Type or paste the two groups into rows 1 and 2 of the table (or make demo data) and press "
            "\"Evaluate\" of \"Data sets\"; or give the group sizes and the smaller rank sum and press "
            "\"Evaluate\" of \"Test statistic\". The run's notes are on the page \"Log\".",
            "VEXO", MB_OK | MB_ICONINFORMATION);
    };
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TdUMannWhitneyWilcoxon::FormCreate(TObject* /*Sender*/) {
    // FormShow builds its page from Mode, so a caller wanting another test must set it after
    // creation and before showing the window.
    Mode = 0;
    Data_SG.Cells(0, 1) = "Group1";
    Data_SG.Cells(0, 2) = "Group2";
    for (int c = 1; c < DataColumns; ++c) Data_SG.Cells(c, 0) = std::to_string(c);
}

namespace {

// A default column width applies to every column, also to those given their
// own width before.
void SetDefaultColWidth(TStringGrid& G, int Width) {
    // This overwrites each column's own width, so callers must set individual widths after it, not
    // before.
    G.DefaultColWidth = Width;
    for (int c = 0; c < G.ColCount(); ++c) G.ColWidths(c) = Width;
}

}  // namespace

// Brings the result grid back to the rank tests' layout. All cells are cleared while the grid
// still has its old height, so the rows of a Kolmogorov-Smirnov report are emptied before the row
// count drops to 3. Besides the first show, both rank evaluations call it when ResultsAreKS_ says
// that the report was there last.
void TdUMannWhitneyWilcoxon::RankLayout() {
    TStringGrid& g = TwoUnpaired_SG1;
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) g.Cells(c, r).clear();
    g.SetRowCount(3);
    g.Cells(0, 1) = "Distribution";
    g.Cells(0, 2) = "Norm.Approx.";
    static const char* const heads[] = {"n",      "m",      "R1", "R2", "U1", "U2", "p (2-tailed)", "p (1-tailed)",
                                        "Mean-U", "SDev-U", "z"};
    for (int c = 1; c <= 11; ++c) g.Cells(c, 0) = heads[c - 1];
    // With paired data the two sums are those of the positive and negative differences, so the
    // general headings are replaced.
    if (Mode == 1) {
        g.Cells(3, 0) = "R+";
        g.Cells(4, 0) = "R-";
    }
    // The probabilities in columns 7 and 8 keep the default width, wide
    // enough for their exponent.
    SetDefaultColWidth(g, 100);
    g.ColWidths(0) = 80;
    // The rank sums take 50, as the U values: tied ranks give them a half.
    g.ColWidths(1) = g.ColWidths(2) = 40;
    for (int c = 3; c <= 6; ++c) g.ColWidths(c) = 50;
    // Mean-U, SDev-U and z take of the room the window has beside the grid
    // what their headings and four decimals need.
    for (int c = 9; c <= 11; ++c) g.ColWidths(c) = 70;
    ResultsAreKS_ = false;
}

void TdUMannWhitneyWilcoxon::FormShow(TObject* /*Sender*/) {
    TStringGrid& g = TwoUnpaired_SG1;
    RankLayout();
    // Mode 0 starts with ten sample values per group, which overwrite columns 1 to 10. The blanks
    // inside some of them do no harm, as cells are trimmed when read. Mode 1 gets no sample data.
    if (Mode == 0) {
        static const char* const g1[] = {"9.8", "11.2", "9.4", "9.9", "9.3", "8.9", "8.2", "10.5", "8.8", "10.3"};
        static const char* const g2[] = {"10.1", " 9.9", "10.8", "10.3", "9.9", "7.5", "8.9", "10.4", "8.5", " 8.2"};
        for (int c = 1; c <= 10; ++c) {
            Data_SG.Cells(c, 1) = g1[c - 1];
            Data_SG.Cells(c, 2) = g2[c - 1];
        }
    } else if (Mode == 2) {
        Caption = "VEXO - Kolmogorov-Smirnov test";
        // The report writes its own headings into its rows, so the rank headings that RankLayout
        // has just set give way to plain column numbers.
        for (int c = 1; c < g.ColCount(); ++c) g.Cells(c, 0) = std::to_string(c);
        for (int r = 1; r < g.RowCount(); ++r) g.Cells(0, r).clear();
        SetDefaultColWidth(g, 100);
        g.ColWidths(0) = 150;
        GroupBox_TestStatistic.Visible = false;
        Height -= GroupBox_TestStatistic.Height;
        ++ResultsShown_;
    }
}

void TdUMannWhitneyWilcoxon::Log(const std::string& Line) { Log_Memo.Lines.Add(Line); }

void TdUMannWhitneyWilcoxon::TwoUnpaired_BB_Evaluate1Click() {
    if (ResultsAreKS_) RankLayout();
    // Typed sizes and a typed sum say nothing about ties, so the tie term is 0 and the exact
    // distribution is used whenever the groups are small enough.
    EvaluateRankSum(TwoUnpaired_SE_GN1.Value, TwoUnpaired_SE_GN2.Value, TwoUnpaired_SE_RS.Value, 0);
}

// Tests the rank sum R of a group of N values against a group of M. TieTerm is 0 for untied data,
// otherwise the sum of t^3 - t over the tied runs divided by N (N - 1), N there being the total
// count. The exact probability and the normal approximation go into separate result rows. An
// impossible R is logged, shown in a message and answered with false, leaving the result grid as
// it was.
bool TdUMannWhitneyWilcoxon::EvaluateRankSum(int N, int M, double R, double TieTerm) {
    n = N;
    m = M;
    Log("");
    // Group 1's rank sum lies between the sums of its n lowest and its n
    // highest ranks.
    const double lowest = n * (n + 1) / 2.0, highest = lowest + double(n) * m;
    // For two groups of 10 the sum must lie from 55 (ranks 1 to 10) to 155 (ranks 11 to 20).
    if (R < lowest || R > highest) {
        const std::string text = "A rank sum of " + RankSumText(R) + " is not possible for groups of " +
                                 std::to_string(n) + " and " + std::to_string(m) + " values: it lies between " +
                                 RankSumText(lowest) + " and " + RankSumText(highest) + ".";
        Log(text);
        MessageBox(text, "VEXO", MB_OK | MB_ICONWARNING);
        return false;
    }
    // -1 means "not calculated" and stays when no table is built; the grid then shows -1 for one
    // tail and -2 for two.
    double pe = -1;
    bool built = false;
    if (TieTerm > 0) {
        // Tied values change the rank sums' distribution: there is no exact
        // probability, only the approximation with its tie correction.
        Log("Ranksum-distribution NOT calculated - tied values");
    } else if (n + m > 44) {
        Log("Ranksum-distribution NOT calculated - Group sizes too large (n+m>44)");
    } else {
        Log("Bulding ranksum distribution for " + std::to_string(n) + "," + std::to_string(m) + " groups.");
        const auto start = std::chrono::steady_clock::now();
        // The table must be built for these sizes before Rank_SumTailProb is asked below; built
        // guards that order.
        Rank_BuildSumTable(n, m);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Log(Fixed(secs, 3) + "s  elapsed time.");
        for (int g = 0; g < 2; ++g) {
            Log(g == 0 ? "Rank sum histogram Group 1" : "Rank sum histogram Group 2");
            std::string line;
            for (int s = 1; s <= 1000; ++s) line += std::to_string(RankSumTable[ix(s)][ix(g)]) + ",";
            Log(line);
        }
        built = true;
    }
    // The exact test looks up a whole rank sum. It runs on untied data, whose sums are whole, so
    // the rounding matters just for the half ranks of ties, where no exact test is made.
    R1 = static_cast<int>(std::nearbyint(R));
    if (built) {
        std::int64_t count = 0;
        pe = Rank_SumTailProb(R1, 1, 0, count);
    }
    // U1 is the tested sum less the least it could be, and U1 + U2 = n m. With n = m = 10 and R =
    // 103.5, U1 is 48.5 and U2 is 51.5.
    U1 = static_cast<float>(R - lowest);
    U2 = static_cast<float>(double(n) * m - U1);
    // The approximation uses the sizes of this evaluation, also when no
    // exact table was built for them.
    RankN1 = n;
    RankN2 = m;
    // sd carries the tie term into Rank_SumNormalApprox and comes back as the standard deviation;
    // it must be set afresh before each call.
    float mean = 0, sd = static_cast<float>(TieTerm), z = 0;
    const double phi = Rank_SumNormalApprox(mean, sd, z, U1);
    // phi is one tail of the normal curve; the smaller of it and its complement is reported, so
    // 0.8 becomes 0.2. With an empty group there is nothing to compare and 0.5 is shown.
    const double pa = (n == 0 || m == 0) ? 0.5 : std::min(phi, 1 - phi);

    TStringGrid& g = TwoUnpaired_SG1;
    g.Cells(1, 1) = std::to_string(n);
    g.Cells(2, 1) = std::to_string(m);
    g.Cells(3, 1) = RankSumText(RankedR1_);
    g.Cells(4, 1) = RankSumText(RankedR2_);
    g.Cells(5, 1) = Fixed(U1, 2);
    g.Cells(6, 1) = Fixed(U2, 2);
    g.Cells(7, 1) = Exponent(TwoTailed(pe), 4, 3);
    g.Cells(8, 1) = Exponent(pe, 4, 3);
    ShowApproximation(g, pa, mean, sd, z);
    return true;
}

// The exact distribution of the signed-rank sum needs untied, non-zero
// differences; the approximation takes the variance with its tie term.
void TdUMannWhitneyWilcoxon::EvaluateSignedRank(int NPos, int NNeg, int WPos, int WNeg, float TieFactor, int Zeros) {
    // Zeros are counted into N, so the mean and variance below refer to all pairs, not just to
    // those with a sign.
    const int N = NPos + NNeg + Zeros;  // every pair holds a rank
    n = NPos;
    m = NNeg;
    R1 = std::min(WPos, WNeg);
    R2 = std::max(WPos, WNeg);
    // WPos is an integer and cannot hold the half that ties may give, so the calculation takes
    // RankWPlus. That value is not an argument: it must still be the one of the ranking these
    // arguments come from.
    const double wplus = RankWPlus;
    Log("");
    double pe = -1, pe2 = -1;
    if (Zeros > 0 || TieFactor != 1.0f || N > 1000) {
        Log("Exact signed-rank distribution NOT calculated - zero or tied differences");
    } else {
        // The one-tailed probability is asked for on the side of the mean where the sum lies. For
        // 10 pairs the mean is 27.5, so a sum of 40 passes 1 and a sum of 20 passes -1; passing 0
        // gives the two-tailed value.
        const double mid = N * (N + 1) / 4.0;
        pe = Rank_SignedRankExactProb(N, wplus, wplus > mid ? 1 : -1);
        pe2 = Rank_SignedRankExactProb(N, wplus, 0);
    }
    const double mean = N * (N + 1) / 4.0;
    const double n3 = double(N) * N * N - N;
    // With a TieFactor of 1 the second term vanishes: 10 pairs give 10 * 11 * 21 / 24 = 96.25. A
    // factor of 0.99 takes off 990 * 0.01 / 48, about 0.21.
    const double var = N * (N + 1.0) * (2.0 * N + 1) / 24 - n3 * (1 - TieFactor) / 48;
    // No pairs give a variance of 0; z then stays 0 and the probability 0.5 instead of dividing by
    // zero.
    const double sd = var > 0 ? std::sqrt(var) : 0;
    const double z = sd > 0 ? (wplus - mean) / sd : 0;
    const double pa = sd > 0 ? std::min(Num_NormalCdf(z), 1 - Num_NormalCdf(z)) : 0.5;

    TStringGrid& g = TwoUnpaired_SG1;
    g.Cells(1, 1) = std::to_string(NPos);
    g.Cells(2, 1) = std::to_string(NNeg);
    g.Cells(3, 1) = std::to_string(WPos);
    g.Cells(4, 1) = std::to_string(WNeg);
    // The signed-rank test has no U values, so those of the layout's two U columns are emptied.
    g.Cells(5, 1).clear();
    g.Cells(6, 1).clear();
    // When no exact value was calculated both markers are -1, and doubling gives the same -2 that
    // the rank sum test shows.
    g.Cells(7, 1) = Exponent(pe2 < 0 ? 2 * pe : pe2, 4, 3);
    g.Cells(8, 1) = Exponent(pe, 4, 3);
    ShowApproximation(g, pa, mean, sd, z);
}

// Evaluates the data table by the test that Mode selects. The rank modes collect the numbers, rank
// them in the shared work table, copy sizes and smaller sum to the spin edits, fill the result
// grid and log a median test of the same values. Mode 2 leaves all of this to the
// Kolmogorov-Smirnov report.
bool TdUMannWhitneyWilcoxon::TwoUnpaired_BB_Evaluate2Click() {
    if (Mode == 2) return Evaluate_Kolmogorov_Smirnov();
    if (ResultsAreKS_) RankLayout();
    if (Mode == 1) Data_SG.Cells(0, 3) = "Diff";
    // Each cell is read once; the rank tests are given its number. A cell
    // that is no number is missing and left out, in the paired mode with
    // its pair.
    bool any1 = false, any2 = false;
    std::vector<double> x1, x2;
    // The filler at index 0 makes the values start at 1, as the median test is given them; a list
    // of size 1 therefore holds no data.
    std::vector<float> g1{0.0f}, g2{0.0f};
    int zeros = 0;
    for (int c = 1; c < Data_SG.ColCount(); ++c) {
        const std::string_view a = Trim(Data_SG.Cells(c, 1), kBlankAndControls),
                               b = Trim(Data_SG.Cells(c, 2), kBlankAndControls);
        double va = 0, vb = 0;
        const bool na = CellNumber(a, va), nb = CellNumber(b, vb);
        // Unpaired groups are collected independently, so they may differ in length and have gaps.
        // In the paired mode a value enters only together with its partner, which keeps x1 and x2
        // equally long and matched by index.
        if (Mode == 0) {
            any1 = any1 || !a.empty();
            any2 = any2 || !b.empty();
            if (na) x1.push_back(va);
            if (nb) x2.push_back(vb);
        } else if (!a.empty() && !b.empty()) {
            any1 = any2 = true;
            if (na && nb) {
                const double d = va - vb;
                // A zero difference shows as "-" and is counted, since it rules out the exact
                // signed-rank distribution later on.
                Data_SG.Cells(c, 3) = d == 0 ? "-" : Fixed(d, 3);
                if (d == 0) ++zeros;
                x1.push_back(va);
                x2.push_back(vb);
            }
        }
    }
    for (const double v : x1) g1.push_back(static_cast<float>(v));
    for (const double v : x2) g2.push_back(static_cast<float>(v));
    // A group without data is reported; the evaluation goes on with what
    // there is.
    if (!any1 || !any2 || g1.size() < 2 || g2.size() < 2)
        MessageBox("Supply data !!", "VEXO", MB_OK | MB_ICONINFORMATION);
    // The rank routines reach their records through RankWorkTable, which points into this buffer.
    // It must be filled before they are called, and the pointer set to null before the buffer is
    // cleared.
    RankRecordsHandle.assign(10000, tRecord4{});
    RankWorkTable = RankRecordsHandle.data();
    if (Mode == 0) {
        int N1 = 0, N2 = 0;
        double r1 = 0, r2 = 0;
        Rank_TwoSampleSums(x1, x2, N1, N2, r1, r2);
        // Both sums are kept in group order for the result grid, whichever of them is tested.
        RankedR1_ = r1;
        RankedR2_ = r2;
        // Tied values: the term sum(t^3 - t) / (N (N - 1)) over the runs of
        // equal values, as R's wilcox.test corrects its variance.
        const int N = N1 + N2;
        double ties = 0;
        // i stands at the start of a run of equal values and j moves one past its end. An unpaired
        // value gives 1 - 1 = 0 and so adds nothing. This relies on the sorted values that
        // Rank_TwoSampleSums has left in the work table, so it must come before the table is
        // released.
        for (int i = 1, j = 1; i <= std::min(N, 9999); i = j) {
            while (j <= std::min(N, 9999) && RankWorkTable[j][1] == RankWorkTable[i][1]) ++j;
            const double t = j - i;
            ties += t * t * t - t;
        }
        // The ten sample values per group hold three pairs and one run of three equal values: 3 *
        // 6 + 24 = 42, divided by 20 * 19, is about 0.11. A term above 0 switches the exact
        // distribution off.
        const double tieTerm = N > 1 ? ties / (double(N) * (N - 1)) : 0;
        // The smaller rank sum is tested with the size of its own group
        // first (the test of the other group's sum, read as group 1's, would
        // be another). The sizes are taken as they are, whatever the spin
        // edits' range.
        const bool second = RankedR2_ < RankedR1_;
        TwoUnpaired_SE_GN1.Value = second ? N2 : N1;
        TwoUnpaired_SE_GN2.Value = second ? N1 : N2;
        // The spin edit holds whole numbers, so a sum of 103.5 appears as 104; the evaluation
        // below is given the unrounded sum.
        TwoUnpaired_SE_RS.Value = static_cast<int>(std::nearbyint(std::min(RankedR1_, RankedR2_)));
        RankWorkTable = nullptr;
        EvaluateRankSum(second ? N2 : N1, second ? N1 : N2, std::min(RankedR1_, RankedR2_), tieTerm);
    } else {
        int npos = 0, nneg = 0, wpos = 0, wneg = 0;
        float tie = 1;
        // The pairs are ranked by this call, which also sets the counts, both sums and the tie
        // factor that EvaluateSignedRank needs.
        Rank_SignedRank(x1, x2, npos, nneg, wpos, wneg, tie);
        RankWorkTable = nullptr;
        RankedR1_ = wpos;
        RankedR2_ = wneg;
        TwoUnpaired_SE_GN1.Value = npos;
        TwoUnpaired_SE_GN2.Value = nneg;
        TwoUnpaired_SE_RS.Value = std::min(wpos, wneg);
        EvaluateSignedRank(npos, nneg, wpos, wneg, tie, zeros);
    }
    RankRecordsHandle.clear();
    // The median test of the two groups just tested.
    const tSingleMatrix groups = {{}, g1, g2};
    // The counts leave out the filler at index 0, and entry 0 is itself a filler, so group k has
    // counts[k] values.
    const int counts[] = {0, isize(g1) - 1, isize(g2) - 1};
    std::string report;
    MedianTest(groups, 2, counts, report);
    std::size_t start = 0;
    // Splits the report at its line ends. The last piece ends at the report's size, and start then
    // passes the size, which ends the loop. "a\r\nb" logs "a" from 0 to 1 and "b" from 3 to 4; an
    // empty report logs one blank line.
    while (start <= report.size()) {
        const std::size_t end = std::min(report.find("\r\n", start), report.size());
        Log(report.substr(start, end - start));
        start = end + 2;
    }
    return true;
}

// Returns the numbers of one table row from index 1 on. Cells that are no number are left out and
// the rest close up, so an index here need not be the table's column.
std::vector<float> TdUMannWhitneyWilcoxon::GroupValues(int Row) const {
    std::vector<float> v{0.0f};
    for (int c = 1; c < Data_SG.ColCount(); ++c) {
        double x = 0;
        if (CellNumber(Data_SG.Cells(c, Row), x)) v.push_back(static_cast<float>(x));
    }
    return v;
}

// Runs the Kolmogorov-Smirnov test and the t-test on both groups, opens the two curve windows and
// writes the report. The grid is enlarged first and ResultsAreKS_ set, so that the next rank
// evaluation knows to restore its layout. False means that a group had no number.
bool TdUMannWhitneyWilcoxon::Evaluate_Kolmogorov_Smirnov() {
    TStringGrid& g = TwoUnpaired_SG1;
    g.SetRowCount(ReportRows);
    SetDefaultColWidth(g, 100);
    ResultsAreKS_ = true;
    for (int c = 1; c < g.ColCount(); ++c) g.Cells(c, 0) = std::to_string(c);
    g.ColWidths(0) = 150;
    const std::vector<float> d1 = GroupValues(1), d2 = GroupValues(2);
    const int n1 = isize(d1) - 1, n2 = isize(d2) - 1;
    if (n1 < 1 || n2 < 1) {
        MessageBox("Supply data !!", "VEXO", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) g.Cells(c, r).clear();
    tTwoClassTest t;
    t.Init(3, true);
    t.ParentObject = this;
    // Both tests store their results in t, from which the windows and all cells below are filled,
    // so they must run first.
    t.RunTest_KS(0, d1, d2, n1, n2);
    t.RunTest_ttest(d1, d2, n1, n2);
    ShowTwoClassResultWindows(t, this, &DensityWindow, &EDFWindow);
    // Statistics get seven decimals, while probabilities use the exponent form, as a small one
    // would otherwise show as zero.
    auto fix = [](double x) { return Fixed(x, 7); };
    auto expo = [](double x) { return Exponent(x, 3, 2); };
    // The report uses fixed rows: 1 to 3 for this test, 5 to 9 for the t-test and 11 to 19 for the
    // descriptive statistics. Row 19 is the last that ReportRows allows, so a longer report needs
    // a larger ReportRows.
    g.Cells(0, 1) = "Kolomogorov-Smirnov Test";
    const char* const ks[] = {"n1", "n2", "D", "Calpha", "p"};
    for (int c = 1; c <= 5; ++c) g.Cells(c, 2) = ks[c - 1];
    g.Cells(1, 3) = std::to_string(n1);
    g.Cells(2, 3) = std::to_string(n2);
    g.Cells(3, 3) = fix(static_cast<double>(t.KS_D));
    g.Cells(4, 3) = fix(static_cast<double>(t.KS_CA));
    g.Cells(5, 3) = expo(static_cast<double>(t.KS_P));
    g.Cells(0, 5) = "2-class t-test";
    const char* const tt[] = {"N1", "Mean1", "Sdev1", "N2", "Mean2", "Sdev2"};
    for (int c = 1; c <= 6; ++c) g.Cells(c, 6) = tt[c - 1];
    g.Cells(1, 7) = std::to_string(n1);
    g.Cells(2, 7) = fix(t.AMean[1]);
    g.Cells(3, 7) = fix(t.SDev[1]);
    g.Cells(4, 7) = std::to_string(n2);
    g.Cells(5, 7) = fix(t.AMean[2]);
    g.Cells(6, 7) = fix(t.SDev[2]);
    const char* const tr[] = {"t", "DF", "p (1-tailed)", "p (2-tailed)"};
    for (int c = 1; c <= 4; ++c) g.Cells(c, 8) = tr[c - 1];
    g.Cells(1, 9) = fix(t.ttest_t);
    g.Cells(2, 9) = Fixed(t.ttest_DF, 0);
    g.Cells(3, 9) = expo(t.ttest_p);
    g.Cells(4, 9) = expo(TwoTailed(t.ttest_p));
    g.Cells(0, 11) = "Descriptive statistics";
    g.Cells(1, 11) = "Group-1";
    g.Cells(2, 11) = "Group-2";
    const char* const labels[] = {"n",
                                  "Arithmetic mean",
                                  "Variance",
                                  "Standard deviation",
                                  "Standard Error of Mean (SEM)",
                                  "Coefficient of variation (CV)",
                                  "Skew",
                                  "Kurtosis"};
    for (int i = 0; i < 8; ++i) g.Cells(0, 12 + i) = labels[i];
    for (int k = 1; k <= 2; ++k) {
        const std::size_t gi = ix(k);
        g.Cells(k, 12) = std::to_string(k == 1 ? n1 : n2);
        g.Cells(k, 13) = fix(t.AMean[gi]);
        g.Cells(k, 14) = fix(t.sVar[gi]);
        g.Cells(k, 15) = fix(t.SDev[gi]);
        g.Cells(k, 16) = fix(t.SEM[gi]);
        // The spread is divided by the mean's absolute value, so a mean of -2 with a deviation of
        // 1 gives 0.5; a mean of 0 would divide by zero and gets a text instead.
        g.Cells(k, 17) = t.AMean[gi] == 0 ? "NAN" : fix(t.SDev[gi] / std::fabs(t.AMean[gi]));
        g.Cells(k, 18) = fix(t.Skew[gi]);
        g.Cells(k, 19) = fix(t.Kurtosis[gi]);
    }
    // Freed after the last cell is written, since the cells above read its arrays.
    t.Free();
    return true;
}

// Fills both groups with random values of the chosen kind and evaluates them at once. Each group's
// size is 100 plus a rounded hundredfold uniform draw, so a draw of 0.37 makes 137 values.
void TdUMannWhitneyWilcoxon::DemoData_Click(int Tag) {
    auto size = [] { return 100 + static_cast<int>(std::nearbyint(100 * Rnd_Uniform())); };
    const int s1 = size(), s2 = size();
    std::vector<double> v1, v2;
    auto fill = [](std::vector<double>& v, int count, auto draw) {
        for (int i = 0; i < count; ++i) v.push_back(draw());
    };
    auto uniform = [] { return 4 * Rnd_Uniform() - 2; };
    if (Tag >= 1 && Tag <= 4) {
        for (int k = 0; k < 2; ++k) {
            // Tags 2 and 4 draw each group's mean between -1 and 1, tags 3 and 4 its deviation
            // between 0 and 2; otherwise they are 0 and 1. Both are drawn once per group, before
            // its values.
            const double u = (Tag == 2 || Tag == 4) ? 2 * Rnd_Uniform() - 1 : 0;
            const double sd = (Tag == 3 || Tag == 4) ? 2 * Rnd_Uniform() : 1;
            fill(k == 0 ? v1 : v2, k == 0 ? s1 : s2, [u, sd] { return Rnd_Gauss(u, sd); });
        }
    } else if (Tag == 5) {
        fill(v1, s1, [] { return Rnd_Gauss(0, 1); });
        fill(v2, s2, uniform);
    } else if (Tag == 6) {
        fill(v1, s1, uniform);
        fill(v2, s2, uniform);
    } else if (Tag == 7) {
        // The first Poisson mean is a whole number from 10 up, the second one from 5 up. The
        // second group is also shifted by half the first mean, so with l1 = 21 its values end in
        // .5.
        const double l1 = 10 + std::floor(30 * Rnd_Uniform()), l2 = 5 + std::floor(50 * Rnd_Uniform());
        fill(v1, s1, [l1] { return Rnd_Poisson(l1); });
        fill(v2, s2, [l1, l2] { return Rnd_Poisson(l2) + l1 / 2; });
    } else {
        // An unknown tag leaves the table and the results untouched.
        return;
    }
    Data_SG.SetColCount(std::max(s1, s2) + 1);
    for (int i = 0; i < s1; ++i) Data_SG.Cells(i + 1, 1) = Fixed(at(v1, i), 5);
    for (int i = 0; i < s2; ++i) Data_SG.Cells(i + 1, 2) = Fixed(at(v2, i), 5);
    // Demo data go to this report in every mode, also where the Evaluate button would run a rank
    // test.
    Evaluate_Kolmogorov_Smirnov();
}

// Puts the clipboard's numbers into row Tag from column 1 on. Tabs and line ends count as blanks,
// so a copied row and a copied column both work.
void TdUMannWhitneyWilcoxon::PasteGroupClick(int Tag) {
    std::string text;
    for (char ch : Clipboard().AsText()) {
        if (ch == '\r') continue;
        text += (ch == '\t' || ch == '\n') ? ' ' : ch;
    }
    int col = 1;
    while (!text.empty()) {
        const std::string token(Trim(FetchToken(text, " "), kBlankAndControls));
        // Several blanks in a row yield empty tokens; skipping them keeps gaps out of the table.
        // FetchToken shortens text on each pass, which ends the loop.
        if (token.empty()) continue;
        // A group longer than the table widens it.
        if (col >= Data_SG.ColCount()) Data_SG.SetColCount(col + 1);
        // A comma is taken as the decimal sign, not as a separator: "1,5 2" gives the two cells
        // 1.5 and 2.
        Data_SG.Cells(col++, Tag) = Replace(token, ',', '.');
    }
}

void TdUMannWhitneyWilcoxon::Copydatasets1Click() {
    std::string out;
    bool firstRow = true;
    for (int r = 1; r <= 3; ++r) {
        std::string line;
        bool any = false;
        for (int c = 1; c < Data_SG.ColCount(); ++c) {
            const std::string& cell = Data_SG.Cells(c, r);
            if (cell.empty()) continue;
            // Tabs and line breaks are written before an item that follows another, so none is
            // left at the end, and a row without data gives no line at all.
            if (any) line += "\t";
            line += cell;
            any = true;
        }
        if (!any) continue;
        if (!firstRow) out += "\r\n";
        out += line;
        firstRow = false;
    }
    Clipboard().SetAsText(out);
}

void TdUMannWhitneyWilcoxon::Button5Click() {
    // Starting at 1 in both directions keeps the column numbers and the row labels.
    for (int r = 1; r < Data_SG.RowCount(); ++r)
        for (int c = 1; c < Data_SG.ColCount(); ++c) Data_SG.Cells(c, r).clear();
}

// Opens a density and a distribution window for a finished test, both on one x axis that spans the
// two groups. Density and EDF receive the windows and may be null; they are left unchanged when
// nothing is drawn.
void ShowTwoClassResultWindows(const tTwoClassTest& T, TComponent* Owner, TProfileViewer** Density,
                               TProfileViewer** EDF) {
    const int C = T.KS_ChannelNumber;
    const float lo = std::min(T.Min[1], T.Min[2]);
    const float hi = std::max(T.Max[1], T.Max[2]);
    const float step = (hi - lo) / static_cast<float>(C);
    // Written as !(step > 0) so that a NaN is refused as well as a range of zero width. The curves
    // use points 0 to C, hence the demand for C + 1 entries.
    if (T.Refused || !(step > 0) || isize(T.Histo[1]) < C + 1 || isize(T.EDF[2]) < C + 1) return;
    std::vector<float> x(ix(C + 1));
    // With lo = -2, hi = 2 and C = 100 the step is 0.04, point 50 lies at 0 and point 100 at 2.
    for (int i = 0; i <= C; ++i) at(x, i) = lo + static_cast<float>(i) * step;
    auto open = [&](const char* caption, const char* title, const std::array<std::vector<float>, 4>& y) {
        auto* v = CreateForm<TProfileViewer>(Owner);
        v->Caption = caption;
        v->Show();
        v->Chart1->Title = title;
        v->Get_LineXY_1(C, x, y[1], "Data set-1", "Data set-1", 0x008000, psSolid);
        // TColor keeps red in its low byte, so 0xFF0000 draws blue and 0x0000FF, used further
        // down, red.
        v->Get_LineXY_1(C, x, y[2], "Data set-2", "Data set-2", 0xFF0000, psSolid);
        return v;
    };
    TProfileViewer* d = open("VEXO - Density function", "Density function", T.Histo);
    TProfileViewer* e = open("VEXO - Empirical Distribution Function (EDF)", "Empirical Distribution Function", T.EDF);
    const float mx = static_cast<float>(T.KS_MaxChannel);
    // The line runs from the origin to the first height at mx and then straight up or down to the
    // second, which marks the gap between the two curves there. The 2 passed below is the last
    // index, as C is for the curves.
    const std::vector<float> lx = {0, mx, mx};
    const std::vector<float> ly = {0, static_cast<float>(T.KS_Y1), static_cast<float>(T.KS_Y2)};
    e->Get_LineXY_1(2, lx, ly, "", "", 0x0000FF, psSolid);
    if (Density) *Density = d;
    if (EDF) *EDF = e;
}

TdUMannWhitneyWilcoxon::~TdUMannWhitneyWilcoxon() {
    // Without this the next ShowTwoGroupWindow would use a destroyed window. The comparison leaves
    // the pointer alone when some other instance goes.
    if (dUMannWhitneyWilcoxon == this) dUMannWhitneyWilcoxon = nullptr;
}

void ShowTwoGroupWindow() {
    if (!dUMannWhitneyWilcoxon) dUMannWhitneyWilcoxon = Application.CreateForm<TdUMannWhitneyWilcoxon>();
    dUMannWhitneyWilcoxon->Show();
}

void RegisterTwoGroupWindowArranger() {
    RegisterArranger("TdUMannWhitneyWilcoxon", [](TForm& f) {
        auto* w = dynamic_cast<TdUMannWhitneyWilcoxon*>(&f);
        // Arrangers are registered by class name and handed a plain TForm, so the cast is checked
        // before its members are used.
        if (!w) return;
        Arrange(*w, Column({Item(w->PageControl1).Fill(), Omit(w->Panel_Bottom),
                            Row({Item(w->Button_Help, 80), Stretch(), Item(w->Button_Close, 80)})}));
        Arrange(
            w->TabSheet_Unpaired,
            Column(
                {Group(w->GroupBox_TestStatistic,
                       {Row({Text("Number of samples in group 1 (n)"), Item(w->TwoUnpaired_SE_GN1, 70), Stretch()}),
                        Row({Text("Number of samples in group 2 (m)"), Item(w->TwoUnpaired_SE_GN2, 70), Stretch()}),
                        Row({Text("Smaller rank sum (R)"), Item(w->TwoUnpaired_SE_RS, 90), Stretch(),
                             Item(w->TwoUnpaired_BB_Evaluate1, 90)})}),
                 Group(w->GroupBox_DataSets, {Item(w->Data_SG, 0, 118).Fill(),
                                              Row({Item(w->TwoUnpaired_BB_Evaluate2, 80), Item(w->Button_Demo, 90),
                                                   Item(w->Button_Paste1, 120), Item(w->Button_Paste2, 120), Stretch(),
                                                   Item(w->Button_Copy, 90), Item(w->Button_Clear, 90)})}),
                 // The report's rows in sight at the window's opening size,
                 // the page scrolling on a screen too low for them.
                 Group(w->GroupBox_Results, {Item(w->TwoUnpaired_SG1).KeepsRows(ReportRows - 1).Fill()}).Fill()}));
        Arrange(w->TabSheet_Log, Column({Item(w->Log_Memo).Fill()}));
    });
}

}  // namespace lw
