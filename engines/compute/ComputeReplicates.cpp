#include "engines/compute/ComputeReplicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engines/compute/ComputeOps.h"
#include "numeric/CellValue.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// Keys are one key when they differ only in letter case (A..Z).
struct tNoCaseLess {
    bool operator()(const std::string& A, const std::string& B) const { return CompareText(A, B) < 0; }
};

// What one key collects.
struct tKeyRecord {
    int Lines = 0;  // data lines with the key
    // Per value slot: the sum of its numeric cells and their number.
    std::array<double, 12> Sum{};
    std::array<int, 12> Numbers{};
    std::string Tags;  // code 41: the tag texts of the key's lines
};

class TReplicatePass : public tComputeTablePass {
public:
    explicit TReplicatePass(int Code) : Code_(Code) {}

    tStatus PrePass(TComputeInterpreter& I, std::vector<std::string>& Lines) override {
        const tComputeOp& Op = I.Ops().front();
        Key_ = Op.t;
        SetSlots(Op);
        std::vector<std::string> F;
        const int Count = isize(Lines);
        for (int K = I.H + 1; K <= Count; ++K) {
            if (K % 10 == 0) I.Host().SetStatusText("Parsing \"key\" " + std::to_string(K));
            if (!I.Host().GoOn()) return tStatusCode::Aborted;
            SplitLineAt(at(Lines, K - 1), F, "\t");
            if (Key_ < isize(F)) Keys_.try_emplace(at(F, Key_));
        }
        I.Host().SetStatusText("");
        I.Host().LogLine("     Averaging replicas");
        I.Host().LogLine("     " + std::to_string(Count) + " lines processed.");
        I.Host().LogLine("     " + std::to_string(Keys_.size()) + " unique keys found.");
        return tStatus::Done();
    }

    void PerLine(TComputeInterpreter& I, const tComputeOp& Op) override {
        if (I.K <= I.H || I.Fields.empty() || Key_ >= I.E) return;
        tKeyRecord& R = Keys_[at(I.Fields, Key_)];  // always there: the pre-pass saw this line
        ++R.Lines;
        if (Code_ == 41) {
            // The collection builds the line's tag text.
            I.Operands.clear();
            I.Compute_CollectOperands(Op);
            R.Tags += I.TagText;
            return;
        }
        for (std::size_t s = 0; s < Slots_.size(); ++s) {
            const int C = Slots_[s];
            double V = 0;
            // A cell that is no number ("NA", empty, missing) takes no part in the slot's mean.
            if (C >= 0 && C < I.E && Compute_NumericValue(at(I.Fields, C), V)) {
                R.Sum[s] += V;
                ++R.Numbers[s];
            }
        }
    }

    tStatus PostPass(TComputeInterpreter& I, std::vector<std::string>& Lines) override {
        std::vector<std::string> Out;
        Out.reserve(Keys_.size() + ix(std::max(I.H, 0)));
        std::vector<std::string> F;
        for (int K = 1; K <= I.H && K <= isize(Lines); ++K) {
            SplitLineAt(at(Lines, K - 1), F, "\t");
            auto Field = [&](int C) { return C >= 0 && C < isize(F) ? at(F, C) : std::string(); };
            std::string H = Field(Key_) + '\t';
            for (int C : Slots_)
                if (C >= 1) H += Field(C) + '\t';
            H += '#';
            Out.push_back(std::move(H));
        }
        const bool Sort = I.Ops().front().Line->Par1.find("sort") != std::string::npos;
        for (const auto& [Key, R] : Keys_) {
            if (!I.Host().GoOn()) return tStatusCode::Aborted;
            if (Code_ == 41) {
                Out.push_back(Key + '\t' + std::string(Trim(Sort ? SortedTags(R.Tags) : R.Tags, " ")));
                continue;
            }
            std::string L = Key + '\t';
            for (std::size_t s = 0; s < Slots_.size(); ++s) {
                if (Slots_[s] < 1) continue;
                // A slot without a number has no mean: missing, written NA.
                L += FormatCellFixed(R.Numbers[s] > 0 ? R.Sum[s] / R.Numbers[s] : kMissingValue, 0, 3);
                L += '\t';
            }
            L += std::to_string(R.Lines);
            Out.push_back(std::move(L));
        }
        Lines = std::move(Out);
        Keys_.clear();
        return tStatus::Done();
    }

private:
    // The value columns (0-based) of slots 1..12: Col1..Col12, or the first
    // twelve columns of a pattern in Col1; column 1 (index 0) and columns
    // not given (-1) are no value columns.
    void SetSlots(const tComputeOp& Op) {
        Slots_.clear();
        if (Op.PatternActive) {
            for (int J : Op.Columns)
                if (J >= 2 && Slots_.size() < 12) Slots_.push_back(J - 1);
        } else {
            for (int k = 1; k <= 12; ++k) Slots_.push_back(at(Op.c, k));
        }
    }

