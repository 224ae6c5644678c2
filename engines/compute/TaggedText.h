// Tagged text to columns (operator 331): one column of key/value pairs
// ("db1#anno1|db2#anno3") becomes one column per key, each holding that
// key's values of the row joined by ";".
#pragma once

#include <string>

#include "table/EngineHost.h"

namespace lw {

class TStringList;

// Form 1 (or a non-empty PairDivider): two dividers, pairs cut at
// PairDivider, key and value at KeyDivider; otherwise one divider between
// keys and values alike. Column is the 1-based tagged column. Keys that
// differ only in letter case are one key (the first spelling met names the
// column) and match as they merge; there is no limit on the number of keys.
tStatus Compute_TaggedTextToColumns(TStringList& Table, int Form, int HeaderLines, int Column,
                                    const std::string& KeyDivider, const std::string& PairDivider, tEngineHost& Host);

}  // namespace lw
