// The row filter engine. A filter line names a column, an operator code and
// up to six parameters; a data line matches when all filter lines match it
// ("And") or at least one does ("Or"). With "pass" the matching lines are
// kept, with "remove" the others. A file is filtered in one streaming pass
// from disk (RowFilter_StreamFile), or a table in memory is evaluated line by
// line for the match-all mode (RowFilter_EvaluateLines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "table/EngineHost.h"
#include "table/SettingsFiles.h"
#include "table/StreamWorkers.h"
#include "toolkit/core/StringList.h"

namespace lw {

// ---------------------------------------------------------------- operators

// The 24 entries of the operator list, headings and separators included.
const std::vector<std::string>& RowFilter_OperatorList();

// The operator code of a condition text: the first of the known texts that
// Condition begins with (case-sensitive) gives the code; none gives 0.
int RowFilter_OperatorCode(std::string_view Condition);

// The condition text shown for a code; empty for a code without a text (0, 400,
// and every unknown code).
std::string RowFilter_ConditionText(int Code);

// The row filter choices that live in the page's controls, not in the set-up.
struct tRowFilterChoice {
    bool Remove = false;  // "remove" (else "pass")
    bool OrMode = false;  // "Or" (else "And")
};

// ------------------------------------------------------------------- engine

// What one thread's verdicts work in: the field views of a line, the numbers
// of the all-column operators and a lower-cased field. The engine itself is
// only read, so threads that each have their own scratch may judge lines of
// one engine at the same time.
struct tRowFilterScratch {
    std::vector<std::string_view> Fields;
    std::vector<double> Values;
    std::string Lower;
};

// The filter lines of a RowFilter set-up, prepared for evaluating many data
// lines: parameters read once, the text list held as a hash set.
class tRowFilterEngine {
public:
    // Takes lines 1..FilterNumber of Setup; OrMode chooses "Or" (else "And").
    void Prepare(const tFilter& Setup, bool OrMode);

    // The text list of operator 400: entries are lower-cased, empty ones dropped.
    void SetTextList(const std::vector<std::string>& Entries);

    // True when a filter line applies the Bonferroni factor (the run then needs
    // the number of data lines of the file before it filters).
    bool NeedsTotalLines() const;

    // How many leading fields of a data line the filter lines read (SIZE_MAX for
    // the all-column operators): splitting can stop there.
    std::size_t FieldsNeeded() const { return fieldsNeeded_; }

    // The verdict for one data line whose fields are SL; TotLines is the number
    // of data lines of the file (the t-test's Bonferroni factor). These two and
    // the LineVerdict with Fields use scratch of the engine: one thread only.
    bool SingleLine(const std::vector<std::string_view>& SL, std::int64_t TotLines) const;
    bool SingleLine(const std::vector<std::string>& SL, std::int64_t TotLines) const;

    // The verdict for the data line Line: it is split only as far as the
    // filter lines need, into Fields (scratch kept by the caller).
    bool LineVerdict(std::string_view Line, std::vector<std::string_view>& Fields, std::int64_t TotLines) const;
    // The same with the caller's scratch: safe on several threads at once.
    bool LineVerdict(std::string_view Line, tRowFilterScratch& Scratch, std::int64_t TotLines) const;

    int LineCount() const { return static_cast<int>(lines_.size()); }

