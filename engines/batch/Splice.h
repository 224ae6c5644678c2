// Splice files without its page: the per-file row operations, splitting a
// file into parts by columns or rows, appending files below or beside one
// another and combining files by a key column (AND, AND NOT, XOR). The
// operations come as lines of a tFilter (Operator, Col1..Col3 = R1..R3,
// Par1..Par12 = P1..P12, Int1 = the operation code).
#pragma once

#include <string>
#include <vector>

#include "table/EngineHost.h"
#include "table/SettingsFiles.h"

namespace lw {

// Operation codes.
enum tSpliceCode : int {
    SpliceNothing = 0,
    SpliceSkipRows = 1,
    SplicePassRows = 2,
    SpliceShortLines = 3,
    SpliceAppendRows = 4,
    SplicePattern = 5,
    SpliceSplitColumns = 7,
    SpliceAppendColumns = 8,
    SpliceReplicated = 9,
    SpliceSplitRows = 10,
    SpliceAnd = 100,
    SpliceOr = 101,
    SpliceAndNot = 102,
    SpliceNotAnd = 103,
    SpliceXor = 104,
};

// The code of an operation text: the table's words searched in order, a
// later match replacing an earlier one; 0 when none is found.
int Splice_OperationCode(const std::string& Text);

// The page's operation list, in its order.
const std::vector<std::string>& Splice_OperationList();

// A part file name: FN + "_" + N with at least four digits.
std::string Splice_PartName(const std::string& FN, int N);

// What a run leaves besides its files: the keys of the last combined result
// (for the clipboard).
struct tSpliceResult {
    std::vector<std::string> Keys;
    bool HasKeys = false;
};

// The per-file operations, on the lines of one file (changed in place).
void Splice_SkipRows(std::vector<std::string>& Lines, int HeaderLines, int R1);
void Splice_PassRows(std::vector<std::string>& Lines, int P1);
// These two and the ones below let events through by Host.GoOn and end
// Aborted when it says stop (Lines then partly done; the caller writes
// nothing).
tStatus Splice_RemoveShortLines(std::vector<std::string>& Lines, int P1, tEngineHost& Host);
tStatus Splice_RemovePattern(std::vector<std::string>& Lines, int HeaderLines, int P1, int P2, int P3,
                             tEngineHost& Host);
// These write their own files, named after FN. Split columns takes the
// widest line's field count as the table's width and logs lines wider than
// line 1. The parts of a split are put in place together once all are
// written: a stop or a failure changes none.
tStatus Splice_SplitColumns(const std::vector<std::string>& Lines, const std::string& FN, int R1, int R2, int P1,
                            tEngineHost& Host);
tStatus Splice_SplitRows(const std::vector<std::string>& Lines, const std::string& FN, int R1, int R2, int P1,
                         tEngineHost& Host);
tStatus Splice_RemoveReplicated(const std::vector<std::string>& Lines, const std::string& FN, int HeaderLines,
                                tEngineHost& Host);

// Applies every line's per-file operation, in line order, to one file's lines.
tStatus Splice_SingleFile(std::vector<std::string>& Lines, const std::string& FN, const tFilter& Ops,
                          int HeaderLines, tEngineHost& Host);

// The runs over several files; parameters from line 1 of Ops.
tStatus Splice_AppendRows(const std::vector<std::string>& Files, const tFilterLine& Op, bool Replace,
                          int HeaderLines, tEngineHost& Host);
tStatus Splice_AppendColumns(const std::vector<std::string>& Files, const tFilterLine& Op, bool Replace,
                             tEngineHost& Host);
tStatus Splice_Combine(const std::vector<std::string>& Files, const tFilterLine& Op, int Mode, bool Replace,
                       int HeaderLines, tEngineHost& Host, tSpliceResult* Result);

// The run over the selected files: every line's code is set from its text,
// and line 1's code decides the kind of run. Ops.Replace writes over the
// sources. BadInput for no file. A stop (Host.GoOn, in every loop) ends it
// Aborted: the result under way is not written, the sources stay as they
// are, the results finished before stay.
tStatus Splice_Run(const std::vector<std::string>& Files, tFilter& Ops, int HeaderLines, tEngineHost& Host,
                   tSpliceResult* Result = nullptr);

}  // namespace lw
