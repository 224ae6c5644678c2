#include "engines/compute/ComputeLine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engines/compute/ComputeReplicates.h"
#include "engines/compute/ComputeTTest.h"
#include "engines/compute/ComputeTextOps.h"
#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "numeric/fmath.h"
#include "table/ColumnPattern.h"
#include "table/FieldSplit.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/StringList.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

constexpr std::size_t kMaxOperands = 10001;

// Result texts of these codes become F(10, 3) of the result value when placed.
bool PlacesFixed(int Code) {
    return (Code >= 2 && Code <= 14) || Code == 16 || Code == 17 || (Code >= 22 && Code <= 27) || Code == 32 ||
           Code == 33 || Code == 35 || (Code >= 40 && Code <= 59) || (Code >= 61 && Code <= 99);
}

// ... and these the integer of the operation.
bool PlacesInteger(int Code) { return Code == 20 || Code == 37 || Code == 38 || Code == 39; }

// The row statistics (RowStatistic): they read the cells and set a result.
bool IsRowStatisticCode(int Code) {
    switch (Code) {
        case 4:
        case 6:
        case 12:
        case 13:
        case 14:
        case 22:
        case 23:
        case 24:
        case 33: return true;
        default: return false;
    }
}

bool IsPerColumnCode(int Code) {
    switch (Code) {
        case 1:
        case 2:
        case 3:
        case 7:
        case 8:
        case 9:
        case 11:
        case 16:
        case 20:
        case 25:
        case 26:
        case 34:
        case 35:
        case 36:
        case 37:
        case 38:
        case 39:
        case 40: return true;
        default: return false;
    }
}

// The name a per-column transform gives its column (line 1).
const char* PerColumnName(int Code) {
    switch (Code) {
        case 1: return "Constant";
        case 2: return "Add const";
        case 3: return "Multiply_const";
        case 40: return "Divide_const";
        case 7: return "Ratio";
        case 8: return "Inverse";
        case 9: return "Sign-flipped";
        case 11: return "Log2";
        case 35: return "exp2";
        case 36: return "log10=>Log2";
        case 16: return "Abolute value";
        case 20: return "Gauss Klammer";
        case 25: return "Add column";
        case 26: return "Subtract column";
        case 37: return "Round";
        case 38: return "Ceil";
        case 39: return "Floor";
        case 34: return "Days";
        default: return "";
    }
}

// Mean and sample standard deviation (divisor n - 1). A statistic that no
// value defines is missing, as R's mean(numeric(0)) and sd(5): no value gives
// a missing mean and SD, one value the value and a missing SD.
void MeanAndSD(const std::vector<double>& V, double& Mean, double& SD) {
    const std::size_t N = V.size();
    Mean = kMissingValue;
    SD = kMissingValue;
    if (N == 0) return;
    double Sum = 0;
    for (double X : V) Sum += X;
    Mean = Sum / static_cast<double>(N);
    if (N < 2) return;
    double SS = 0;
    for (double X : V) SS += (X - Mean) * (X - Mean);
    SD = std::sqrt(SS / static_cast<double>(N - 1));
}

// ---- dates ----

std::int64_t DaysFromCivil(std::int64_t Y, int M, int D) {
    Y -= M <= 2;
    const std::int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
    const std::int64_t YoE = Y - Era * 400;
    const std::int64_t DoY = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
    const std::int64_t DoE = YoE * 365 + YoE / 4 - YoE / 100 + DoY;
    return Era * 146097 + DoE - 719468;
}

bool IsLeap(int Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

int DaysInMonth(int Y, int M) {
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return M == 2 && IsLeap(Y) ? 29 : Days[M - 1];
}

// A part of a date: digits only (blanks around them allowed); Digits gets
// their count.
bool DatePart(std::string Part, int& Value, int& Digits) {
    Part = std::string(Trim(Part, " "));
    if (Part.empty() || Part.size() > 4) return false;
    Value = 0;
    for (char C : Part) {
        if (C < '0' || C > '9') return false;
        Value = Value * 10 + (C - '0');
    }
    Digits = isize(Part);
    return true;
}

bool DaysOf(int D, int M, int Y, int YearDigits, std::int64_t& Days) {
    if (YearDigits <= 2) Y += Y < 50 ? 2000 : 1900;
    if (Y < 1 || Y > 9999 || M < 1 || M > 12 || D < 1 || D > DaysInMonth(Y, M)) return false;
    Days = DaysFromCivil(Y, M, D) - DaysFromCivil(1899, 12, 30);
    return true;
}

// day<Sep>month<Sep>year, exactly three parts.
bool ReadDayMonthYear(const std::string& Text, char Sep, std::int64_t& Days) {
    std::vector<std::string> Parts;
    SplitTokens(Text, Parts, std::string(1, Sep));
    if (Parts.size() != 3 || Text.back() == Sep) return false;
    int D, M, Y, Dd, Md, Yd;
    if (!DatePart(Parts[0], D, Dd) || !DatePart(Parts[1], M, Md) || !DatePart(Parts[2], Y, Yd)) return false;
    return DaysOf(D, M, Y, Yd, Days);
}

// yyyy-mm-dd.
bool ReadIsoDate(const std::string& Text, std::int64_t& Days) {
    std::vector<std::string> Parts;
    SplitTokens(Text, Parts, "-");
    if (Parts.size() != 3 || Text.back() == '-') return false;
    int D, M, Y, Dd, Md, Yd;
    if (!DatePart(Parts[0], Y, Yd) || Yd != 4 || !DatePart(Parts[1], M, Md) || !DatePart(Parts[2], D, Dd)) return false;
    return DaysOf(D, M, Y, Yd, Days);
}

}  // namespace

