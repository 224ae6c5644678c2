// Imputation of missing values over the whole table (operators 301 to 304
// on operation line 1): every data row with a missing cell in the value
// block (first value column to the right edge of the table) is filled by a
// fixed value, the row's mean, the mean of the most similar complete rows or
// a value drawn from the row.
#pragma once

#include <string>

#include "table/EngineHost.h"

namespace lw {

class TStringList;

// Code 301: P1; 302: the mean of the row's values; 303: the mean of the
// nearest complete rows (P1 of them when P1 rounds to 1 or more, else 10;
// Euclidean distance over the columns the row holds, rows without a column
// in common left out, distance 0 allowed); 304: a value drawn uniformly from
// the row's values (0 when it has none). A cell is missing when the line has
// no field there or the field is not a number ("," or "." as the point);
// missing cells are marked apart from the values, so no value is taken for
// missing. Only the filled cells are written (as a whole number when
// integral, else with 3 decimals); every other field keeps its text.
// FirstColumn (1-based) must be 1 or more.
tStatus Compute_Impute(TStringList& Table, int Code, int HeaderLines, const std::string& P1,
                       const std::string& FirstColumn, tEngineHost& Host);

}  // namespace lw
