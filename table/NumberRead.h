// The readers of the texts of operation lines, settings and grids, one per
// form of text they accept. (Table cells are read by the cell codec,
// numeric/CellValue.h.)
//
//   ReadNumberDot         "12", " -3.5 ", "2.5E-1": "." as the point only,
//                         blanks around allowed; the operations' parameters.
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

// An optional "+", then an optional "-" and decimal digits: the whole text,
// within 32 bits. True and Value set for such a text, false for anything else.
bool ReadWholeNumber(std::string_view Text, int& Value);

// ReadWholeNumber after leading and trailing blanks are removed; 0 when it
// refuses the text (the grid cells of the filter pages).
int WholeNumberOrZero(std::string_view Text);

}  // namespace lw