bool Compute_DateToDays(const std::string& Cell, const std::string& Layout, std::string& DateText, std::int64_t& Days) {
    Days = 0;
    if (Layout.empty()) {
        DateText = Cell;
        if (Cell.empty()) return false;
        if (ReadIsoDate(Cell, Days)) return true;
        return ReadDayMonthYear(Cell, '.', Days);
    }
    char Sep = '.';
    if (Layout.find('.') != std::string::npos) Sep = '.';
    if (Layout.find('/') != std::string::npos) Sep = '/';
    if (Layout.find('-') != std::string::npos) Sep = '-';
    // Positions counted from 1, 0 when missing.
    auto Pos = [&](const char* What) {
        const std::size_t P = Layout.find(What);
        return P == std::string::npos ? std::size_t{0} : P + 1;
    };
    const bool DayFirst = Pos("dd") < Pos("mm");
    std::string Rest = Cell;
    const std::string Sd(1, Sep);
    const std::string P1 = CutToken(Rest, Sd);
    const std::string P2 = CutToken(Rest, Sd);
    const std::string& P3 = Rest;
    DateText = DayFirst ? P1 + "." + P2 + "." + P3 : P2 + "." + P1 + "." + P3;
    return ReadDayMonthYear(DateText, '.', Days);
}

// ------------------------------------------------------------- the frame

TComputeInterpreter::TComputeInterpreter(const tFilter& Compute, tComputeRunState& State, tEngineHost& Host)
    : Compute_(Compute), State_(State), Host_(Host) {
    Operands.reserve(kMaxOperands);
}

tStatus Compute_Single_File(TStringList& L1, const std::string& FN, const tFilter& Compute, tComputeRunState& State,
                            tEngineHost& Host) {
    TComputeInterpreter I(Compute, State, Host);
    return I.Compute_Single_File(L1, FN);
}

void TComputeInterpreter::Compile() {
    Ops_.clear();
    const int N = std::clamp(Compute_.FilterNumber, 0, tFilter::MaxLines);
    for (int i = 1; i <= N; ++i) {
        const tFilterLine& L = at(Compute_.Line, i);
        tComputeOp Op;
        Op.Line = &L;
        Op.Number = i;
        Op.Code = L.Int1;
        Op.t = L.Int2 == INT32_MIN ? -2 : L.Int2 - 1;
        for (int k = 1; k <= 12; ++k) {
            const int R = Compute_RoundToInt(Compute_ReadValue(L.ColN(k)));
            at(Op.c, k) = R == INT32_MIN ? -1 : R - 1;
        }
        // Col1's pattern is parsed into the interpreter's own selection; the
        // program-wide one (table/ColumnPattern.h) is left alone.
        Op.M = ParseColumnPattern(L.Col1, Selection_, Op.PatternActive);
        if (Op.PatternActive)
            for (int j = 1; j <= ColumnSelectionSize; ++j)
                if (at(Selection_, j) == 1) Op.Columns.push_back(j);
        for (int k = 1; k <= 6; ++k) at(Op.p, k) = Compute_ReadValue(L.ParN(k));
        Ops_.push_back(std::move(Op));
    }
    Line1Code_ = Ops_.empty() ? 0 : Ops_.front().Code;
}

tStatus TComputeInterpreter::StartRun(const std::string& FN) {
    FN_ = FN;
    H = State_.HeaderLines;
    Compile();
    for (const tComputeOp& Op : Ops_)
        if (!Compute_LineCodeBuilt(Op.Code, Op.Number)) return tStatusCode::NotAvailable;
    if (tStatus Bad = CheckOperations(); !Bad) {
        Host_.Fail(Bad);
        return Bad;
    }
    return {};
}

tStatus TComputeInterpreter::Compute_Single_File(TStringList& L1, const std::string& FN) {
    // 1. Start time, progress, the column selection.
    const auto Start = std::chrono::steady_clock::now();
    if (tStatus Bad = StartRun(FN); !Bad) return Bad;
    std::vector<std::string>& Lines = L1.Lines();
    Table_ = &Lines;
    Streaming_ = false;
    Materialized_ = true;
    OpStates_.clear();
    OpStates_.resize(Ops_.size() + 1);
    const int Count = isize(Lines);
    Host_.SetProgressMax(1, Count / 10);
    Host_.SetProgress(1, 0);
    ResultName.clear();

    // 2. The pre-pass of a whole-table operator on line 1 (replicate
    //    averaging, tag accumulation, t-test).
    Pass_ = Compute_MakeTablePass(Line1Code_);
    if (Pass_)
        if (tStatus S = Pass_->PrePass(*this, Lines); !S) return S;

    // 3. The line loop.
    for (K = 1; K <= Count; ++K) {
        std::string& Line = at(Lines, K - 1);
        SplitLineAt(Line, Fields, "\t");
        E = isize(Fields);
        if (K % 1000 == 0) Host_.SetProgress(1, K / 10);
        if (!Host_.GoOn()) return tStatusCode::Aborted;
        Source_ = Line;
        ComputeTableLine(Line);
    }

    // 4. The post-pass of the whole-table operator.
    if (Pass_)
        if (tStatus S = Pass_->PostPass(*this, Lines); !S) return S;

    // 5. The elapsed time.
    const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start);
    const double Seconds = static_cast<double>(Ms.count()) / 1000.0;  // whole milliseconds
    Host_.LogLine(FormatCellFixed(Seconds, 0, 3) + "s elapsed time.");
    Host_.LogLine("");
    return tStatusCode::Ok;
}

