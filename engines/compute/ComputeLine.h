// The per-line interpreter of the Compute page (Compute_Single_File): every
// operation line of the set-up is applied to every line of one table held in
// a string list, which is changed in place. Each table line is split once,
// its fields are computed in place and the line is joined once.
//
// This unit carries the interpreter's frame (operation lines, operand
// collection, result formatting and placement, the log) and the numeric
// operators: the per-column transforms, the row statistics, the centring and
// normalisation, the outlier-cleaned and the zero-cleaned average and the
// date conversion. The text, conditional and coordinate operators
// (ComputeTextOps.h), the replicate operators (ComputeReplicates.h) and the
// t-test (ComputeTTest.h) are units of their own.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/compute/ComputeOps.h"
#include "table/ColumnPattern.h"
#include "table/EngineHost.h"

namespace lw {

class TStringList;
struct tFilter;
struct tFilterLine;

// State that lasts over one run of several files.
struct tComputeRunState {
    int HeaderLines = 0;             // H: header lines of every table
    int Lines = 0;                   // operation lines applied to table lines
    bool DateErrorReported = false;  // an unreadable date is reported once per run
};

// The marker result text of an operator that has placed its output itself
// (or has none): the placement step leaves the line alone.
inline constexpr const char* Compute_NoAction = "##noaction##";

// One operation line as the interpreter applies it. Everything here follows
// from the line's texts alone, so it is derived once per file.
struct tComputeOp {
    const tFilterLine* Line = nullptr;
    int Number = 0;              // operation line number, 1-based
    int Code = 0;                // operator code (Int1)
    int t = -1;                  // target field index; -1 appends a new field
    std::array<int, 13> c{};     // c[1]..c[12]: field indexes of Col1..Col12 (-1: none)
    std::array<double, 7> p{};   // p[1]..p[6]: Par1..Par6 read as numbers
    bool PatternActive = false;  // Col1 holds a column pattern
    int M = 0;                   // the pattern's lowest column (0 for none)
    std::vector<int> Columns;    // the pattern's columns (1-based), ascending
};

class TComputeInterpreter;

// A whole-table operator of operation line 1 (replicate averaging, tag
// accumulation, the per-line t-test): a pass over the table before the line
// loop, a step per table line and a pass after the loop.
class tComputeTablePass {
public:
    virtual ~tComputeTablePass() = default;
    // Before the line loop. Any status but Ok ends the interpreter with it
    // (the pass has reported why); the table is then unchanged.
    virtual tStatus PrePass(TComputeInterpreter& I, std::vector<std::string>& Lines) = 0;
    // The operator's step on the current table line (operation line 1 only).
    virtual void PerLine(TComputeInterpreter& I, const tComputeOp& Op) = 0;
    // After the line loop; any status but Ok: the table is not to be written.
    virtual tStatus PostPass(TComputeInterpreter& I, std::vector<std::string>& Lines) = 0;
};

// Work state of one operation line kept over one table (for operators that
// look beyond the current table line).
class tComputeOpState {
public:
    virtual ~tComputeOpState() = default;
};

class TComputeInterpreter {
public:
    TComputeInterpreter(const tFilter& Compute, tComputeRunState& State, tEngineHost& Host);

    // Applies every operation line to every line of L1 (FN: the source file's
    // full name). Ok, or Aborted (L1 then partly computed: not to be
    // written), or NotAvailable when an operation line carries a code the
    // interpreter does not carry out yet (L1 untouched), or BadInput for a
    // set-up that cannot be computed (reported; L1 untouched), or WriteError
    // when the t-test's criterion files cannot be written (reported; L1 not
    // to be written).
    tStatus Compute_Single_File(TStringList& L1, const std::string& FN);

    // The same for a table that streams: NextLine gives each line in turn
    // (false at the end), WriteLine takes each computed line (false stops the
    // file: WriteError); Count is the table's line count, for the progress.
    // Only for operation tables that Compute_StreamsLines accepts. Aborted
    // leaves the lines written so far; the caller then writes nothing.
    tStatus Compute_Stream_File(const std::string& FN, int Count, const std::function<bool(std::string&)>& NextLine,
                                const std::function<bool(const std::string&)>& WriteLine);

