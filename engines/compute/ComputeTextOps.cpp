#include "engines/compute/ComputeTextOps.h"

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "engines/compute/ComputeOps.h"
#include "numeric/CellValue.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// Position of Find in Text from From on, letters A..Z matched in any case.
std::size_t FindNoCase(std::string_view Text, std::string_view Find, std::size_t From = 0) {
    if (Find.empty() || Text.size() < Find.size()) return std::string::npos;
    for (std::size_t P = From; P + Find.size() <= Text.size(); ++P) {
        std::size_t I = 0;
        while (I < Find.size() && LowerAscii(Text[P + I]) == LowerAscii(Find[I])) ++I;
        if (I == Find.size()) return P;
    }
    return std::string::npos;
}

// A column number of a parameter text: read as a number, rounded.
int ColumnNumber(const std::string& Text) { return Compute_RoundToInt(Compute_ReadValue(Text)); }

// The cell of field Index, or nullptr when the line has no such field.
const std::string* Cell(const TComputeInterpreter& I, int Index) {
    return Index >= 0 && Index < I.E ? &at(I.Fields, Index) : nullptr;
}

// Code 21: numeric cells of the marked columns that pass the condition take
// the Par3 text. Only the first character of Par1 counts.
void NumericCondition(TComputeInterpreter& I, const tComputeOp& Op) {
    I.ResultText = Compute_NoAction;
    const tFilterLine& L = *Op.Line;
    if (L.Par1.empty()) return;
    const char Rel = L.Par1[0];
    const double P2 = Op.p[2];
    auto Apply = [&](int J) {
        std::string& F = at(I.Fields, J - 1);
        double X = 0;
        if (!Compute_NumericValue(F, X)) return;
        const bool Hit = (Rel == '<' && X < P2) || (Rel == '=' && X == P2) || (Rel == '>' && X > P2);
        if (Hit) F = L.Par3;
    };
    if (Op.PatternActive) {
        for (int J : Op.Columns) {
            if (J > I.E) break;
            Apply(J);
        }
    } else if (Op.c[1] >= 0 && Op.c[1] < I.E) {
        Apply(Op.c[1] + 1);
    }
}

// Code 60: the cell of column A or of column B by a condition on the source
// cell. Its inputs are the operation line's own: the source column Col1, the
// word Par1, the value Par2, the columns A (Par3) and B (Par4).
void SelectColumn(TComputeInterpreter& I, const tComputeOp& Op) {
    I.ResultText = Compute_NoAction;  // the line gets nothing unless the comparison runs
    const tFilterLine& L = *Op.Line;
    const int Src = ColumnNumber(L.Col1), A = ColumnNumber(L.Par3), B = ColumnNumber(L.Par4);
    if (Src < 1 || Src > I.E || A < 1 || A > I.E || B < 1 || B > I.E) return;
    const std::string& S = at(I.Fields, Src - 1);
    const std::string Value(Trim(L.Par2, kBlankAndControls));
    const int Word = Compute_ConditionWord(std::string(Trim(L.Par1, kBlankAndControls)));
    bool Holds = false;
    if (Word >= 1 && Word <= 6) {
        double X = 0, V = 0;
        if (!ReadCellValue(S, X) || !ReadCellValue(Value, V)) return;
        switch (Word) {
            case 1: Holds = X > V; break;
            case 2: Holds = X >= V; break;
            case 3: Holds = X < V; break;
            case 4: Holds = X <= V; break;
            case 5: Holds = X == V; break;
            default: Holds = X != V; break;
        }
    } else if (Word >= 101 && Word <= 109) {
        const double Len = static_cast<double>(S.size());
        const double N = Compute_ReadValue(Value);
        switch (Word) {
            // The source compared with the typed value: a cell R quoted is
            // its word.
            case 101: Holds = CellIsWord(S, Value); break;
            case 102: Holds = !CellIsWord(S, Value); break;
            case 103: Holds = CellWord(S).find(Value) != std::string_view::npos; break;
            case 104: Holds = Len > N; break;
            case 105: Holds = Len < N; break;
            case 106: Holds = Len == N; break;
            case 107: Holds = Len != N; break;
            case 108: Holds = Len >= N; break;
            default: Holds = Len <= N; break;
        }
    } else {
        return;
    }
    I.ResultText = at(I.Fields, (Holds ? A : B) - 1);
    I.ResultName = "IfSelCol";
}