bool Compute_StreamsLines(const tFilter& Compute) {
    const int N = std::clamp(Compute.FilterNumber, 0, tFilter::MaxLines);
    for (int i = 1; i <= N; ++i) {
        const int Code = at(Compute.Line, i).Int1;
        if (i == 1 && Compute_IsFileEngineCode(Code)) return false;
        // Replicate averaging, tag accumulation and the t-test read the
        // whole table; multi-column averaging reads later lines.
        if (Code == 18 || Code == 19 || Code == 32 || Code == 41) return false;
    }
    return true;
}

bool Compute_LinesIndependent(const tFilter& Compute) {
    if (!Compute_StreamsLines(Compute)) return false;
    const int N = std::clamp(Compute.FilterNumber, 0, tFilter::MaxLines);
    for (int i = 1; i <= N; ++i) {
        const tFilterLine& L = at(Compute.Line, i);
        if (L.Int2 < 0) continue;  // a target below 0: never applied
        const int Code = L.Int1;
        // The numeric transforms, row statistics, centrings and cleaned
        // averages read the line's cells and the set-up only, and each sets
        // the result value it places. Everything else stays on the line by
        // line route: the date conversion logs its first unreadable date
        // once per run, some text operators read the line number or write
        // the Log, and an operator left without a transform places the
        // result value of the line before.
        const bool Independent = (IsPerColumnCode(Code) && Code != 34) || IsRowStatisticCode(Code) ||
                                 (Code >= 28 && Code <= 31) || Code == 15 || Code == 17 || Code == 27 || Code == 5 ||
                                 Code == 10;
        if (!Independent) return false;
    }
    return true;
}

tStatus TComputeInterpreter::BeginStream(const std::string& FN, int Count) {
    Start_ = std::chrono::steady_clock::now();
    if (tStatus Bad = StartRun(FN); !Bad) return Bad;
    BeginLines();
    Host_.SetProgressMax(1, Count / 10);
    Host_.SetProgress(1, 0);
    return tStatusCode::Ok;
}

void TComputeInterpreter::BeginWorkerStream(const std::string& FN) {
    FN_ = FN;
    H = State_.HeaderLines;
    Compile();
    BeginLines();
}

void TComputeInterpreter::BeginLines() {
    // No operator of a streaming table reads other lines: the table seen by
    // the operators is empty.
    NoLines_.clear();
    Table_ = &NoLines_;
    OpStates_.clear();
    OpStates_.resize(Ops_.size() + 1);
    ResultName.clear();
    Pass_.reset();
    Streaming_ = true;
}

void TComputeInterpreter::StartStreamedLine(std::string_view Line, int LineNumber) {
    K = LineNumber;
    SplitFieldViews(Line, Views_);
    E = isize(Views_);
    Materialized_ = false;
    PendingCount_ = 0;
    CellKnown_.assign(Views_.size(), 0);
    CellValues_.resize(Views_.size());
    Rewritten_.assign(Views_.size(), 0);
    AnyRewritten_ = false;
    if (Texts_.size() < Views_.size()) Texts_.resize(Views_.size());
    Source_ = Line;
}

void TComputeInterpreter::StreamLine(std::string& Line, int LineNumber) {
    StartStreamedLine(Line, LineNumber);
    ComputeTableLine(Line);
}

void TComputeInterpreter::StreamLineInto(std::string_view Line, int LineNumber, std::string& Out) {
    StartStreamedLine(Line, LineNumber);
    if (ApplyOperations())
        AppendResult(Line, Out);
    else
        Out += Line;
}

void TComputeInterpreter::EndStream() {
    const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start_);
    const double Seconds = static_cast<double>(Ms.count()) / 1000.0;  // whole milliseconds
    Host_.LogLine(FormatCellFixed(Seconds, 0, 3) + "s elapsed time.");
    Host_.LogLine("");
}

int TComputeInterpreter::OpsPerLine() const {
    int N = 0;
    for (const tComputeOp& Op : Ops_)
        if (Op.t >= -1) ++N;
    return N;
}

