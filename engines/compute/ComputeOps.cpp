/*
 * Turns the operation texts and column fields of a Compute table into numeric codes and column
 * numbers, checks a settings file against them, and reads cell text as numbers. The operator list
 * and the table of literals work as a pair: a text is matched against the literals to get its
 * code, and a list entry that matches none counts as a heading. Compute_CheckSetup joins most of
 * the checks, going line by line first and then over the column numbers of the whole table. The
 * number readers at the end keep no state and turn text they can't read into 0, with one of them
 * also telling a missing value from a real zero.
 */
#include "engines/compute/ComputeOps.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numeric/CellValue.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Strings.h"

namespace lw {

// ------------------------------------------------------------ operator codes

const std::vector<std::string>& Compute_OperatorList() {
    // The wording of an entry has effects beyond display: Compute_OperatorCode looks for its
    // literals in it, case included, and Compute_OperandColumns looks for "col1" in it. Rewording
    // an entry can therefore change its code, turn it into a heading (code 0), or drop the demand
    // for a filled Col1. The list is built at the first call and shared by reference afterwards.
    static const std::vector<std::string> List = {
        "----- Basic Arithmetics -----",
        "Add constant (Col1 + P1",
        "Multiply constant (Col1 * P1",
        "Divide constant (Col1 * P1",
        "Constant (Col1 = P1; P1 number or text",
        "1/Col1 :  inverse from column",
        "-Col1 :  change signum",
        "| Col1 | : absolute value from Col1",
        "log2(col1) :  log base 2 from data in colum1",
        "exp2(col1) :  inverse from log2(col1)",
        "Log10 => Log2",
        "Gauss Klammer",
        "Add column (Col1 + Col2...)",
        "Subtract column (Col1 - Col2 - Col2...)",
        "Ratio Col1/Col1 :  Col1 / Col2",
        "Sum (Col1 + Col2 + Col3 + Col4 + Col5 + Col6",
        "Round",
        "Ceil",
        "Floor",
        " ",
        "----- Data imputation -----",
        "Impute P1",
        "Impute random value from row",
        "Impute row average",
        "Most similar, P1=# of similar",
        " ",
        "----- Data adjustment ----- ",
        "Mean center (Col1..Col12 : values to center",
        "Median center (Col1..Col12 : values to center",
        "Mean normalize (Col1..Col12 : values to center",
        "Median normalize (Col1..Col12 : values to center",
        " ",
        "----- Basic Statistics ----- ",
        "Min (Col1..Col12 )",
        "Max (Col1..Col12 )",
        "Produkt (Col1 * Col2 * Col3 * Col4 * Col5 * Col6",
        "Arithmetic mean (Col1..Col12)",
        "Geometric mean (Col1..Col12)",
        "Median (Col1..Col12)",
        "Standard Deviation (Col1..Col6)",
        "Squared Mean (Col1..Col2 : Sqrt( (Col1**2 + Col2**2 ...) / n)",
        "Average, excluding outliers (Col1..Col12 : values to average; P1=Threshold;P2=% outliers",
        "Average, excluding \"0\" (Col1..Col12 : values to average",
        " ",
        "----- Divisive statistics -----",
        "t-Test (Col1..Col6)",
        "Multiclass t-Test (double click for setup)",
        "SAM",
        "Single factor ANOVA (double click for setup)",
        " ",
        "----- Row Arithmetics -----",
        "Replica averaging",
        "Multi column replica averaging",
        "Replica tag accumulation",
        " ",
        "----- Conditional operations ----- ",
        "Numeric: IF C1 Log_Op=P1 P2 then Target=P3",
        "Select column value: If Source-Col Log_Op P1, Col-P2 else Col-P3",
        " ",
        "----- Text manipulation -----",
        "Split string (in Col1, P1=Divider, P2=substring number)",
        "Copy substring (in Col1, P1=First Char, P2=number of char to copy)",
        "Replace string (in Col1, P1=Find, P2=Replace)",
        "Replace string in whole line (P1=Find, P2=Replace)",
        "Replace substring (in Col1, P1=Find, P2=Replace)",
        "Replace substring in whole line (P1=Find, P2=Replace)",
        "Replace empty tab by P1",
        "Remove tailing characters, P1= character to remove",
        "Concat strings (->Target, C1+C2+..+C12, Divider=P1)",
        "Force column number (Column Number=P1)",
        "Text to column (Columns to process in Col1..Col12; P1=divider)",
        "Tagged text to columns (Col1,P1,P2,P3)",
        "Count identical/different cells in row; Col1=cell range",
        " ",
        "----- Spot Coordinate Transformation -----",
        "SG,C,R -> MC,MR,C,R (Col1:SG->MC,Col2:C->MC;COl3:R->C,Col4=R; P1=Max MC,P2= Max MR",
        "MC,MR,C,R -> SG,C,R (Col1:MC->SG,Col2:MR->C;COl3:C->R,Col4=R; P1=Max MC,P2= Max MR",
        "",
        "----- Time functions -----",
        "Date-string to number",
    };
    return List;
}

namespace {

// One literal and the code it stands for. Several literals occur inside texts meant for another
// code, so their order matters: "Ratio Col1/Col1 ..." also contains "1/Col1" and gets 7 rather
// than 8 only because "Ratio" is tried first. In the same way "Replace string in whole line" (108)
// has to stand before "Replace string" (102).
struct tCodeTest {
    const char* Literal;
    // Needed where a literal also turns up later in another operation's text: "exp2(col1) :
    // inverse from log2(col1)" contains "log2(col1)", but not at its start, so it passes over code
    // 11 and reaches 35.
    bool AtStart;  // false: anywhere in the text
    int Code;
};

// In the order in which they are tried; the first that succeeds wins.
constexpr tCodeTest kCodeTests[] = {
    {"Ratio", false, 7},
    {"1/Col1", false, 8},
    {"-Col1", false, 9},
    {"log2(col1)", true, 11},
    {"exp2(col1)", true, 35},
    {"Arithmetic mean (", true, 12},
    {"Geometric mean (", true, 33},
    {"Gauss Klammer", true, 20},
    {"Standard Deviatio", true, 14},
    {"Squared mean", true, 13},
    {"Squared Mean", true, 13},
    {"Average, excluding outliers", true, 15},
    {"| Col1 | : absolute value from", true, 16},
    {"Average, excluding \"0\" (Col1..", true, 17},
    {"Min (", true, 22},
    {"Max (", true, 23},
    {"Median (", true, 24},
    {"Add column", true, 25},
    {"Subtract column", true, 26},
    {"Mean center", true, 28},
    {"Median center", true, 29},
    {"Mean normalize", true, 31},
    {"Median normalize", true, 30},
    {"t-Test (Col1..Col6)", true, 32},
    {"Log10 => Log2", true, 36},
    {"Round", true, 37},
    {"Ceil", true, 38},
    {"Floor", true, 39},
    {"Multiclass t-Test", true, 320},
    {"Single factor ANOVA", true, 321},
    {"SAM", true, 322},
    {"Replicate averaging", true, 18},
    {"Replica averaging", true, 18},
    {"Multi column replicate averaging", true, 19},
    {"Multi column replica averaging", true, 19},
    {"Replica tag accumulation", true, 41},
    {"Sum", true, 4},
    {"Produkt", true, 6},
    {"Add constant", false, 2},
    {"Multiply constant", false, 3},
    {"Divide constant", false, 40},
    {"Constant", false, 1},
    {"Numeric: IF C1 Log_Op=P1 P2", false, 21},
    {"Select column value: If Source", false, 60},
    {"Copy substring (i", false, 104},
    {"Split string (in Col1, P1=", false, 101},
    {"Replace string in whole line", false, 108},
    {"Replace string", false, 102},
    {"Replace substring in whole lin", false, 107},
    {"Replace substring", false, 103},
    {"Replace empty tab by P1", false, 111},
    {"Remove tailing characters", false, 110},
    {"Concat strings", false, 105},
    {"Force column number", false, 106},
    {"Text to column (Columns to", false, 109},
    {"Tagged text to columns", false, 331},
    {"Count identical/different cell", false, 332},
    {"SG,C,R -> MC,MR,C", false, 201},
    {"MC,MR,C,R -> SG,C", false, 202},
    {"Impute P1", false, 301},
    {"Impute random value from row", false, 304},
    {"Impute row average", false, 302},
    {"Most similar, P1=# of similar", false, 303},
    {"Date-string to number", false, 34},
};

}  // namespace

// Matching is case-sensitive and works on part of the text, so an operation whose tail differs
// from the list still gets its code. A result of 0 covers both headings and unknown texts;
// IsListHeading tells the two apart.
int Compute_OperatorCode(const std::string& Operator) {
    for (const tCodeTest& T : kCodeTests) {
        // With start position 0, rfind can match only at index 0, which makes it a prefix test
        // that doesn't search the rest of the text.
        const bool Found =
            T.AtStart ? Operator.rfind(T.Literal, 0) == 0 : Operator.find(T.Literal) != std::string::npos;
        if (Found) return T.Code;
    }
    return 0;
}

// Overwrites Int1 of each line in use with the code of its operation text, so the text decides and
// an earlier Int1 is lost. Lines count from 1; a zero or negative FilterNumber leaves the table
// untouched, and a too large one is cut to MaxLines.
void Compute_SetOperatorCodes(tFilter& Compute) {
    const int N = std::min(Compute.FilterNumber, tFilter::MaxLines);
    for (int i = 1; i <= N; ++i) {
        tFilterLine& L = at(Compute.Line, i);
        L.Int1 = Compute_OperatorCode(L.Operator);
    }
}

bool Compute_IsFileEngineCode(int Code) {
    return (Code >= 301 && Code <= 304) || Code == 320 || Code == 321 || Code == 322 || Code == 331;
}

bool Compute_LineCodeBuilt(int Code, int Number) {
    // On line 1 these codes hand the whole table to their engine instead.
    if (Number == 1 && Compute_IsFileEngineCode(Code)) return false;
    // On later lines the whole-file engines' codes name no operation of their
    // own, except the per-line imputation (301, 302, 304).
    return true;
}

// ------------------------------------------------------------ column fields

std::vector<tComputeColumnRef> Compute_NamedColumns(const tFilter& Compute) {
    // Collects the plain column numbers in order of line, field and position within the field,
    // keeping duplicates. Patterns add nothing: "3, +5,2-4" yields 3 and 5, while "2-4" is dropped
    // because of the minus between its digits. Range checks built on this list therefore don't see
    // the columns a pattern covers.
    std::vector<tComputeColumnRef> Named;
    const int N = std::clamp(Compute.FilterNumber, 0, tFilter::MaxLines);
    for (int i = 1; i <= N; ++i) {
        const tFilterLine& L = Compute.Line[static_cast<std::size_t>(i)];
        // A line that is never applied adds no columns, so an out-of-range number on it can't fail
        // Compute_CheckColumns.
        if (L.Int2 < 0) continue;  // never applied
        for (int k = 1; k <= 12; ++k) {
            std::string_view Rest = L.ColN(k);
            while (!Rest.empty()) {
                const std::size_t Comma = Rest.find(',');
                const std::string_view Item = Rest.substr(0, Comma);
                Rest = Comma == std::string_view::npos ? std::string_view() : Rest.substr(Comma + 1);
                std::size_t B = 0, E = Item.size();
                while (B < E && Item[B] == ' ') ++B;
                while (E > B && Item[E - 1] == ' ') --E;
                // D skips one sign so that the digit test sees digits only, while B still includes
                // it for the conversion: "-3" is collected as -3 and can be refused later. An
                // empty item or a lone sign leaves D at or past E and is skipped.
                std::size_t D = B + (B < E && (Item[B] == '+' || Item[B] == '-'));
                if (D >= E) continue;
                bool Digits = true;
                for (std::size_t j = D; j < E && Digits; ++j) Digits = Item[j] >= '0' && Item[j] <= '9';
                // The conversion saturates instead of wrapping, so a number with far too many
                // digits arrives as INT_MAX and fails the 10000 limit rather than turning into a
                // small, plausible column.
                if (Digits) Named.push_back({i, Compute_ReadWholeNumber(Item.substr(B, E - B))});
            }
        }
    }
    return Named;
}

// Reports the first offending column in the order of Compute_NamedColumns and stops there. Where
// is put at the front of the message, so the caller decides how the source is named.
tStatus Compute_CheckColumns(const tFilter& Compute, const std::string& Where) {
    for (const tComputeColumnRef& R : Compute_NamedColumns(Compute))
        if (R.Column < 0 || R.Column > 10000)
            return {tStatusCode::BadInput, Where + ", line " + std::to_string(R.Line) + ": the column " +
                                               std::to_string(R.Column) + " is outside 1 to 10000"};
    return tStatus::Done();
}

namespace {

// Whether Operator is one of the list's headings or separators ("----- Basic
// Arithmetics -----", " "): a line the page lets a user add, which does
// nothing. Compared without surrounding blanks, as a settings file gives the
// text back.
bool IsListHeading(const std::string& Operator) {
    // An empty operation text counts as a heading too, because the list's blank separators also
    // trim to nothing. Compute_CheckSetup therefore needs its extra look at the settings file for
    // that case.
    const std::string_view Text = Trim(Operator);
    for (const std::string& Entry : Compute_OperatorList())
        if (Compute_OperatorCode(Entry) == 0 && Trim(Entry) == Text) return true;
    return false;
}

}  // namespace

// Gives how many columns, counted from Col1, must be filled for a code. Outside the fixed cases
// the list text decides: "log2(col1) ..." names the column and needs 1, while "Round" doesn't and
// needs 0.
int Compute_OperandColumns(int Code) {
    if (Code == 0) return 0;
    // The operations whose second column is an operand in its own right, and
    // the coordinate transformations, which take one role per column.
    if (Code == 7 || Code == 25 || Code == 26) return 2;
    if (Code == 201) return 3;
    if (Code == 202) return 4;
    // Lower-casing lets "Col1" and "col1" in the list count alike. A code that no list entry
    // yields falls through to 0, so nothing is demanded for it.
    for (const std::string& Entry : Compute_OperatorList())
        if (Compute_OperatorCode(Entry) == Code && LowerCaseAscii(Entry).find("col1") != std::string::npos) return 1;
    return 0;
}

// Derives the code from the text instead of reading Int1, so it works before
// Compute_SetOperatorCodes has run. Only blank fields are refused here; what a filled field
// contains is checked elsewhere. For code 7 with Col1 filled and Col2 blank, the message names
// Col2.
tStatus Compute_CheckOperands(const tFilterLine& L, int Number, const std::string& Where) {
    if (L.Int2 < 0) return tStatus::Done();
    const int Code = Compute_OperatorCode(L.Operator);
    for (int k = 1; k <= Compute_OperandColumns(Code); ++k)
        if (Trim(L.ColN(k)).empty())
            return {tStatusCode::BadInput, Where + ", line " + std::to_string(Number) + ": the operation \"" +
                                               L.Operator + "\" needs Col" + std::to_string(k) +
                                               ", which is empty or missing"};
    return tStatus::Done();
}

// Compute holds the table's lines, while FileName is read again for what the table can't show:
// whether a key exists and whether the file ends properly. The first failed check is returned.
// Lines that are never applied skip the operand and range checks, but their operation must still
// be known and their column fields well formed.
tStatus Compute_CheckSetup(const tFilter& Compute, const std::string& FileName) {
    if (tStatus Whole = FilterTable_CheckFile(FileName); !Whole) return Whole;
    const std::string Where = "Settings file " + FileName;
    const TIniFile Ini(FileName);
    const int N = std::clamp(Compute.FilterNumber, 0, tFilter::MaxLines);
    for (int i = 1; i <= N; ++i) {
        const tFilterLine& L = Compute.Line[static_cast<std::size_t>(i)];
        const std::string Line = Where + ", line " + std::to_string(i) + ": ";
        const int Code = Compute_OperatorCode(L.Operator);
        // A blank separator is saved as a blank "Operator" key; a section
        // without the key was cut short.
        const bool Heading = IsListHeading(L.Operator) &&
                             (!L.Operator.empty() || Ini.ValueExists("Filter " + std::to_string(i), "Operator"));
        if (Code == 0 && !Heading)
            return {tStatusCode::BadInput, Line + "the operation \"" + L.Operator + "\" is in no operator list"};
        // A line cut short (a file that ends inside its section) leaves the
        // columns its operation works on empty; run, it would write an empty
        // or a wrong result column.
        if (tStatus S = Compute_CheckOperands(L, i, Where); !S) return S;
        // A column field holds a number or a pattern ("2-4", "3+", "7..14",
        // "1:0,2:3:4", "all"): digits, blanks and , . : + - only.
        for (int k = 1; k <= 12; ++k) {
            const std::string& C = L.ColN(k);
            const bool All = LowerCaseAscii(Trim(C)) == "all";
            // An empty field passes, since all_of is true for no characters; a column that has to
            // be filled was already demanded by Compute_CheckOperands. Only the characters are
            // tested, not their arrangement.
            const bool Pattern = std::all_of(C.begin(), C.end(), [](char c) {
                return (c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '.' || c == ':' || c == '+' || c == '-';
            });
            if (!All && !Pattern)
                return {tStatusCode::BadInput,
                        Line + "Col" + std::to_string(k) + "=" + C + " is no column number or column pattern"};
        }
    }
    // Runs after the loop, so a malformed field on any line is reported before an out-of-range
    // number on an earlier one.
    if (tStatus S = Compute_CheckColumns(Compute, Where); !S) return S;
    // A file cut short inside its last line: the check every set-up reader makes.
    std::string Bytes;
    if (ReadFileBytes(FileName, Bytes))
        if (tStatus Whole = SetupFile_CheckWhole(Bytes, Where); !Whole) return Whole;
    return tStatus::Done();
}

tComputeColumnRef Compute_ColumnBeyond(const tFilter& Compute, int Widest) {
    tComputeColumnRef Highest;
    for (const tComputeColumnRef& R : Compute_NamedColumns(Compute))
        if (R.Column > Widest && R.Column > Highest.Column) Highest = R;
    return Highest;
}

// ------------------------------------------------------------------ numbers

namespace {

// The common cell "[blanks][sign]digits[.digits]" with at most 15 digits: the
// digits form an exact integer and the power of ten is exact, so one division
// gives the correctly rounded value, as the general reader does. False for
// any other form (the caller then takes the general way).
bool SimpleDecimal(std::string_view Text, double& Value) {
    // The index is the number of decimals, 0 to 15; the digit limit checked before the division
    // keeps it within the table.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* P = Text.data();
    const char* const End = P + Text.size();
    while (P < End && *P == ' ') ++P;
    bool Negative = false;
    if (P < End && (*P == '+' || *P == '-')) Negative = *P++ == '-';
    // The cast to unsigned char turns characters below '0' into large values, so one comparison
    // rejects both sides of the digit range.
    auto IsDigit = [](char C) { return static_cast<unsigned char>(C - '0') <= 9; };
    // The digits as one integer (wrapping beyond 19 digits, refused below).
    std::uint64_t M = 0;
    const char* const Whole = P;
    while (P < End && IsDigit(*P)) M = M * 10 + static_cast<std::uint64_t>(*P++ - '0');
    std::ptrdiff_t Digits = P - Whole, Fraction = 0;
    if (P < End && (*P == '.' || *P == ',')) {
        const char* const First = ++P;
        while (P < End && IsDigit(*P)) M = M * 10 + static_cast<std::uint64_t>(*P++ - '0');
        Fraction = P - First;
        Digits += Fraction;
    }
    // Anything left over, such as a trailing blank or an exponent, sends the text to the general
    // reader, and so does a text without digits. Leading zeros count towards the 15. The limit
    // also keeps M below 2^53, so its conversion to double is exact.
    if (P != End || Digits == 0 || Digits > 15) return false;
    // For "-12,50" M is 1250 and Fraction is 2, so V is 1250 / 100 = 12.5 and the result is -12.5.
    // Summing the decimals one by one would add a rounding error at each step.
    const double V = static_cast<double>(M) / kPow10[Fraction];
    Value = Negative ? -V : V;
    return true;
}

}  // namespace

// False means missing, and Value is then 0. The quick path needs no range test: at most 15 digits
// keep a nonzero size between 1e-15 and 1e15, well inside single precision.
bool Compute_NumericValue(std::string_view Text, double& Value) {
    Value = 0;
    if (SimpleDecimal(Text, Value)) return true;
    // Any other form: a number or missing (NA, NaN, +-Inf, text, the empty
    // cell), "," read as the point. Every operator keeps its cells in one
    // single-precision store, so a value beyond its range is missing for all
    // alike.
    if (ReadCellValue(Text, Value, true) && IsSingleValue(Value)) return true;
    Value = 0;
    return false;
}

// Returns 0 for missing text, so the caller can't tell it from a real zero, and unlike
// Compute_NumericValue it doesn't refuse values beyond the single-precision range.
double Compute_ReadValue(std::string_view Text) {
    double V = 0;
    if (SimpleDecimal(Text, V)) return V;
    return ReadCellValue(Text, V, true) ? V : 0.0;
}

// Accepts blanks around an optional sign and digits; everything else gives 0, so "3.5", "+" and an
// empty text all read as 0. Values beyond int are held at INT_MAX or INT_MIN.
int Compute_ReadWholeNumber(std::string_view Text) {
    std::size_t I = 0, N = Text.size();
    while (I < N && Text[I] == ' ') ++I;
    while (N > I && Text[N - 1] == ' ') --N;
    bool Negative = false;
    if (I < N && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';
    if (I >= N) return 0;
    long long V = 0;
    for (; I < N; ++I) {
        if (Text[I] < '0' || Text[I] > '9') return 0;
        // V stops growing once it reaches 10^10, so it stays below 10^11 and can't overflow, yet
        // is already past the int range for the clamp below. The loop still runs to the end, so a
        // later non-digit makes the whole text 0.
        if (V < 10000000000LL) V = V * 10 + (Text[I] - '0');
    }
    if (Negative) V = -V;
    if (V > INT_MAX) return INT_MAX;
    if (V < INT_MIN) return INT_MIN;
    return static_cast<int>(V);
}

int Compute_RoundToInt(double Value) {
    // Only NaN differs from itself; it has to be caught here because both range comparisons below
    // are false for it and the cast would be undefined.
    if (!(Value == Value)) return 0;
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5
    // gives 4. The limits are tested before the cast because converting an out-of-range double to
    // int is undefined; infinities end at the limits too.
    const double R = std::nearbyint(Value);
    if (R >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (R <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(R);
}

}  // namespace lw