    // The tag text cut at "," (quotes protect commas), sorted without
    // duplicates (letter case ignored, the first kept), each part followed by ",".
    static std::string SortedTags(const std::string& Tags) {
        std::vector<std::string> Parts;
        SplitLineAt(Tags, Parts, ",");
        std::map<std::string, int, tNoCaseLess> Sorted;
        for (const std::string& P : Parts) Sorted.try_emplace(P, 0);
        std::string R;
        for (const auto& [P, Unused] : Sorted) R += P + ',';
        return R;
    }

    int Code_;
    int Key_ = -1;
    std::vector<int> Slots_;
    std::map<std::string, tKeyRecord, tNoCaseLess> Keys_;  // the key text met first stands
};

// Code 19's lines by key, for the lines below the current one: the lines of
// one key are found without scanning the table again for every line.
class tReplicateIndex : public tComputeOpState {
public:
    std::unordered_map<std::string, std::vector<int>> Lines;  // key -> line numbers (1-based), ascending
};

}  // namespace

std::unique_ptr<tComputeTablePass> Compute_MakeReplicatePass(int Code) {
    return std::make_unique<TReplicatePass>(Code);
}

tStatus Compute_CheckReplicatePass(const tComputeOp& Op) {
    if (Op.t >= 0) return tStatus::Done();
    return {tStatusCode::BadInput, "\"" + Op.Line->Operator +
                                       "\" needs the key column: its number goes into the target column of "
                                       "operation line 1; nothing was computed."};
}

void Compute_MultiColumnReplicates(TComputeInterpreter& I, const tComputeOp& Op) {
    I.ResultText = Compute_NoAction;
    // Header lines stay as they are.
    if (I.K <= I.H || I.Fields.empty() || Op.t < 0 || Op.t >= I.E) return;
    const std::string Key = at(I.Fields, Op.t);
    std::vector<std::string>& Table = I.TableLines();

    std::unique_ptr<tComputeOpState>& State = I.OpState(Op.Number);
    if (!State) {
        auto Index = std::make_unique<tReplicateIndex>();
        std::vector<std::string> F;
        for (int J = I.K + 1; J <= isize(Table); ++J) {
            const std::string& L = at(Table, J - 1);
            if (L.empty()) continue;
            SplitLineAt(L, F, "\t");
            if (Op.t < isize(F)) Index->Lines[at(F, Op.t)].push_back(J);
        }
        State = std::move(Index);
    }
    auto& Index = static_cast<tReplicateIndex&>(*State);

    // This line's operands, then those of every later line with the same key
    // (exact comparison), which become empty lines.
    std::vector<double> Values;
    I.Operands.clear();
    I.Compute_CollectOperands(Op);
    Values = I.Operands;
    if (auto It = Index.Lines.find(Key); It != Index.Lines.end()) {
        std::vector<std::string> F;
        for (int J : It->second) {
            std::string& L = at(Table, J - 1);
            if (J <= I.K || L.empty()) continue;
            SplitLineAt(L, F, "\t");
            if (Op.t >= isize(F) || at(F, Op.t) != Key) continue;
            I.Operands.clear();
            I.Compute_CollectOperandsOf(Op, F);
            Values.insert(Values.end(), I.Operands.begin(), I.Operands.end());
            L.clear();
        }
        Index.Lines.erase(It);
    }

    // Mean and SD are kept in single precision: a value beyond its range is missing.
    std::erase_if(Values, [](double V) { return !IsSingleValue(V); });
    const std::size_t N = Values.size();
    double Sum = 0;
    for (double V : Values) Sum += V;
    const double MeanD = N == 0 ? 0.0 : Sum / static_cast<double>(N);
    const float Mean = static_cast<float>(MeanD);
    double SS = 0;
    for (double V : Values) SS += (V - MeanD) * (V - MeanD);
    const float SD = N < 2 ? 0.0f : static_cast<float>(std::sqrt(SS / static_cast<double>(N - 1)));
    // Without a value the line has no mean and no SD: both missing, NA.
    I.Fields = {Key, FormatCellFixed(N == 0 ? kMissingValue : Mean, 20, 3),
                FormatCellFixed(N == 0 ? kMissingValue : SD, 20, 3), std::to_string(N)};
    I.Host().LogLine(std::to_string(N));
}

}  // namespace lw