tStatus TComputeInterpreter::Compute_Stream_File(const std::string& FN, int Count,
                                                 const std::function<bool(std::string&)>& NextLine,
                                                 const std::function<bool(const std::string&)>& WriteLine) {
    if (tStatus Bad = BeginStream(FN, Count); !Bad) return Bad;
    std::string Line;
    for (int Number = 1; NextLine(Line); ++Number) {
        if (Number % 1000 == 0) Host_.SetProgress(1, Number / 10);
        if (!Host_.GoOn()) return tStatusCode::Aborted;
        StreamLine(Line, Number);
        if (!WriteLine(Line)) return tStatusCode::WriteError;
    }
    EndStream();
    return tStatusCode::Ok;
}

bool TComputeInterpreter::ApplyOperations() {
    bool Applied = false;
    for (const tComputeOp& Op : Ops_) {
        if (Op.t < -1) continue;  // a target below 0 skips the operation line
        ++State_.Lines;
        ResultText.clear();
        NoOperand = false;
        ApplyOperator(Op);
        if (ResultText != Compute_NoAction) Place(Op);
        Applied = true;
    }
    return Applied;
}

void TComputeInterpreter::AppendResult(std::string_view Line, std::string& Out) const {
    if (!Materialized_) {
        int Have = E;
        if (!AnyRewritten_) {
            Out += Line;  // the fields are unchanged
        } else {
            for (int i = 0; i < E; ++i) {
                if (i > 0) Out += '\t';
                Out += FieldText(i);
            }
        }
        // The appended results follow the line.
        for (int i = 0; i < PendingCount_; ++i) {
            if (Have++ > 0) Out += '\t';
            Out += at(Pending_, i);
        }
        return;
    }
    // The fields, TAB between them.
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        if (i > 0) Out += '\t';
        Out += Fields[i];
    }
}

void TComputeInterpreter::ComputeTableLine(std::string& Line) {
    if (!ApplyOperations()) return;  // the line is as it was
    if (!Materialized_ && !AnyRewritten_) {
        int Have = E;
        for (int i = 0; i < PendingCount_; ++i) {
            if (Have++ > 0) Line += '\t';
            Line += at(Pending_, i);
        }
        return;
    }
    Join_.clear();
    AppendResult(Line, Join_);
    if (Streaming_)
        Line.swap(Join_);  // both buffers are reused for the next line
    else
        Line = std::string(Join_);  // an exact-size copy; Join_ keeps its buffer for the next line
}

void TComputeInterpreter::EnsureFields() {
    if (Materialized_) return;
    Materialized_ = true;
    const std::size_t N = Views_.size() + ix(PendingCount_);
    if (Fields.size() > N) Fields.resize(N);
    for (std::size_t i = 0; i < N; ++i) {
        if (i < Views_.size() && Rewritten_[i]) {
            if (i >= Fields.size()) Fields.emplace_back();
            Fields[i].swap(Texts_[i]);  // Texts_ is made again for the next line
            continue;
        }
        const std::string_view F = i < Views_.size() ? Views_[i] : std::string_view(Pending_[i - Views_.size()]);
        if (i < Fields.size())
            Fields[i].assign(F);
        else
            Fields.emplace_back(F);
    }
}

void TComputeInterpreter::Compute_CollectOperands(const tComputeOp& Op) {
    if (Materialized_) {
        Compute_CollectOperandsOf(Op, Fields);
        return;
    }
    // The streamed line's views, then the results appended to it so far.
    TagText.clear();
    const int Have = E + PendingCount_;
    auto FieldAt = [&](int i) { return FieldText(i); };
    // A cell of the line as read is read once per line.
    auto Add = [&](int i) {
        double V = 0;
        if (Line1Code_ == 41 || i >= E)
            Compute_AddOperand(FieldAt(i));
        else if (CellNumber(i, V) && Operands.size() < kMaxOperands)
            Operands.push_back(V);
    };
    if (Op.PatternActive) {
        for (int j : Op.Columns) {
            if (j > Have) break;
            Add(j - 1);
        }
    } else {
        for (int k = 1; k <= 12; ++k) {
            const int C = at(Op.c, k);
            if (C >= 0 && C < Have) Add(C);
        }
    }
}

void TComputeInterpreter::Compute_CollectOperandsOf(const tComputeOp& Op, const std::vector<std::string>& From) {
    TagText.clear();
    const int Have = isize(From);
    if (Op.PatternActive) {
        for (int j : Op.Columns) {
            if (j > Have) break;
            Compute_AddOperand(at(From, j - 1));
        }
    } else {
        for (int k = 1; k <= 12; ++k) {
            const int C = at(Op.c, k);
            if (C >= 0 && C < Have) Compute_AddOperand(at(From, C));
        }
    }
}

void TComputeInterpreter::Compute_AddOperand(std::string_view Text) {
    if (Line1Code_ == 41) {
        TagText += Text;
        TagText += ',';
        return;
    }
    double V = 0;
    if (Compute_NumericValue(Text, V) && Operands.size() < kMaxOperands) Operands.push_back(V);
}