    // The same route in steps, for a caller that reads and writes the lines
    // itself: BeginStream refuses a set-up as Compute_Stream_File does and
    // sets the line bar; StreamLine computes one line in place (LineNumber
    // counts from 1); EndStream logs the elapsed time.
    tStatus BeginStream(const std::string& FN, int Count);
    void StreamLine(std::string& Line, int LineNumber);
    // A line worker's step: the line is read where it stands (not copied)
    // and its result appended to Out.
    void StreamLineInto(std::string_view Line, int LineNumber, std::string& Out);
    void EndStream();
    // An interpreter of a line worker: streams lines as after BeginStream,
    // but reports nothing and moves no bar (the calling thread's interpreter
    // has checked the set-up and does the reporting). Its State is its own.
    void BeginWorkerStream(const std::string& FN);
    // The operation lines applied to each table line (what every line adds
    // to the run state's Lines).
    int OpsPerLine() const;

    // Operand collection of the current table line: the numeric cells of the
    // pattern's columns, or of Col1..Col12 (a column named twice counts
    // twice), against the line's current number of fields.
    void Compute_CollectOperands(const tComputeOp& Op);
    // The same from the fields of another line.
    void Compute_CollectOperandsOf(const tComputeOp& Op, const std::vector<std::string>& From);
    void Compute_AddOperand(std::string_view Text);

    // The operation lines of the table (Op(1) is line 1), the source file's
    // full name, the host, the table's lines and the current table line as
    // it was before its first operation line.
    const std::vector<tComputeOp>& Ops() const { return Ops_; }
    const std::string& FileName() const { return FN_; }
    tEngineHost& Host() { return Host_; }
    std::vector<std::string>& TableLines() { return *Table_; }
    std::string_view SourceLine() const { return Source_; }
    // The work state of operation line Number (1-based), empty at the start
    // of every table.
    std::unique_ptr<tComputeOpState>& OpState(int Number);

    // ---- State of the current table line (for the operators) ----
    std::vector<std::string> Fields;  // the line's fields (operators may append)
    int E = 0;                        // field count when the line was split
    int K = 0;                        // line number, 1-based
    int H = 0;                        // header-line count
    std::vector<double> Operands;     // the collected operands
    std::string TagText;              // tag text of tag accumulation
    double ResultValue = 0;           // carried over between operation lines
    std::string ResultText;           // cleared before each operation line
    std::string ResultName;           // carried over within a file
    bool NoOperand = false;           // the operator found no cell: empty result

private:
    void Compile();
    // What every run does first: takes the file name and header lines,
    // compiles the operation lines and refuses a set-up that cannot run.
    tStatus StartRun(const std::string& FN);
    // Every operation line on the current table line (K, Fields split from
    // Line); Line is joined again when any of them applied.
    void ComputeTableLine(std::string& Line);
    // Every operation line on the current line's fields; false when none
    // applied (the line stays as it was).
    bool ApplyOperations();
    // The computed line after ApplyOperations (Line: the line as read)
    // appended to Out.
    void AppendResult(std::string_view Line, std::string& Out) const;
    // The streamed route's state at the start of a table.
    void BeginLines();
    void ApplyOperator(const tComputeOp& Op);
    void Place(const tComputeOp& Op);
    void PerColumn(const tComputeOp& Op);
    void ColumnTransform(const tComputeOp& Op, int J);
    void DateToNumber(const tComputeOp& Op, int J);
    void RowStatistic(const tComputeOp& Op);
    void Centre(const tComputeOp& Op);
    void OutlierCleanedAverage(const tComputeOp& Op);
    void ZeroCleanedAverage(const tComputeOp& Op);
    void RatioOfColumns(const tComputeOp& Op);
    void ImputeLine(const tComputeOp& Op);
    void NoTransform(const tComputeOp& Op);
    void WholeTableStep(const tComputeOp& Op);
    // Set-ups that cannot be computed (BadInput, with the reason).
    tStatus CheckOperations() const;
    void PutOutputs(const tComputeOp& Op, const std::vector<std::string>& Names,
                    const std::vector<std::string>& Values);
    void SetNumber(double Value);
    double FieldValue(int Index);
    // The number of field Index (0-based, within the fields the line has
    // now): false when the cell is not numeric (Value 0).
    bool CellNumber(int Index, double& Value);
    // True when the cell of column Index is a number or the line has no such
    // column (an operand that adds nothing).
    bool OperandPresent(int Index);
    // The fields the line has now.
    int FieldCount() const;
    // The text of cell Index (< E) to be rewritten in place.
    std::string& CellToRewrite(int Index);
    // A streamed line split into its views, nothing computed yet.
    void StartStreamedLine(std::string_view Line, int LineNumber);
    // Field Index (0-based, within the fields the line has now) as text;
    // while Fields is not made, the streamed line's view, rewritten cell or
    // appended result.
    std::string_view FieldText(int Index) const;
    // A streamed line is split into views of its fields; Fields is made from
    // them (and the results appended so far) only when an operator needs the
    // fields as texts. A line whose operators only read cells and append
    // results is never copied field by field.
    void EnsureFields();