    // The columns (1-based) the filter lines read, ascending, each once: their
    // own column and the two that codes 6 and 7 name by parameters.
    std::vector<int> ColumnsRead() const;

private:
    struct tLine {
        int Code = 0;
        int Column = 0;
        double P[6] = {0, 0, 0, 0, 0, 0};
        std::string Par1;         // as stored: the text operators compare with it
        bool Bonferroni = false;  // Param4 is "b" or "B"
        std::size_t ColA = 0;     // codes 6 and 7: the two columns named by Param1, Param2
        std::size_t ColB = 0;     // (0 when not a valid column number)
        std::size_t Need = 0;     // the leading fields it reads (SIZE_MAX: all)
    };
    bool LineMatches(const tLine& L, const std::vector<std::string_view>& SL, tRowFilterScratch& S,
                     std::int64_t TotLines) const;
    bool NumberMatches(const tLine& L, const std::vector<std::string_view>& SL) const;
    bool ValuesMatch(const tLine& L, const std::vector<std::string_view>& SL, tRowFilterScratch& S,
                     std::int64_t TotLines) const;
    static bool GatherValues(std::string_view Line, std::size_t First, std::vector<double>& Values);
    static bool JudgeValues(const tLine& L, const std::vector<double>& Values, std::int64_t TotLines);
    bool TextMatches(const tLine& L, std::string_view Field, std::string& Lower) const;

    std::vector<tLine> lines_;
    bool orMode_ = false;
    std::size_t fieldsNeeded_ = 0;
    std::unordered_set<std::string> textList_;
    mutable tRowFilterScratch scratch_;  // of the one-thread calls
};

// Reads the text list of operator 400 (one entry per line). ReadError naming
// the file when it cannot be read.
tStatus RowFilter_LoadTextList(const std::string& FileName, std::vector<std::string>& Entries);

// Counts the data lines of a file as the streaming run sees them: non-empty
// lines (CR bytes dropped) after the first HeaderLines of them. ReadError
// naming the file when it cannot be read.
tStatus RowFilter_CountDataLines(const std::string& FileName, int HeaderLines, std::int64_t& Count,
                                 const tStreamWorkers& Workers = {});

// What one streamed file gave: Ok, Aborted, ReadError or WriteError (with the
// text naming the file), and the counts.
struct tRowFilterFileResult {
    tStatus Status;
    std::int64_t LinesCounted = 0;      // non-empty lines read, header lines included
    std::int64_t LinesWritten = 0;      // lines written, header lines included
    std::int64_t DataLinesWritten = 0;  // data lines written
    // The widest line's field count, counted only up to the last column the
    // filter reads (a wider line stops the count there).
    int Widest = 0;
    std::int64_t UnpairedQuotes = 0;  // lines whose double quotes do not pair up
    double Seconds = 0;
};

// Streams InFile into OutFile: CR bytes dropped, empty lines skipped, the first
// HeaderLines lines copied, every other line written when it matches (Remove
// false) or when it does not (Remove true); lines end with CR LF. After every
// 100,000th counted line the status text shows the lines counted and written
// ("100000, 99817"); Host's GoOn is asked at every header line and every
// chunk of data lines, and a stop ends the file (Aborted). The output is written to a temporary file and put in place only
// when complete: after a read error, a write error or an abort the old
// OutFile (if any) stays. The data lines are judged in chunks on worker
// threads (Workers); the result is the same whatever their number, and the
// host is called on the calling thread only.
tRowFilterFileResult RowFilter_StreamFile(const tRowFilterEngine& Engine, const std::string& InFile,
                                          const std::string& OutFile, int HeaderLines, bool Remove,
                                          std::int64_t TotLines, tEngineHost& Host, const tStreamWorkers& Workers = {});

// The match-all evaluation of a table in memory: for every line of L1 after
// the first HeaderLines, Selected[index] becomes 1 when the line is selected
// (it matches under "pass", it does not under "remove"), else 0; header
// entries are 0. Every evaluated line adds 1 to Lines; every 1,000th data line
// moves bar 1 to its index div 10. Host's GoOn is asked before each line; a
// stop ends the evaluation (the caller asks Host.Stopped()). Returns the
// number of matching lines.
std::int64_t RowFilter_EvaluateLines(const tRowFilterEngine& Engine, const TStringList& L1, int HeaderLines,
                                     bool Remove, std::vector<char>& Selected, int& Lines, tEngineHost& Host);

// The Log line of a streamed file.
std::string RowFilter_LogLine(const std::string& FileName, const tRowFilterFileResult& R);

}  // namespace lw