void TComputeInterpreter::ApplyOperator(const tComputeOp& Op) {
    const int Code = Op.Code;
    // The row statistics, the ratio of two columns and a transform of one
    // column (not a date) read cells only; every other operator works on
    // Fields.
    const bool ReadsCells =
        IsRowStatisticCode(Code) || Code == 27 || (IsPerColumnCode(Code) && !Op.PatternActive && Code != 34);
    // The centring reads its cells and rewrites them beside a streamed line.
    const bool Centring = Code >= 28 && Code <= 31;
    if (!Materialized_ && !ReadsCells && !Centring) EnsureFields();
    if (IsPerColumnCode(Code)) {
        PerColumn(Op);
        return;
    }
    if (IsRowStatisticCode(Code)) {
        RowStatistic(Op);
        return;
    }
    switch (Code) {
        case 28:
        case 29:
        case 30:
        case 31: Centre(Op); return;
        case 15: OutlierCleanedAverage(Op); return;
        case 17: ZeroCleanedAverage(Op); return;
        case 27: RatioOfColumns(Op); return;
        case 301:
        case 302:
        case 304: ImputeLine(Op); return;  // on line 1 these codes go to the whole-table engine
        case 18:
        case 41:
        case 32: WholeTableStep(Op); return;
        case 19: Compute_MultiColumnReplicates(*this, Op); return;
        case 5:
        case 10:
            // No operator text yields these codes, and they compute nothing.
            ResultText = Compute_NoAction;
            return;
        default:
            if (Compute_TextOperator(*this, Op)) return;
            if (!Compute_LineCodeBuilt(Code, Op.Number)) {
                // Not carried out yet (refused before the line loop).
                ResultText = Compute_NoAction;
                return;
            }
            NoTransform(Op);
            return;
    }
}

// Placement of the result text into the line.
void TComputeInterpreter::Place(const tComputeOp& Op) {
    if (!NoOperand) {
        if (PlacesFixed(Op.Code))
            AssignCellFixed(ResultText, ResultValue, 10, 3);
        else if (PlacesInteger(Op.Code))
            ResultText = FormatCellInt(ResultValue);
    }
    if (K == 1 && !ResultName.empty()) ResultText = ResultName;
    if (!Materialized_) {
        if (Op.t != -1) {
            EnsureFields();
        } else {
            if (PendingCount_ < isize(Pending_))
                at(Pending_, PendingCount_) = ResultText;
            else
                Pending_.push_back(ResultText);
            ++PendingCount_;
            return;
        }
    }
    if (Op.t == -1) {
        Fields.push_back(ResultText);
    } else if (Op.t >= 0 && Op.t <= E - 1) {
        std::string& F = at(Fields, Op.t);
        if (K == 1) {
            F += '_';
            F += ResultName;
        } else if (K > H) {
            F = RemoveTrailingChar(ResultText, ' ');
        }
    }
}

double TComputeInterpreter::FieldValue(int Index) {
    if (Index < 0 || Index >= E) return 0;
    double V = 0;
    CellNumber(Index, V);
    return V;
}

bool TComputeInterpreter::OperandPresent(int Index) {
    if (Index < 0 || Index > E - 1) return true;  // no such operand: it adds nothing
    double V = 0;
    return CellNumber(Index, V);
}

bool TComputeInterpreter::CellNumber(int Index, double& Value) {
    if (Materialized_ || Index >= E) return Compute_NumericValue(FieldText(Index), Value);
    // A cell of the line as read: its value is read once per line.
    signed char& Known = at(CellKnown_, Index);
    if (Known == 0) Known = Compute_NumericValue(FieldText(Index), at(CellValues_, Index)) ? 1 : -1;
    Value = at(CellValues_, Index);
    return Known > 0;
}

std::string& TComputeInterpreter::CellToRewrite(int Index) {
    if (Materialized_) return at(Fields, Index);
    // A cell of the line as read: its new text stands beside the line.
    at(Rewritten_, Index) = 1;
    at(CellKnown_, Index) = 0;
    AnyRewritten_ = true;
    return at(Texts_, Index);
}

int TComputeInterpreter::FieldCount() const { return Materialized_ ? isize(Fields) : E + PendingCount_; }

std::string_view TComputeInterpreter::FieldText(int Index) const {
    if (Materialized_) return at(Fields, Index);
    if (Index >= E) return at(Pending_, Index - E);
    return at(Rewritten_, Index) ? std::string_view(at(Texts_, Index)) : at(Views_, Index);
}

void TComputeInterpreter::SetNumber(double Value) {
    ResultValue = Value;
    // F(20, 3) trimmed of blanks is the number without padding.
    AssignCellFixed(ResultText, Value, 0, 3);
}

// ---------------------------------------------------- per-column transforms

void TComputeInterpreter::PerColumn(const tComputeOp& Op) {
    if (K >= 2 && K <= H) {  // further header lines: nothing computed or written
        ResultText = Compute_NoAction;
        return;
    }
    ResultName = PerColumnName(Op.Code);
    if (Op.PatternActive) {
        for (int J : Op.Columns) {
            if (J > E) break;
            ColumnTransform(Op, J);
            std::string& F = at(Fields, J - 1);
            if (K == 1) {
                F += '_';
                F += ResultName;
            } else {
                F = ResultText;
            }
        }
        ResultText = Compute_NoAction;
        return;
    }
    const int J = Op.c[1] + 1;
    if (J >= 1 && J <= E) {
        ColumnTransform(Op, J);
    } else if (Op.t >= 0 && Op.t <= E - 1) {
        // The line has no such cell: an existing target cell keeps its value.
        ResultText = Compute_NoAction;
    } else {
        // Nor a target cell: an appended result is empty (not the value of
        // an earlier line).
        ResultText.clear();
        NoOperand = true;
    }
}

