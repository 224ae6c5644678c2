#include "engines/compute/ComputeTTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engines/compute/ComputeOps.h"
#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/core/EndWatch.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {

namespace {

const char* const kNames[] = {"Mean",    "SDev",    "Degree_of_freedom", "Rank",
                              "T-value", "p-value", "p-Bonferroni",      "p-Adj_Bonferroni"};

class TTTestPass : public tComputeTablePass {
public:
    tStatus PrePass(TComputeInterpreter& I, std::vector<std::string>& Lines) override {
        Insert_ = Compute_TTestColumn(I.Ops().front()) - 1;
        // D: the data lines that are tested and ranked (line 1 always holds
        // the names; empty lines take no part).
        D_ = 0;
        for (int K = std::max(I.H, 1) + 1; K <= isize(Lines); ++K)
            if (!at(Lines, K - 1).empty()) ++D_;
        Records_.assign(1, tRecord4{});  // record 0 unused
        return tStatus::Done();
    }

    void PerLine(TComputeInterpreter& I, const tComputeOp& Op) override {
        if (I.K == 1 || I.K <= I.H) {
            // The names on line 1; further header lines keep their columns
            // aligned with "--", without statistics and without a rank.
            std::vector<std::string> Texts;
            for (const char* N : kNames) Texts.emplace_back(I.K == 1 ? N : "--");
            InsertFields(I, Texts);
            return;
        }
        if (I.Fields.empty()) return;  // an empty line stays empty
        I.Operands.clear();
        I.Compute_CollectOperands(Op);
        // Mean and SD are kept in single precision: a value beyond its range is missing.
        std::erase_if(I.Operands, [](double V) { return !IsSingleValue(V); });
        const std::vector<double>& X = I.Operands;
        const std::size_t N = X.size();
        double Sum = 0;
        for (double V : X) Sum += V;
        const double MeanD = N == 0 ? 0.0 : Sum / static_cast<double>(N);
        double SS = 0;
        for (double V : X) SS += (V - MeanD) * (V - MeanD);
        const float Mean = static_cast<float>(MeanD);
        const float SD = N < 2 ? 0.0f : static_cast<float>(std::sqrt(SS / static_cast<double>(N - 1)));

        // The test needs two values with some spread (R's t.test refuses
        // other data); other lines have no statistic: DF, T, p and its
        // corrections and the rank are written NA, and no criterion passes
        // or fails them (they go to neither file), as with ANOVA.
        const bool Testable = N >= 2 && SD > 0;
        float T = 0, DF = 0;
        double P = 1;
        if (Testable)
            Stat_WelchTTest(1, T, P, static_cast<float>(N), Mean, SD, 1.0f, static_cast<float>(Op.p[1]), 0.0f, DF);
        // p in double precision beside the records: one below single
        // precision's range is written as it is, not as 0.
        Records_.push_back({Testable ? 1.0f : 0.0f, static_cast<float>(I.K), std::fabs(T), static_cast<float>(P)});
        if (isize(PByLine_) <= I.K) PByLine_.resize(ix(I.K + 1), 1.0);
        at(PByLine_, I.K) = P;

        // A result that does not exist (the mean of no value, the SD of
        // one) is missing: "NA", as the codec writes it.
        std::vector<std::string> Texts{FormatCellFixed(N >= 1 ? Mean : kMissingValue, 6, 2),
                                       FormatCellFixed(N >= 2 ? SD : kMissingValue, 6, 2),
                                       FormatCellFixed(kMissingValue, 6, 0),
                                       FormatCellFixed(kMissingValue, 6, 2),
                                       FormatCellScientific(kMissingValue, 10),
                                       FormatCellScientific(kMissingValue, 10)};
        if (Testable) {
            char Buf[32];
            std::snprintf(Buf, sizeof Buf, "%6d", Compute_RoundToInt(DF));
            Texts[2] = Buf;
            Texts[3] = FormatCellFixed(T, 6, 2);
            Texts[4] = FormatCellScientific(P, 10);
            // A probability is at most 1 (R's p.adjust caps there too).
            Texts[5] = FormatCellScientific(std::min(P * D_, 1.0), 10);
        }
        InsertFields(I, Texts);
    }

