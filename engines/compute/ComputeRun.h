// The Compute run: the operation table applied to every selected file, one
// result table written per file. Operation line 1 chooses, per file, a
// whole-file engine (imputation, multiclass t-test, single-factor ANOVA,
// significance analysis, tagged text to columns) or the per-line interpreter.
// Results go through the atomic writer: a source is replaced only by a
// complete result, and a file that cannot be read or written is reported and
// the run goes on with the next one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engines/compute/ComputeLine.h"
#include "engines/compute/ComputeOps.h"
#include "toolkit/core/Files.h"

namespace lw {

class TStringList;
struct tFilter;
struct tFilterLine;

// What a whole-file engine is given: the table (changed in place), the source
// file's full name, the code and texts of operation line 1 and the header-line
// count.
struct tComputeEngineCall {
    TStringList& Table;
    const std::string& FileName;
    int Code;
    const tFilterLine& Line;
    int HeaderLines;
    tEngineHost& Host;
};
// Ok when the table is ready to be written; any other status writes nothing
// (the engine has reported why).
//
// An engine is given the whole table as text lines. An engine that needs only
// the numbers of the table (imputation, SAM, ANOVA) can be given them instead
// by a later entry beside this one (a matrix of doubles read in one streaming
// pass, the key and text columns kept apart), so that it holds 8 bytes a cell
// and not the file's text; the text-table call stays as it is.
using tComputeEngine = std::function<tStatus(tComputeEngineCall& Call)>;

// The whole-file engines by code. An empty entry is an engine that is not
// available yet: a run that needs it says so and writes nothing.
struct tComputeEngines {
    tComputeEngine Impute;               // 301 to 304
    tComputeEngine MulticlassTTest;      // 320
    tComputeEngine ANOVA;                // 321
    tComputeEngine SAM;                  // 322
    tComputeEngine TaggedTextToColumns;  // 331
    // The entry of a code (nullptr for codes of the per-line interpreter).
    const tComputeEngine* ForCode(int Code) const;
};

// The engines this program has.
const tComputeEngines& Compute_StandardEngines();

struct tComputeRunOptions {
    bool Replace = false;         // results over their sources; else name + "_cpu"
    bool SkipEmptyLines = false;  // "Skip empty lines": empty lines are dropped
    bool Interactive = false;     // progress while writing, and the "Done." box
    // A streamed table whose lines are independent of each other
    // (Compute_LinesIndependent) is computed in chunks of ChunkBytes on
    // Workers threads: 0 one per CPU the process may run on (at most 8), 1
    // line by line on the calling thread. The result is the same either way.
    // A quarter MiB a chunk keeps the few chunks in flight per worker (read
    // lines and result text) near 10 MB on eight workers.
    int Workers = 0;
    std::size_t ChunkBytes = std::size_t{1} << 18;
};

struct tComputeRunResult {
    int Files = 0;                     // files in the list
    int Written = 0;                   // results written
    int Failed = 0;                    // files not read, not computed or not written
    tStatus Status = tStatusCode::Ok;  // Ok only when every file was written
    std::vector<std::string> Results;  // the result names written, in order
};

// The result name of a source: the source itself with Replace, else its full
// name with "_cpu" appended.
std::string Compute_ResultName(const std::string& Source, bool Replace);

// Runs the operation table Compute over Files (in order), with Variable as
// the table buffer (it holds the last table afterwards when the table was held
// whole: a whole-file engine or a whole-table operator; operation tables that
// work line by line stream each file from source to result in a fixed amount
// of memory and leave Variable empty) and State.HeaderLines
// as the header-line count; State.Lines is reset. The operator codes of the
// table are set first. Reports on Host: a file not read or not written, or
// an operation not available, is a failure box (Host.Fail) and the run goes
// on; the "Done." box (Host.Box) comes when Interactive and every file was
// written. The result's Status is Ok, Aborted, Cancelled, NotAvailable or
// Failed (some file not written), with its text.
tComputeRunResult Compute_RunFiles(const std::vector<std::string>& Files, tFilter& Compute,
                                   const tComputeRunOptions& Options, TStringList& Variable, tComputeRunState& State,
                                   tEngineHost& Host, const tComputeEngines& Engines = Compute_StandardEngines());

// Writes Table to FileName (each line ended by CR LF) through the atomic
// writer; progress on bar 2 every 1000 lines when Interactive. WriteError,
// with the system's reason as its text, when the file cannot be created or
// written (the target is then as it was); Aborted when the host's GoOn said
// stop on the way (the target as it was, no temporary left).
// With ReplaceOnlyIf the target is replaced only while it is still that file
// (a source read for the run); otherwise the result is kept under a
// temporary name that the status names.
tStatus Compute_WriteTable(const TStringList& Table, const std::string& FileName, bool Interactive, tEngineHost& Host,
                           const FileIdentity* ReplaceOnlyIf = nullptr);

}  // namespace lw