void TComputeInterpreter::ColumnTransform(const tComputeOp& Op, int J) {
    ResultText.assign(FieldText(J - 1));
    double X = 0;
    const bool Present = CellNumber(J - 1, X);
    ResultValue = X;
    const double P1 = Op.p[1];
    if (Op.Code != 1 && Op.Code != 34 && K > std::max(H, 1)) {
        // A numeric transform of a missing cell (or with a missing operand)
        // is missing, as in R: NA + 1 is NA.
        bool Missing = !Present;
        if (Op.Code == 7) Missing = Missing || !OperandPresent(Op.c[2]);
        if (Op.Code == 25 || Op.Code == 26)
            for (int k = 2; k <= 12 && !Missing; ++k) Missing = !OperandPresent(at(Op.c, k));
        if (Missing) {
            ResultValue = kMissingValue;
            ResultText = "NA";
            return;
        }
    }
    switch (Op.Code) {
        case 1: ResultText = Op.Line->Par1; break;
        case 2: SetNumber(X + P1); break;
        case 3:
            if (P1 != 0) SetNumber(X * P1);
            break;
        case 40:
            if (P1 != 0) SetNumber(X / P1);
            break;
        case 7: {
            const double Y = FieldValue(Op.c[2]);
            SetNumber(Y != 0 ? X / Y : 0.0);
            break;
        }
        case 8:
            if (X != 0) SetNumber(1.0 / X);
            break;
        case 9: SetNumber(-X); break;
        case 11: SetNumber(X > 0 ? std::log(X) / std::log(2.0) : 0.0); break;
        case 35: SetNumber(Num_Exp2(X)); break;
        case 36:
            // log2(10^x) = x * log2(10), in double precision (no overflow of 10^x).
            SetNumber(X * (std::log(10.0) / std::log(2.0)));
            break;
        case 16: SetNumber(std::fabs(X)); break;
        case 20:
            ResultValue = X > 1e-7 ? 1.0 : (X < -1e-7 ? -1.0 : 0.0);
            ResultText = FormatCellInt(ResultValue);
            break;
        case 25:
        case 26: {
            double V = X;
            for (int k = 2; k <= 12; ++k) {
                const int C = at(Op.c, k);
                if (C < 0 || C > E - 1) continue;
                V += (Op.Code == 25 ? 1.0 : -1.0) * FieldValue(C);
            }
            SetNumber(V);
            break;
        }
        case 37:
            ResultValue = std::nearbyint(X);  // halves to the even neighbour
            ResultText = FormatCellInt(ResultValue);
            break;
        case 38:
            ResultValue = std::ceil(X);
            ResultText = FormatCellInt(ResultValue);
            break;
        case 39:
            ResultValue = std::floor(X);
            ResultText = FormatCellInt(ResultValue);
            break;
        case 34: DateToNumber(Op, J); break;
        default: break;
    }
    ResultText = std::string(Trim(ResultText, " "));
}

void TComputeInterpreter::DateToNumber(const tComputeOp& Op, int J) {
    // Data lines only (line 1 carries the names), and only non-empty cells.
    if (K <= std::max(H, 1) || ResultText.empty()) return;
    std::string DateText;
    std::int64_t Days = 0;
    if (!Compute_DateToDays(ResultText, Op.Line->Par1, DateText, Days)) {
        if (!State_.DateErrorReported) {
            State_.DateErrorReported = true;
            Host_.LogLine("Date-string to number: \"" + ResultText + "\" (line " + std::to_string(K) + " of " + FN_ +
                          ") is not a date" +
                          (Op.Line->Par1.empty() ? "" : " in the layout \"" + Op.Line->Par1 + "\"") +
                          "; such cells give an empty result (reported once per run).");
        }
        ResultText.clear();
        return;
    }
    if (!Op.PatternActive) at(Fields, J - 1) = DateText;
    ResultValue = static_cast<double>(Days);
    ResultText = FormatCellInt(ResultValue);
}

// ------------------------------------------------------------ row statistics

