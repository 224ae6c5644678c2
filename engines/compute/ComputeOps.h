// The Compute page's operators: the operator list of the page, the operator
// code that each operator text yields, and the number reading and number
// formats of the Compute engine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "numeric/CellValue.h"
#include "table/EngineHost.h"

namespace lw {

struct tFilter;
struct tFilterLine;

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
// are the engines' business).
bool Compute_LineCodeBuilt(int Code, int Number);

// ------------------------------------------------------------ column fields

// A column named by an operation line: the line (1-based) and the column.
struct tComputeColumnRef {
    int Line = 0;
    int Column = 0;
};

// The columns that the applied operation lines 1..FilterNumber name in their
// column fields (Col1 to Col12) as plain whole numbers, alone or as items of
// a comma list ("7", "2,3,4"); patterns and other texts name none here.
std::vector<tComputeColumnRef> Compute_NamedColumns(const tFilter& Compute);

// BadInput when a column field names a column above 10,000 or below 0 (0 and
// an empty field name none): Where + ", line N: the column C is outside 1 to
// 10000" (Where: "Settings file " and its name, or the run). Ok otherwise.
tStatus Compute_CheckColumns(const tFilter& Compute, const std::string& Where);

// How many leading column fields (Col1, Col2, ...) the operation of Code
// needs filled: the columns its list text names as operands (Col1; also Col2
// for the ratio, the column addition and subtraction; Col1 to Col3 or Col4
// for the spot coordinate conversions). 0 for the headings and the operations that
// name no column.
int Compute_OperandColumns(int Code);

// The operand columns of line L (1-based Number) filled: BadInput "<Where>,
// line <Number>: the operation "..." needs Col<k>, which is empty or
// missing" otherwise (a line with a target below 0 is never applied and
// passes). The page checks a set-up with it before saving, so that what it
// saves its load takes.
tStatus Compute_CheckOperands(const tFilterLine& L, int Number, const std::string& Where);

// A Compute set-up loaded from FileName, checked before it is used: the file
// whole (FilterTable_CheckFile), every line's operation in the operator list
// (its headings and separators included, which do nothing), the operand
// columns of every applied line filled (Compute_OperandColumns),
// every Col field a column number or a column pattern, the columns within
// 1 to 10000. BadInput naming the file and the line.
tStatus Compute_CheckSetup(const tFilter& Compute, const std::string& FileName);

// The highest named column of Compute beyond Widest fields (0 when none is):
// a column that no line of the table has.
tComputeColumnRef Compute_ColumnBeyond(const tFilter& Compute, int Widest);

// ------------------------------------------------------------------ numbers

// A cell read as a number (ReadCellValue, "," read as the decimal point).
// False (Value 0) for a missing cell: empty, NA, NaN, +-Inf, any text, a
// value beyond the single-precision range (the store every operator reads).
bool Compute_NumericValue(std::string_view Text, double& Value);

// A column or parameter text read as a number: its value when it is a
// number (ReadCellValue, "," read as the point), otherwise 0.
double Compute_ReadValue(std::string_view Text);

// A whole number (blanks around it, an optional sign, digits only); 0 for any
// other text ("new", "2.5", empty). Values beyond the integer range are clamped.
int Compute_ReadWholeNumber(std::string_view Text);

// The nearest integer, halves to the even neighbour, clamped to the integer range.
int Compute_RoundToInt(double Value);

}  // namespace lw
