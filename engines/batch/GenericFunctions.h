// Generic functions without their page: expanding cells that hold several
// arguments into one line per argument.
#pragma once

#include <string>
#include <vector>

#include "table/EngineHost.h"

namespace lw {

// Writes every file expanded to its full name + "_gf": the first line as it
// is; of every further line field Column (1-based) is split at the first
// character of Divider and each part gives one line, the part, a TAB and the
// line's other fields. Empty lines, lines shorter than Column and lines whose
// field Column is empty are dropped. BadInput for a Column below 1 or an
// empty Divider; a file not read or an output not written ends the run.
tStatus GenFun_ExpandMultiArgumentCells(const std::vector<std::string>& Files, int Column, const std::string& Divider,
                                        tEngineHost& Host);

// "Exchange column": column RefColumn (1-based) of the reference file, line
// by line, replaces column Column of every file, written to its full name +
// "_GFUN". A file whose line count differs from the reference's gets the Log
// line "Differing row number in file " and its name; its lines beyond the
// reference's stay as they are, as do lines without field Column. A
// reference line without field RefColumn gives an empty cell. Fields are cut
// at TAB outside double quotes and joined by TAB. BadInput for an empty
// reference name or a column below 1; a file not read or an output not
// written ends the run.
tStatus GenFun_ExchangeColumn(const std::string& Reference, int RefColumn, const std::vector<std::string>& Files,
                              int Column, tEngineHost& Host);

// The list items that have no operation ("Exchange cell", "Set cell"):
// NotAvailable, naming the item.
tStatus GenFun_NotAvailable(const std::string& Item);

}  // namespace lw