void TComputeInterpreter::RowStatistic(const tComputeOp& Op) {
    Operands.clear();
    Compute_CollectOperands(Op);
    ResultValue = 0;
    const std::size_t N = Operands.size();
    const double Dn = static_cast<double>(N);
    // A statistic of a row without the values it needs is missing (written
    // "NA" by the placement), as R's mean, sd, min and median of no value;
    // a sum of no value is 0, as R's sum.
    switch (Op.Code) {
        case 4: {
            double S = 0;
            for (double X : Operands) S += X;
            ResultValue = S;
            ResultName = "Sum";
            break;
        }
        case 6: {
            double P = 1;
            for (double X : Operands) P *= X;
            ResultValue = N == 0 ? 0.0 : P;
            ResultName = "Product";
            break;
        }
        case 12: {
            double S = 0;
            for (double X : Operands) S += X;
            ResultValue = N == 0 ? kMissingValue : S / Dn;
            ResultName = "Mean";
            break;
        }
        case 13: {
            double S = 0;
            for (double X : Operands) S += X * X;
            ResultValue = N == 0 ? kMissingValue : std::sqrt(S / Dn);
            ResultName = "Squared-Mean";
            break;
        }
        case 14: {
            double Mean = 0, SD = 0;
            MeanAndSD(Operands, Mean, SD);
            ResultValue = SD;
            ResultName = "SDev";
            break;
        }
        case 22: {
            ResultValue = N == 0 ? kMissingValue : *std::min_element(Operands.begin(), Operands.end());
            ResultName = "Min";
            break;
        }
        case 23: {
            ResultValue = N == 0 ? kMissingValue : *std::max_element(Operands.begin(), Operands.end());
            ResultName = "Max";
            break;
        }
        case 24: {
            // The median in single precision: an operand beyond its range is missing.
            Singles_.assign(1, 0.0f);
            for (std::size_t i = 0; i < N; ++i)
                if (const float X = ToFloatOrMissing(Operands[i]); !IsMissingValue(X)) Singles_.push_back(X);
            pSingleArray A = Singles_.data();
            ResultValue = isize(Singles_) > 1 ? Stat_Median(A, isize(Singles_) - 1) : kMissingValue;
            ResultName = "Median";
            break;
        }
        case 33: {
            double S = 0;
            int M = 0;
            for (double X : Operands)
                if (X > 0) {
                    S += std::log(X);
                    ++M;
                }
            ResultValue = M == 0 ? kMissingValue : std::exp(S / M);
            ResultName = "Geo-Mean";
            break;
        }
        default: break;
    }
}

void TComputeInterpreter::Centre(const tComputeOp& Op) {
    Operands.clear();
    // With a pattern the numeric cells are read once: the operands are the
    // pattern's numeric cells (the line's current fields), the cells
    // rewritten are those of them within the field count E.
    const bool OneReading = Op.PatternActive && Line1Code_ != 41;
    Numeric_.clear();
    if (OneReading) {
        TagText.clear();
        const int Have = FieldCount();
        for (int J : Op.Columns) {
            if (J > Have) break;
            double X = 0;
            if (!CellNumber(J - 1, X) || !IsSingleValue(X)) continue;
            if (Operands.size() < kMaxOperands) Operands.push_back(X);
            if (J <= E) Numeric_.emplace_back(J, X);
        }
    } else {
        Compute_CollectOperands(Op);
        std::erase_if(Operands, [](double X) { return !IsSingleValue(X); });
    }
    const int N = isize(Operands);
    Singles_.assign(ix(N) + 1, 0.0f);
    for (int i = 0; i < N; ++i) at(Singles_, i + 1) = static_cast<float>(at(Operands, i));
    pSingleArray A = Singles_.data();
    const bool ByMean = Op.Code == 28 || Op.Code == 31;
    const double Centre = ByMean ? Stat_Mean(A, N) : Stat_Median(A, N);
    const bool Subtract = Op.Code == 28 || Op.Code == 29;
    auto Rewrite = [&](int J, double X) {
        const double V = Subtract ? X - Centre : (Centre > 0 ? X / Centre : X);
        AssignCellFixed(CellToRewrite(J - 1), V, 0, 3);
    };
    if (OneReading) {
        for (const auto& [J, X] : Numeric_) Rewrite(J, X);
    } else if (Op.PatternActive) {
        for (int J : Op.Columns) {
            if (J > E) break;
            double X = 0;
            if (CellNumber(J - 1, X) && IsSingleValue(X)) Rewrite(J, X);
        }
    }
    ResultText = Compute_NoAction;
}

// Outputs of the operators that place several fields: the names on line 1,
// the values on every other line; appended with target 0, otherwise into the
// fields from the target on that the line has.
void TComputeInterpreter::PutOutputs(const tComputeOp& Op, const std::vector<std::string>& Names,
                                     const std::vector<std::string>& Values) {
    const std::vector<std::string>& Texts = K == 1 ? Names : Values;
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        if (Op.t == -1) {
            Fields.push_back(Texts[i]);
        } else {
            const int Index = Op.t + static_cast<int>(i);
            if (Index >= 0 && Index <= E - 1) at(Fields, Index) = Texts[i];
        }
    }
    ResultText = Compute_NoAction;
}

void TComputeInterpreter::OutlierCleanedAverage(const tComputeOp& Op) {
    Operands.clear();
    Compute_CollectOperands(Op);
    ResultName = "Outlier-Cleaned-Average";
    std::vector<double> V = Operands;
    int R = 0;
    std::string Removed;
    double Mean = 0, SD = 0;
    MeanAndSD(V, Mean, SD);
    if (V.size() >= 4) {
        const double K0 = static_cast<double>(V.size());
        const double P1 = Op.p[1];
        const double P2 = Op.p[2] == 0 ? 25.0 : Op.p[2];
        const double P3 = Op.p[3] == 0 ? 1.0 : Op.p[3];
        while (!V.empty()) {
            if (static_cast<double>(R) / K0 * 100.0 > P2) break;
            std::size_t Far = 0;
            double Dist = std::fabs(Mean - V[0]);
            for (std::size_t i = 1; i < V.size(); ++i)
                if (std::fabs(Mean - V[i]) > Dist) {
                    Dist = std::fabs(Mean - V[i]);
                    Far = i;
                }
            if (!(Dist > std::fabs(Mean + P1 * SD))) break;
            Removed += std::to_string(Far) + "," + FormatCellGeneral(V[Far]) + ";";
            ++R;
            V.erase(V.begin() + static_cast<std::ptrdiff_t>(Far));
            const double OldSD = SD;
            MeanAndSD(V, Mean, SD);
            if (!(SD > 0)) break;  // no spread left (one value left: no SD)
            if (P3 >= OldSD / SD) continue;
            R = -R;
            Removed += "rep";
            break;
        }
    }
    PutOutputs(Op, {"Average", "SDev", "# of removed Cols", "Removed Cols"},
               {FormatCellFixed(Mean, 10, 2), FormatCellFixed(SD, 10, 2), std::to_string(R),
                Removed.empty() ? std::string("--") : Removed});
}

