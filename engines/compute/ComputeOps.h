// The Compute page's operators: the operator list of the page, the operator
// code that each operator text yields, and the number reading and number
// formats of the Compute engine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lw {

struct tFilter;

// ------------------------------------------------------------ operator codes

// The 80 entries of the page's operator list, in order: 61 operators, 10
// headings and 9 separators (a single blank, entry 78 the empty text).
const std::vector<std::string>& Compute_OperatorList();

// The operator code of an operator text (0 when it names no operation). The
// tests are tried in a fixed order, case-sensitive; some need the literal at
// the start of the text, others anywhere in it.
int Compute_OperatorCode(const std::string& Operator);

// Sets Int1 of lines 1 to FilterNumber to the code of their Operator text.
void Compute_SetOperatorCodes(tFilter& Compute);

// Codes whose operation line 1 hands the whole table to an engine of its own
// (imputation, multiclass t-test, ANOVA, SAM, tagged text to columns).
bool Compute_IsFileEngineCode(int Code);

// True when the per-line interpreter carries out Code on operation line
// Number (1-based). False for the whole-file engines' codes on line 1 (they
// are the engines' business) and for the codes of operators still to be
// built (the per-line imputation).
bool Compute_LineCodeBuilt(int Code, int Number);

// ------------------------------------------------------------------ numbers

// Cells that IsNumericText accepts, valued with "," read as the decimal
// point. False (Value 0) for any other text.
bool Compute_NumericValue(std::string_view Text, double& Value);

// A cell, column or parameter text read as a number: its value when it is a
// number (as Compute_NumericValue), otherwise 0.
double Compute_ReadValue(std::string_view Text);

// A whole number (blanks around it, an optional sign, digits only); 0 for any
// other text ("new", "2.5", empty). Values beyond the integer range are clamped.
int Compute_ReadWholeNumber(std::string_view Text);

// The nearest integer, halves to the even neighbour, clamped to the integer range.
int Compute_RoundToInt(double Value);

// F(w, d): fixed notation with Decimals decimals, right-aligned with leading
// blanks in Width characters, never cut when longer; "." as the decimal point.
// A result that rounds to zero carries no minus sign.
std::string Compute_FormatFixed(double Value, int Width, int Decimals);
// The same written into Out (its storage is reused).
void Compute_AssignFixed(std::string& Out, double Value, int Width, int Decimals);
// I: an integral value in plain decimal notation (no blanks, no "-0").
std::string Compute_FormatInt(double Value);
// General notation with up to 15 significant digits.
std::string Compute_FormatGeneral(double Value);
// Scientific notation with three significant digits, "E", the exponent's
// sign and at least three exponent digits (1.23E-002), right-aligned in
// Width characters, never cut ("%10.3e" of the probabilities: Width 10).
std::string Compute_FormatScientific(double Value, int Width);

}  // namespace lw