// Code 101: a token of the cell.
std::string SplitString(const std::string& Cell, const tComputeOp& Op) {
    if (Cell.empty()) return {};
    const tFilterLine& L = *Op.Line;
    const std::string& Delim = L.Par1;
    std::vector<std::string> Tokens;
    if (Delim.size() == 1)
        SplitLineAt(Cell, Tokens, Delim);  // quotes protect the delimiter
    else
        SplitTokens(Cell, Tokens, Delim);
    const int N = isize(Tokens);
    const int Kth = Compute_RoundToInt(Op.p[2]);
    if (Kth > N) return L.Par5 == "full" ? Cell : std::string();
    int From = Kth, To = Kth;  // the tokens From..To (1-based) joined
    if (L.Par6 == "allbefore") {
        From = 1;
        To = Kth - 1;
    } else if (L.Par6 == "allafter") {
        From = Kth + 1;
        To = N;
        if (Kth < 0) return {};  // no token Kth
    }
    if (From < 1) return {};  // token numbers below 1 name no token
    std::string R;
    for (int i = From; i <= To; ++i) {
        if (i > From) R += Delim;
        R += at(Tokens, i - 1);
    }
    return R;
}

// Code 104: Count characters from character Start (1-based).
std::string CopySubstring(const std::string& Cell, const tComputeOp& Op) {
    int Start = Compute_RoundToInt(Op.p[1]);
    const int Count = Compute_RoundToInt(Op.p[2]);
    if (Start < 1) Start = 1;
    if (Count < 0 || Start > isize(Cell)) return {};
    return Cell.substr(ix(Start - 1), ix(Count));
}

// Code 110: leading and trailing repeats of Cut removed.
std::string RemoveRepeats(std::string Cell, const std::string& Cut) {
    if (Cut.empty()) return Cell;
    std::size_t B = 0;
    while (Cell.size() - B >= Cut.size() && Cell.compare(B, Cut.size(), Cut) == 0) B += Cut.size();
    Cell.erase(0, B);
    while (EndsWith(Cell, Cut)) Cell.resize(Cell.size() - Cut.size());
    return Cell;
}

// "0" is the empty text; a leading backslash is dropped ("\0" is a 0).
std::string ConcatPart(const std::string& Par) {
    if (Par == "0") return {};
    if (!Par.empty() && Par[0] == '\\') return Par.substr(1);
    return Par;
}

// Code 105: the cells of Col1..Col12 joined.
std::string Concat(const TComputeInterpreter& I, const tComputeOp& Op) {
    const std::string Suffix = ConcatPart(Op.Line->Par1);
    const std::string Prefix = ConcatPart(Op.Line->Par2);
    std::string R;
    for (int k = 1; k <= 12; ++k) {
        const std::string* C = Cell(I, at(Op.c, k));
        if (!C) continue;
        if (!Prefix.empty()) R.insert(0, Prefix);
        R += *C;
        R += Suffix;
    }
    if (!Suffix.empty()) R.resize(R.size() >= Suffix.size() ? R.size() - Suffix.size() : 0);
    return R;
}

// Code 109: the cells of c1..c12 split into fields at Par1.
void TextToColumns(TComputeInterpreter& I, const tComputeOp& Op) {
    std::vector<char> Marked(I.Fields.size(), 0);
    for (int k = 1; k <= 12; ++k) {
        const int C = at(Op.c, k);
        if (C >= 0 && C < I.E) at(Marked, C) = 1;
    }
    std::vector<std::string> Out;
    std::vector<std::string> Tokens;
    for (std::size_t i = 0; i < I.Fields.size(); ++i) {
        std::string& F = I.Fields[i];
        if (!Marked[i]) {
            Out.push_back(std::move(F));
            continue;
        }
        SplitTokens(F, Tokens, Op.Line->Par1);  // an empty cell gives no field
        for (std::string& T : Tokens) Out.push_back(std::move(T));
    }
    I.Fields = std::move(Out);
}

// Codes 201 and 202: the outputs into the fields from the target on (each
// only when it exists), or appended with target 0.
void PutCoordinates(TComputeInterpreter& I, const tComputeOp& Op, const std::vector<std::string>& Texts) {
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        if (Op.t == -1) {
            I.Fields.push_back(Texts[i]);
        } else {
            const int Index = Op.t + static_cast<int>(i);
            if (Index >= 0 && Index <= I.E - 1) at(I.Fields, Index) = Texts[i];
        }
    }
    I.ResultText = Compute_NoAction;
}

// A coordinate as a whole number; "NA" for a missing one.
std::string Whole(double V) { return FormatCellInt(std::nearbyint(V)); }

// A coordinate that must be a number to place a spot: NaN for a missing cell
// (no number, NA, +-Inf, beyond the double range, a field the line lacks),
// which places nothing: every coordinate made from it is written "NA".
double CoordinateNumber(const TComputeInterpreter& I, int Index) {
    const std::string* C = Cell(I, Index);
    double V = 0;
    return C && Compute_NumericValue(*C, V) ? V : std::numeric_limits<double>::quiet_NaN();
}