void TComputeInterpreter::ZeroCleanedAverage(const tComputeOp& Op) {
    Operands.clear();
    Compute_CollectOperands(Op);
    ResultName = "\"0\"-Cleaned-Average";
    std::vector<double> V;
    V.reserve(Operands.size());
    for (double X : Operands) V.push_back(X);  // zero values count like any other
    double Mean = 0, SD = 0;
    MeanAndSD(V, Mean, SD);
    PutOutputs(Op, {"Average", "SDev"}, {FormatCellFixed(Mean, 10, 2), FormatCellFixed(SD, 10, 2)});
}

void TComputeInterpreter::RatioOfColumns(const tComputeOp& Op) {
    const double X = FieldValue(Op.c[1]);
    const double Y = FieldValue(Op.c[2]);
    // A missing operand makes the ratio missing; a zero divisor keeps its 0.
    const bool Missing = !OperandPresent(Op.c[1]) || !OperandPresent(Op.c[2]);
    ResultValue = Missing ? kMissingValue : (Y != 0 ? X / Y : 0.0);
    ResultName = "Ratio";
}

// The missing cells (texts and empty cells) among the pattern's columns of
// the line: a fixed value (301), the mean of the pattern's numeric cells
// (302) or one of them drawn at random (304), written as F(12, 3) trimmed.
void TComputeInterpreter::ImputeLine(const tComputeOp& Op) {
    ResultName = "Impute";
    ResultText = Compute_NoAction;
    if (!Op.PatternActive || K <= H) return;
    Singles_.assign(1, 0.0f);
    for (int J : Op.Columns) {
        if (J > E) break;
        double X = 0;
        if (Compute_NumericValue(at(Fields, J - 1), X) && IsSingleValue(X)) Singles_.push_back(static_cast<float>(X));
    }
    const int N = isize(Singles_) - 1;
    double Value = 0;
    if (Op.Code == 301) {
        Value = Op.p[1];
    } else if (Op.Code == 302) {
        pSingleArray A = Singles_.data();
        Value = Stat_Mean(A, N);
    }
    for (int J : Op.Columns) {
        if (J > E) break;
        std::string& F = at(Fields, J - 1);
        double X = 0;
        if (Compute_NumericValue(F, X) && IsSingleValue(X)) continue;
        if (Op.Code == 304) Value = N > 0 ? at(Singles_, 1 + RandomInt(N)) : 0.0;
        AssignCellFixed(F, Value, 0, 3);
    }
}

void TComputeInterpreter::NoTransform(const tComputeOp& Op) {
    ResultName = "Notransform";
    if (Op.t >= 0 && Op.t <= E - 1)
        ResultText = at(Fields, Op.t);
    else
        ResultText.clear();
}

// ------------------------------------------------- whole-table operators

// Replicate averaging, tag accumulation and the t-test act through the pass
// of operation line 1; on any other operation line they change nothing.
void TComputeInterpreter::WholeTableStep(const tComputeOp& Op) {
    ResultText = Compute_NoAction;
    if (Op.Number == 1 && Pass_) Pass_->PerLine(*this, Op);
}

std::unique_ptr<tComputeOpState>& TComputeInterpreter::OpState(int Number) { return at(OpStates_, Number); }

tStatus TComputeInterpreter::CheckOperations() const {
    for (const tComputeOp& Op : Ops_) {
        // The pass of line 1 runs whatever its target.
        if (Op.Number == 1)
            if (tStatus S = Compute_CheckTablePass(Op); !S) return S;
        if (Op.t < -1) continue;  // never applied
        if (tStatus S = Compute_CheckTextOperation(Op); !S) return S;
    }
    return tStatus::Done();
}

std::unique_ptr<tComputeTablePass> Compute_MakeTablePass(int Line1Code) {
    switch (Line1Code) {
        case 18:
        case 41: return Compute_MakeReplicatePass(Line1Code);
        case 32: return Compute_MakeTTestPass();
        default: return nullptr;
    }
}

tStatus Compute_CheckTablePass(const tComputeOp& Op) {
    switch (Op.Code) {
        case 18:
        case 41: return Compute_CheckReplicatePass(Op);
        case 32: return Compute_CheckTTestPass(Op);
        default: return tStatus::Done();
    }
}

}  // namespace lw