    tStatus PostPass(TComputeInterpreter& I, std::vector<std::string>& Lines) override {
        const tFilterLine& L = *I.Ops().front().Line;
        const char Criterion = L.Par2.empty() ? '\0' : L.Par2[0];
        const char* Name = Criterion == 'A'   ? "adjusted Bonferroni corrected p-value"
                           : Criterion == 'B' ? "Bonferroni corrected p-value"
                           : Criterion == 'P' ? "p-value"
                           : Criterion == 'T' ? "t-value"
                                              : nullptr;
        float Threshold = static_cast<float>(Compute_ReadValue(L.Par3));
        if (!(Threshold > 0)) Threshold = 0.01f;

        // Ranks: ascending absolute t (equal values keep the order of their
        // lines) over the tested lines; the untested ones follow, unranked.
        const int R = isize(Records_) - 1;
        const int Ranked = static_cast<int>(
            std::stable_partition(Records_.begin() + 1, Records_.end(), [](const tRecord4& r) { return r[0] != 0; }) -
            Records_.begin() - 1);
        if (Ranked > 1) Sort_Records4B(Records_.data(), 2, 1, Ranked, 1);

        const std::string& FN = I.FileName();
        const std::string InName = FN + "_tTest_in", OutName = FN + "_tTest_out";
        AtomicFileWriter In, Out;
        if (Name) {
            if (!In.Open(InName)) return Fail(I, InName, In.ErrorText());
            if (!Out.Open(OutName)) return Fail(I, OutName, Out.ErrorText());
            for (int K = 1; K <= std::max(I.H, 1) && K <= isize(Lines); ++K) {
                In.WriteLine(at(Lines, K - 1));
                Out.WriteLine(at(Lines, K - 1));
            }
        }
        const int M = Insert_ + 1;
        int Passed = 0, Failed = 0;
        for (int N = 1; N <= R; ++N) {
            const tRecord4& Rec = at(Records_, N);
            const bool Testable = Rec[0] != 0;
            const int S = static_cast<int>(Rec[1]);
            if (S < 1 || S > isize(Lines)) continue;
            const double P = S < isize(PByLine_) ? at(PByLine_, S) : static_cast<double>(Rec[3]);
            const double Adjusted = std::min(N * P, 1.0);
            std::string& Line = at(Lines, S - 1);
            Line = InsertField(Line, "\t", Testable ? std::to_string(N) : std::string("NA"), M + 2);
            Line = InsertField(Line, "\t", FormatCellScientific(Testable ? Adjusted : kMissingValue, 10), M + 6);
            if (!Name || !Testable) continue;
            bool Pass = false;
            switch (Criterion) {
                case 'T': Pass = Rec[2] >= Threshold; break;
                case 'P': Pass = P <= Threshold; break;
                case 'B': Pass = std::min(P * D_, 1.0) <= Threshold; break;
                default: Pass = Adjusted <= Threshold; break;
            }
            (Pass ? In : Out).WriteLine(Line);
            ++(Pass ? Passed : Failed);
        }
        Records_.clear();
        PByLine_.clear();
        if (!Name) return tStatus::Done();
        const tResultCommit putInPlace;  // both, or none after a signal's end
        if (!In.Commit()) return Fail(I, InName, In.ErrorText());
        if (!Out.Commit()) return Fail(I, OutName, Out.ErrorText());
        if (D_ > 0) {
            tEngineHost& Host = I.Host();
            auto Share = [&](int Count) { return FormatCellFixed(100.0 * Count / D_, 6, 2); };
            Host.LogLine("");
            Host.LogLine("t-test for " + FN);
            Host.LogLine(std::string("Critical ") + Name + " = " + FormatCellScientific(Threshold, 10));
            Host.LogLine("Passed : " + std::to_string(Passed) + " lines (= " + Share(Passed) + " %)    => " + InName);
            Host.LogLine("Failed : " + std::to_string(Failed) + " lines (= " + Share(Failed) + " %)    => " + OutName);
        }
        return tStatus::Done();
    }

private:
    // Texts inserted before the insertion column, in their order; a line too
    // short for that column is filled up to it with empty fields first.
    void InsertFields(TComputeInterpreter& I, const std::vector<std::string>& Texts) {
        I.ResultText = Compute_NoAction;
        if (isize(I.Fields) < Insert_) I.Fields.resize(ix(Insert_));
        I.Fields.insert(I.Fields.begin() + Insert_, Texts.begin(), Texts.end());
    }

    static tStatus Fail(TComputeInterpreter& I, const std::string& File, const std::string& Why) {
        const tStatus S(tStatusCode::WriteError,
                        "Cannot write " + File + ": " + Why + "; the t-test of " + I.FileName() + " was not written.");
        I.Host().Fail(S);
        return S;
    }

    int Insert_ = 0;  // 0-based field index of the first inserted column
    int D_ = 0;
    std::vector<tRecord4> Records_;  // 0 tested, 1 line number, 2 |t|, 3 p; from index 1
    std::vector<double> PByLine_;    // p of each tested line, by line number
};

}  // namespace

int Compute_TTestColumn(const tComputeOp& Op) {
    if (Op.PatternActive) return Op.M >= 1 ? Op.M : (Op.Columns.empty() ? 0 : Op.Columns.front());
    int Lowest = 0;
    for (int k = 1; k <= 12; ++k) {
        const int C = at(Op.c, k) + 1;
        if (C >= 1 && (Lowest == 0 || C < Lowest)) Lowest = C;
    }
    return Lowest;
}

std::unique_ptr<tComputeTablePass> Compute_MakeTTestPass() { return std::make_unique<TTTestPass>(); }

tStatus Compute_CheckTTestPass(const tComputeOp& Op) {
    if (Compute_TTestColumn(Op) >= 1) return tStatus::Done();
    return {tStatusCode::BadInput,
            "\"" + Op.Line->Operator + "\" needs the columns to test in Col1 (for example 2-4); nothing was computed."};
}

}  // namespace lw