// Code 201: sub-grid, column, row to meta column, meta row, column, row.
void SubgridToMeta(TComputeInterpreter& I, const tComputeOp& Op) {
    I.ResultName = "SpotCoord-Gal/ADF";
    if (I.K == 1) {
        PutCoordinates(I, Op, {"MetaColumn", "MetaRow", "Column", "Row"});
        return;
    }
    const double SG = CoordinateNumber(I, Op.c[1]);
    const long long P = Compute_RoundToInt(Op.p[1]);  // at least 1 (checked before the run)
    // A sub-grid number outside the integer range (or no finite number) has
    // no meta position: its two cells are "NA".
    std::string MC = "NA", MR = "NA";
    const double Lowest = static_cast<double>(INT_MIN), Highest = static_cast<double>(INT_MAX);
    if (std::nearbyint(SG) >= Lowest && std::nearbyint(SG) <= Highest) {
        MC = std::to_string((static_cast<long long>(std::nearbyint(SG)) - 1) % P + 1);
        MR = std::to_string(static_cast<long long>(std::nearbyint(SG - 1)) / P + 1);
    }
    PutCoordinates(I, Op, {MC, MR, Whole(CoordinateNumber(I, Op.c[2])), Whole(CoordinateNumber(I, Op.c[3]))});
}

// Code 202: meta column, meta row, column, row to sub-grid, row, column.
void MetaToSubgrid(TComputeInterpreter& I, const tComputeOp& Op) {
    I.ResultName = "SpotCoord-ADF/GAL";
    if (I.K == 1) {
        PutCoordinates(I, Op, {"Subgrid", "Row", "Column"});
        return;
    }
    const double MC = CoordinateNumber(I, Op.c[1]);
    const double MR = CoordinateNumber(I, Op.c[2]);
    // A sub-grid number outside the integer range (or no finite number), as
    // code 201 takes its sub-grid: its cell is "NA".
    const double SG = std::nearbyint((MR - 1) * Op.p[1] + MC);
    const bool InRange = SG >= static_cast<double>(INT_MIN) && SG <= static_cast<double>(INT_MAX);
    PutCoordinates(I, Op,
                   {InRange ? Whole(SG) : std::string("NA"), Whole(CoordinateNumber(I, Op.c[3])),
                    Whole(CoordinateNumber(I, Op.c[4]))});
}

// Code 332: a line whose marked cells (trimmed, letter case ignored) are not
// all equal is logged once for every marked column it has.
void RowConsistency(TComputeInterpreter& I, const tComputeOp& Op) {
    I.ResultText = Compute_NoAction;
    if (!Op.PatternActive) return;
    std::vector<std::string> Cells;
    for (int J : Op.Columns) {
        if (J > I.E) break;
        Cells.push_back(LowerCaseAscii(Trim(at(I.Fields, J - 1), kBlankAndControls)));
    }
    bool AllEqual = true;
    for (const std::string& C : Cells) AllEqual = AllEqual && C == Cells.front();
    // The first column differs from some other one as soon as any two differ:
    // the flag is clear from the first column on.
    if (AllEqual) return;
    const std::string Line = std::to_string(I.K) + " - " + std::string(I.SourceLine());
    for (std::size_t i = 0; i < Cells.size(); ++i) I.Host().LogLine(Line);
}

// Operators on every field of the line, written in place.
void WholeLine(TComputeInterpreter& I, const tComputeOp& Op) {
    I.ResultText = Compute_NoAction;
    const tFilterLine& L = *Op.Line;
    switch (Op.Code) {
        case 108:
            for (std::string& F : I.Fields)
                if (CellIsWord(F, L.Par1, true)) F = L.Par2;
            break;
        case 107: {
            if (Op.p[3] > 0 && I.K < Op.p[3]) break;
            if (Op.p[4] > 0 && I.K > Op.p[3] + Op.p[4]) break;
            for (std::string& F : I.Fields) F = Compute_ReplaceEach(F, L.Par1, L.Par2);
            break;
        }
        case 111:
            for (std::string& F : I.Fields)
                if (F.empty()) F = L.Par1;
            break;
        case 106: {
            const int N = Compute_RoundToInt(Op.p[1]);
            while (isize(I.Fields) < N) I.Fields.push_back(L.Par2);
            break;
        }
        case 109: TextToColumns(I, Op); break;
        default: break;
    }
}

}  // namespace

