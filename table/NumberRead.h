// The number readers of the table engines, one per form of text they accept.
//
//   ReadNumberDot         "12", " -3.5 ", "2.5E-1": "." as the point only,
//                         blanks around allowed; the single-column
//                         comparisons.
//   ReadNumberCommaOrDot  what IsNumericText accepts ("1,5", " 1e3", "."):
//                         "," or "." as the point; the all-column statistics.
//   ParameterNumberOrZero "-0.5" or "-0,5": the filters' parameters.
//   ReadWholeNumber       "42", "+7", "-3": a 32-bit integer and nothing else;
//                         settings-file values and grid cells.
//
// The ...OrZero forms give 0 where the reader refuses the text.
#pragma once

#include <string_view>

namespace lw {

// Optional blanks, an optional sign, digits with an optional "." and further
// digits (at least one digit in all), an optional exponent with at least one
// digit, optional blanks. True and Value set for such a text; false for
// anything else (also for the empty text and for a number beyond the double
// range). A text that begins like a number and goes on with other characters
// ("12abc") is no number.
bool ReadNumberDot(std::string_view Text, double& Value);

// ReadNumberDot's value, 0 when it refuses the text (the empty text too).
double NumberDotOrZero(std::string_view Text);

// A filter's parameter: ReadNumberDot's value, else the value of a number
// written with a decimal comma ("-0,5"), else 0.
double ParameterNumberOrZero(std::string_view Text);

// The longest number with "." as the decimal point at the start of Text
// (after blanks and an optional "+"), 0 when there is none: "12abc" is 12.
double LeadingNumberDot(std::string_view Text);

// True when Text is a decimal number: only blanks, "+", "-", ".", ",", digits,
// "E" and "e"; leading blanks, optional sign, digits with an optional point
// ("," counts as the point), an optional exponent with at least one digit,
// nothing after. A lone point or "E5" counts (value 0), a sign alone does not.
// The value is judged by its form only, whatever its magnitude.
bool IsNumericText(std::string_view Text);

// The value of a text that IsNumericText accepts, a "," read as the decimal
// point; forms without digits before the exponent ("." or "E5") are 0, a
// value beyond the double range is infinite.
double NumberCommaOrDotValue(std::string_view Text);

// IsNumericText and NumberCommaOrDotValue in one pass: true and Value set
// exactly when IsNumericText(Text) holds. Short decimals take an exact fast
// path; other forms are read by NumberCommaOrDotValue.
bool ReadNumberCommaOrDot(std::string_view Text, double& Value);

// An optional "+", then an optional "-" and decimal digits: the whole text,
// within 32 bits. True and Value set for such a text, false for anything else.
bool ReadWholeNumber(std::string_view Text, int& Value);

// ReadWholeNumber after leading and trailing blanks are removed; 0 when it
// refuses the text (the grid cells of the filter pages).
int WholeNumberOrZero(std::string_view Text);

}  // namespace lw