    const tFilter& Compute_;
    tComputeRunState& State_;
    tEngineHost& Host_;
    std::vector<tComputeOp> Ops_;
    std::unique_ptr<tComputeTablePass> Pass_;                 // the whole-table operator of line 1
    std::vector<std::unique_ptr<tComputeOpState>> OpStates_;  // by operation line
    std::vector<std::string>* Table_ = nullptr;
    std::vector<std::string> NoLines_;  // the table of a streamed file: no line is held
    std::string_view Source_;
    int Line1Code_ = 0;
    std::string FN_;
    std::string Join_;
    bool Streaming_ = false;               // lines stream: fields are made on demand
    bool Materialized_ = true;             // Fields holds the current line's fields
    std::vector<std::string_view> Views_;  // the streamed line's fields
    // The values of the streamed line's cells read so far (valid while
    // Fields is not made): 0 not read, 1 a number, -1 not a number.
    std::vector<signed char> CellKnown_;
    std::vector<double> CellValues_;
    // Cells of the streamed line rewritten in place while Fields is not
    // made: their texts (by field), the flags of those that are.
    std::vector<std::string> Texts_;
    std::vector<char> Rewritten_;
    bool AnyRewritten_ = false;
    std::vector<std::string> Pending_;  // results appended while Fields is not made
    int PendingCount_ = 0;
    std::vector<float> Singles_;
    std::vector<std::pair<int, double>> Numeric_;  // centring: numeric cells and their values
    std::chrono::steady_clock::time_point Start_;  // of the streamed route, for the elapsed time
    tColumnSelection Selection_{};                 // the column pattern being compiled
};

// The pass of the whole-table operator whose code stands on operation line 1
// (nullptr for codes without one), and the check of its set-up.
std::unique_ptr<tComputeTablePass> Compute_MakeTablePass(int Line1Code);
tStatus Compute_CheckTablePass(const tComputeOp& Op);

// True when every operation line of Compute works on its table line alone
// (no whole-file engine, no whole-table operator such as replicate averaging,
// tag accumulation or the t-test), so that a table can stream line by line
// through a fixed amount of memory. The operator codes must be set.
bool Compute_StreamsLines(const tFilter& Compute);

// True when, beyond streaming, each table line's result depends only on that
// line and on the set-up (no operator reads the line's number beyond telling
// the first line and the header lines apart, writes the Log or keeps
// anything from one line to the next), so that the lines after the header
// lines may be computed on several threads, each with an interpreter of its
// own, and give the same result. The operator codes must be set.
bool Compute_LinesIndependent(const tFilter& Compute);

// One call of the interpreter on one table.
tStatus Compute_Single_File(TStringList& L1, const std::string& FN, const tFilter& Compute, tComputeRunState& State,
                            tEngineHost& Host);

// Date text to day number (whole days from 30 December 1899). With a Layout
// (such as "dd.mm.yy" or "mm/dd/yyyy": its ".", "/" or "-" is the separator,
// the order of "dd" and "mm" the order of the parts) the cell's three parts
// are put into day.month.year order first; DateText receives that text (the
// unchanged cell without a Layout, which is then read as yyyy-mm-dd, the
// program's short date form, or as day.month.year). Two-digit years 00..49
// are 2000..2049, 50..99 are 1950..1999. False when the text is no valid date.
bool Compute_DateToDays(const std::string& Cell, const std::string& Layout, std::string& DateText, std::int64_t& Days);

}  // namespace lw
