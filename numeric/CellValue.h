// How a statistic, a normalisation, a fit or a picture reads a table cell:
// a number or missing. Missing is the empty text, NA, NaN, any text that is
// no number, +-Inf, and a value beyond the range of the store it goes into
// (1e39 in a single-precision array). A missing value is kept as a quiet NaN
// and left out of every sum, rank, scale and drawing, as R's na.rm = TRUE.
//
// Where a file format or a table's text counts a non-number as 0, the page
// keeps its own reader; every number that reaches a statistic or a picture
// comes through here.
//
// Writing: every number written into a table cell goes through the Format...
// functions below. A missing value is written "NA", right-aligned in the
// cell's width, never "nan" or "inf"; "." is the decimal point whatever the
// locale.
#pragma once

#include <cmath>
#include <limits>
#include <string>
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

// ---- Reading a cell as a word ----

// A cell as a word (a flag, a group or a control name): a cell that R's
// write.table quoted ("P", "1000_at") without its two quotes, any other cell
// as it stands. Keys and copied text keep their bytes; only comparisons of a
// cell with a word read it so.
std::string_view CellWord(std::string_view Cell);

// True when the cell read as a word is Word; IgnoreCase folds A to Z only.
bool CellIsWord(std::string_view Cell, std::string_view Word, bool IgnoreCase = false);

// ---- Writing a cell ----

// Fixed notation with Decimals digits after the point, right-aligned in
// Width characters and never cut when longer ("%*.*f"). A result made of
// zeros only carries no minus sign. A missing value is "NA".
std::string FormatCellFixed(double Value, int Width, int Decimals);
// The same written into Out (its storage is reused) or appended to it.
void AssignCellFixed(std::string& Out, double Value, int Width, int Decimals);
void AppendCellFixed(std::string& Out, double Value, int Width, int Decimals);

// A whole number in plain decimal notation (no blanks, no "-0"); "NA" for a
// missing value.
std::string FormatCellInt(double Value);

// General notation ("%.*g") with up to Precision significant digits,
// right-aligned in Width; "NA" for a missing value.
std::string FormatCellGeneral(double Value, int Precision = 15, int Width = 0);

// Scientific notation with Decimals digits after the point, "E", the
// exponent's sign and at least three exponent digits (1.23E-002),
// right-aligned in Width and never cut; rounding as printf's on the exact
// binary value. "NA" for a missing value.
std::string FormatCellScientific(double Value, int Width, int Decimals = 2);

// One printf conversion of a double in Format ("%8.3f", "%-10.4g", "%.2e",
// with text around it such as "\t%.3f"): printf's text, except that a
// missing value is written "NA" in the conversion's width (right-aligned, or
// left-aligned with the "-" flag). Format must hold exactly one conversion
// of a double (f, F, e, E, g or G).
std::string FormatCell(const char* Format, double Value);
void AppendCell(std::string& Out, const char* Format, double Value);

}  // namespace lw