int Compute_ConditionWord(const std::string& Word) {
    static const struct {
        const char* Text;
        int Code;
    } Words[] = {{">", 1},      {">=", 2},     {"<", 3},       {"<=", 4},      {"=", 5},
                 {"<>", 6},     {"==", 101},   {"<<>>", 102},  {"in", 103},    {"len>", 104},
                 {"len<", 105}, {"len=", 106}, {"len<>", 107}, {"len>=", 108}, {"len<=", 109}};
    for (const auto& W : Words)
        if (Word == W.Text) return W.Code;
    return 0;
}

std::string Compute_ReplaceEach(const std::string& Text, const std::string& Find, const std::string& Replace) {
    if (Find.empty()) return Text;
    std::string R;
    std::size_t From = 0;
    for (std::size_t P; (P = FindNoCase(Text, Find, From)) != std::string::npos; From = P + Find.size()) {
        R.append(Text, From, P - From);
        R += Replace;
    }
    R.append(Text, From, std::string::npos);
    return R;
}

std::string Compute_ReplaceSubstring(const std::string& Text, const std::string& Find, const std::string& Replace) {
    if (Find.empty()) return Text;
    // A replacement that holds the text searched for would be found again
    // for ever: each occurrence of the cell as read is replaced once.
    if (FindNoCase(Replace, Find) != std::string::npos) return Compute_ReplaceEach(Text, Find, Replace);
    // Otherwise the search starts again at the beginning after every
    // replacement; a repetition that grows without end falls back likewise.
    constexpr int kMaxSteps = 1000000;
    const std::size_t MaxLength = 16 * Text.size() + 4096;
    std::string S = Text;
    int Steps = 0;
    // Nothing before an occurrence found first is changed by its
    // replacement, so the next search from the beginning can only find one
    // that overlaps the replaced part: the search resumes just before it.
    for (std::size_t P = FindNoCase(S, Find); P != std::string::npos;
         P = FindNoCase(S, Find, P >= Find.size() - 1 ? P - (Find.size() - 1) : 0)) {
        if (++Steps > kMaxSteps || S.size() > MaxLength) return Compute_ReplaceEach(Text, Find, Replace);
        S.replace(P, Find.size(), Replace);
    }
    return S;
}

tStatus Compute_CheckTextOperation(const tComputeOp& Op) {
    if (Op.Code == 201 && Compute_RoundToInt(Op.p[1]) < 1)
        return {tStatusCode::BadInput, "\"" + Op.Line->Operator + "\" (operation line " + std::to_string(Op.Number) +
                                           "): P1, the number of sub-grids per meta row, must be 1 or more (it is \"" +
                                           Op.Line->Par1 + "\"); nothing was computed."};
    // A line holds at most 10,000 columns.
    if (Op.Code == 106 && Op.p[1] > 10000)
        return {tStatusCode::BadInput, "\"" + Op.Line->Operator + "\" (operation line " + std::to_string(Op.Number) +
                                           "): P1, the number of columns, must be at most 10000 (it is \"" +
                                           Op.Line->Par1 + "\"); nothing was computed."};
    return tStatus::Done();
}

bool Compute_TextOperator(TComputeInterpreter& I, const tComputeOp& Op) {
    const tFilterLine& L = *Op.Line;
    auto Source = [&]() -> const std::string* { return Cell(I, Op.c[1]); };
    // The one-cell string operators: an absent source cell gives the empty
    // result, which the placement writes.
    auto OneCell = [&](const char* Name, auto&& Compute) {
        const std::string* C = Source();
        I.ResultText = C ? Compute(*C) : std::string();
        I.ResultName = Name;
    };
    switch (Op.Code) {
        case 21: NumericCondition(I, Op); return true;
        case 60: SelectColumn(I, Op); return true;
        case 101: OneCell("Substring-token", [&](const std::string& C) { return SplitString(C, Op); }); return true;
        case 104: OneCell("Substring", [&](const std::string& C) { return CopySubstring(C, Op); }); return true;
        case 102:
            OneCell("Replaced", [&](const std::string& C) { return CellIsWord(C, L.Par1, true) ? L.Par2 : C; });
            return true;
        case 103:
            OneCell("Substring-replaced",
                    [&](const std::string& C) { return Compute_ReplaceSubstring(C, L.Par1, L.Par2); });
            return true;
        case 110: OneCell("Tailed", [&](const std::string& C) { return RemoveRepeats(C, L.Par1); }); return true;
        case 105:
            I.ResultText = Concat(I, Op);
            I.ResultName = "Combined string";
            return true;
        case 106:
        case 107:
        case 108:
        case 109:
        case 111: WholeLine(I, Op); return true;
        case 201: SubgridToMeta(I, Op); return true;
        case 202: MetaToSubgrid(I, Op); return true;
        case 332: RowConsistency(I, Op); return true;
        default: return false;
    }
}

}  // namespace lw
