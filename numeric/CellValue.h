// How a statistic, a normalisation, a fit or a picture reads a table cell:
// a number or missing. Missing is the empty text, NA, NaN, any text that is
// no number, +-Inf, and a value beyond the range of the store it goes into
// (1e39 in a single-precision array). A missing value is kept as a quiet NaN
// and left out of every sum, rank, scale and drawing, as R's na.rm = TRUE.
//
// Where a file format or a table's text counts a non-number as 0, the page
// keeps its own reader; every number that reaches a statistic or a picture
// comes through here.
#pragma once

#include <cmath>
#include <limits>
#include <string_view>

namespace lw {

inline constexpr double kMissingValue = std::numeric_limits<double>::quiet_NaN();
inline constexpr float kMissingFloat = std::numeric_limits<float>::quiet_NaN();

// True for a missing value: NaN or an infinity.
inline bool IsMissingValue(double Value) { return !std::isfinite(Value); }
inline bool IsMissingValue(float Value) { return !std::isfinite(Value); }

// Blanks, an optional sign, digits with an optional "." (or "," where
// CommaIsPoint) and further digits, an optional exponent, blanks. True and
// Value set for a finite number; false for anything else (NA, NaN, Inf, text,
// the empty text, a value beyond the double range).
bool ReadCellValue(std::string_view Text, double& Value, bool CommaIsPoint = false);

// The cell's value, kMissingValue where ReadCellValue refuses it.
double CellValueOrMissing(std::string_view Text, bool CommaIsPoint = false);

// The same for a single-precision store: a value beyond float's range is
// missing too.
bool ReadCellValueFloat(std::string_view Text, float& Value, bool CommaIsPoint = false);
float CellValueFloatOrMissing(std::string_view Text, bool CommaIsPoint = false);

// A double handed to a single-precision store: the value when it is finite
// and within float's range, kMissingFloat otherwise.
float ToFloatOrMissing(double Value);

// True for a value that a single-precision store holds as a number: finite
// and within float's range.
bool IsSingleValue(double Value);

}  // namespace lw
