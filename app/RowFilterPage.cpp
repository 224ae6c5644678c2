// The Row filter page and its engine: see RowFilterPage.h.
#include "app/RowFilterPage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/ColFilterPage.h"
#include "app/Form1Shared.h"
#include "app/OperationGrid.h"
#include "app/PreviewGrid.h"
#include "app/SetupDialogs.h"
#include "table/TableText.h"
#include "numeric/StatPack.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"

namespace lw {

// ============================================================ number readers

namespace {

// Filters table rows by up to tFilter::MaxLines conditions and holds the page on which they are
// entered. On the page, grid SG6 is the editable form of a filter: RowFilter_BuildFilter turns its
// rows into the RowFilter table, and RowFilter_PasteData writes a loaded table back. The engine
// must be given a table through Prepare before SingleLine can judge rows that Filter_SplitFields
// has cut into fields. RowFilter_StreamFile does this for a file on disk, RowFilter_EvaluateLines
// for lines in memory. The operator list, the code table and the help texts belong together and
// have to be changed together.
bool IsDigitChar(char C) { return C >= '0' && C <= '9'; }

char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

// Parses Text (already checked for its form, no blanks, no leading "+") with
// "." as the point. Numbers beyond the double range give false.
bool ParseChecked(std::string_view Text, double& Value) {
  double V = 0;
  const auto R = std::from_chars(Text.data(), Text.data() + Text.size(), V, std::chars_format::general);
  // from_chars reports the same error for a number that is too large and one that is too small,
  // and leaves V unchanged. strtod tells them apart: "1e400" becomes infinite and is refused,
  // "1e-400" becomes 0 and is accepted.
  if (R.ec == std::errc::result_out_of_range) {
    // Underflow reads as 0 (as a conversion rounds it); overflow is no number.
    std::string Copy(Text);
    errno = 0;
    const double S = std::strtod(Copy.c_str(), nullptr);
    if (std::isinf(S)) return false;
    Value = S;
    return true;
  }
  if (R.ec != std::errc() || R.ptr != Text.data() + Text.size()) return false;
  Value = V;
  return true;
}

}  // namespace

// Checks the form by hand before converting, because from_chars alone would also take words such
// as "inf" and "nan". Blanks around the number are allowed, a decimal comma is not: " -1.5e2 "
// gives -150, while "1,5" and "1e" fail. Value is left as it was when the result is false.
bool Filter_TextToNumber(std::string_view Text, double& Value) {
  std::size_t B = 0, E = Text.size();
  while (B < E && Text[B] == ' ') ++B;
  while (E > B && Text[E - 1] == ' ') --E;
  std::string_view T = Text.substr(B, E - B);
  if (T.empty()) return false;
  std::size_t I = 0;
  bool Negative = false;
  if (T[0] == '+' || T[0] == '-') {
    Negative = T[0] == '-';
    ++I;
  }
  const std::size_t Start = I;
  std::size_t Digits = 0;
  while (I < T.size() && IsDigitChar(T[I])) ++I, ++Digits;
  if (I < T.size() && T[I] == '.') {
    ++I;
    while (I < T.size() && IsDigitChar(T[I])) ++I, ++Digits;
  }
  // Digits counts both sides of the point, so "5." and ".5" pass while "." and a lone sign do not.
  if (Digits == 0) return false;
  if (I < T.size() && (T[I] == 'e' || T[I] == 'E')) {
    ++I;
    if (I < T.size() && (T[I] == '+' || T[I] == '-')) ++I;
    std::size_t ExpDigits = 0;
    while (I < T.size() && IsDigitChar(T[I])) ++I, ++ExpDigits;
    if (ExpDigits == 0) return false;
  }
  if (I != T.size()) return false;
  double V = 0;
  // The sign is left out of the parsed part, since from_chars refuses a leading "+"; it is applied
  // to the result afterwards.
  if (!ParseChecked(T.substr(Start), V)) return false;
  Value = Negative ? -V : V;
  return true;
}

// An empty or unreadable parameter becomes 0, which the t-test in LineMatches reads as "threshold
// not given".
double Filter_ParamValue(std::string_view Text) {
  double V = 0;
  return Filter_TextToNumber(Text, V) ? V : 0.0;
}

// Converts by copying the number without sign and blanks, a comma turned into a point, and parsing
// the copy. It relies on the caller for the form, and a value too large for a double comes back as
// plus or minus infinity.
double Filter_NumericCellValue(std::string_view Text) {
  // The cell has the form IsNumericText accepts: blanks, a sign, digits with
  // one optional "." or ",", an optional exponent.
  char Buf[128];
  std::string Long;
  char* P = Buf;
  // The copy is never longer than the text, so a text below 128 characters fits the stack buffer
  // and only longer ones cost an allocation.
  if (Text.size() >= sizeof(Buf)) {
    Long.resize(Text.size());
    P = Long.data();
  }
  std::size_t N = 0;
  bool Negative = false;
  bool Mantissa = false;  // a digit before the exponent
  bool InExponent = false;
  std::size_t I = 0;
  while (I < Text.size() && Text[I] == ' ') ++I;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
    Negative = Text[I] == '-';
    ++I;
  }
  for (; I < Text.size(); ++I) {
    char C = Text[I];
    if (C == ',') C = '.';
    if (C == 'e' || C == 'E') InExponent = true;
    if (!InExponent && IsDigitChar(C)) Mantissa = true;
    if (C == ' ') continue;
    P[N++] = C;
  }
  // This has to come before the parse: for "." ParseChecked would fail, and the failure would be
  // taken for an overflow and give infinity.
  if (!Mantissa) return 0.0;
  double V = 0;
  if (!ParseChecked(std::string_view(P, N), V)) {
    // Only a value beyond the double range gets here.
    V = HUGE_VAL;
  }
  return Negative ? -V : V;
}

// Checks the form and gathers the digits in one pass, so that ordinary numbers need no library
// conversion. "12,50" gives Mantissa 1250 and Scale 2, hence 1250 / 100 = 12.5. Unlike
// Filter_TextToNumber it takes a decimal comma but refuses trailing blanks. When it returns false,
// Value is unchanged.
bool Filter_NumericCell(std::string_view Text, double& Value) {
  // The form IsNumericText accepts: leading blanks, an optional sign, digits
  // with one optional "." or ",", an optional exponent with at least one
  // digit, nothing after.
  const std::size_t N = Text.size();
  std::size_t I = 0;
  while (I < N && Text[I] == ' ') ++I;
  bool Negative = false;
  if (I < N && (Text[I] == '+' || Text[I] == '-')) {
    Negative = Text[I] == '-';
    ++I;
  }
  // An empty cell, a blank one or a sign alone is no number, so it stays out of the statistics
  // instead of counting as 0.
  if (I >= N) return false;
  std::uint64_t Mantissa = 0;
  int Significant = 0;   // digits in Mantissa from the first non-zero one
  int Scale = 0;         // decimals taken into Mantissa
  bool AnyDigit = false;
  bool Exact = true;     // the fast path applies
  while (I < N && IsDigitChar(Text[I])) {
    AnyDigit = true;
    // Eighteen digits fit a 64-bit integer without overflow. Any further digit only clears Exact,
    // which sends the text to the full conversion, so the incomplete Mantissa is never used.
    if (Significant < 18) {
      Mantissa = Mantissa * 10 + static_cast<std::uint64_t>(Text[I] - '0');
      if (Mantissa != 0) ++Significant;
    } else {
      Exact = false;
    }
    ++I;
  }
  if (I < N && (Text[I] == '.' || Text[I] == ',')) {
    ++I;
    while (I < N && IsDigitChar(Text[I])) {
      AnyDigit = true;
      if (Significant < 18) {
        Mantissa = Mantissa * 10 + static_cast<std::uint64_t>(Text[I] - '0');
        // Leading zeros do not count as significant but still move the scale: "0.00125" ends with
        // Mantissa 125, Significant 3 and Scale 5.
        if (Mantissa != 0) ++Significant;
        ++Scale;
      } else {
        Exact = false;
      }
      ++I;
    }
  }
  int Exponent = 0;
  if (I < N && (Text[I] == 'E' || Text[I] == 'e')) {
    ++I;
    bool ExpNegative = false;
    if (I < N && (Text[I] == '+' || Text[I] == '-')) {
      ExpNegative = Text[I] == '-';
      ++I;
    }
    if (I >= N || !IsDigitChar(Text[I])) return false;
    while (I < N && IsDigitChar(Text[I])) {
      // The limit keeps the int from overflowing: the exponent stops growing at 999999 at the
      // latest. That is far outside the fast path, and the full conversion reads the exponent from
      // the text again.
      if (Exponent < 100000) Exponent = Exponent * 10 + (Text[I] - '0');
      ++I;
    }
    if (ExpNegative) Exponent = -Exponent;
  }
  if (I != N) return false;
  // Forms without a mantissa digit, such as "." or "E5", pass the check and count as 0, the same
  // value Filter_NumericCellValue gives them.
  if (!AnyDigit) {
    Value = 0.0;
    return true;
  }
  static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // The written exponent and the decimals are joined into one power of ten: "1.5e3" has Mantissa
  // 15, Exponent 3 and Scale 1, so E10 is 2 and the value 15 * 100 = 1500.
  const int E10 = Exponent - Scale;
  // An integer below 2^53 and a power of ten up to 1e22 are exact doubles, so
  // one multiplication or division rounds correctly, as a full conversion does.
  if (Exact && Significant <= 15 && E10 >= -22 && E10 <= 22) {
    const double M = static_cast<double>(Mantissa);
    const double V = E10 < 0 ? M / kPow10[-E10] : M * kPow10[E10];
    Value = Negative ? -V : V;
    return true;
  }
  // Long or extreme numbers take the slow way; the form check above is what allows
  // Filter_NumericCellValue to trust the text.
  Value = Filter_NumericCellValue(Text);
  return true;
}

// The fields are views into Line and copy nothing, so they must not be used after the line's bytes
// change or go away. A trailing TAB yields a last empty field, but an empty line yields no field
// at all. Splitting ends after MaxFields fields and drops the rest: with a limit of 2, a line of
// three fields gives the first two.
void Filter_SplitFields(std::string_view Line, std::vector<std::string_view>& Fields, std::size_t MaxFields) {
  Fields.clear();
  if (Line.empty() || MaxFields == 0) return;
  const char* Data = Line.data();
  const std::size_t N = Line.size();
  std::size_t Start = 0;
  // Without a double quote in the line the fields are the pieces between TABs.
  // (Table fields are short: a plain byte loop beats a library search per field.)
  if (std::memchr(Data, '"', N) == nullptr) {
    for (std::size_t I = 0; I < N; ++I) {
      if (Data[I] == '\t') {
        Fields.emplace_back(Data + Start, I - Start);
        if (Fields.size() >= MaxFields) return;
        Start = I + 1;
      }
    }
    Fields.emplace_back(Data + Start, N - Start);
    return;
  }
  // Each double quote switches the state, and a TAB inside quotes belongs to the field. The quotes
  // themselves stay in the field, and after an unpaired quote the rest of the line is one field.
  bool Quoted = false;
  for (std::size_t I = 0; I < N; ++I) {
    const char C = Data[I];
    if (C == '"') {
      Quoted = !Quoted;
    } else if (!Quoted && C == '\t') {
      Fields.emplace_back(Data + Start, I - Start);
      if (Fields.size() >= MaxFields) return;
      Start = I + 1;
    }
  }
  Fields.emplace_back(Data + Start, N - Start);
}

// ================================================================ operators

const std::vector<std::string>& RowFilter_OperatorList() {
  // The position of an entry matters: OperatorHelp selects its text by this index. Each operator
  // must also begin with its text in kCodeTexts, or RowFilter_OperatorCode gives 0 as it does for
  // the headings, the rules and the blank entry.
  static const std::vector<std::string> List = {
      "Single column filter",
      "====================",
      "=Param1 : equal",
      ">Param1 : larger",
      "<Param1 : smaller",
      ">Param1 and <Param2 : within thresholds",
      "<Param1 or >Param2 : outside thesholds",
      "|Col1| >= |Col2| : Use Param1,Param2 for respective columns",
      "|Col1| <= |Col2| : Use Param1,Param2 for respective columns",
      "Column contains string Param1",
      "Column is equal Param1",
      "Column is empty",
      " ",
      "All column  filter",
      "==================",
      "Col >= Param1 true in > Param2 % cases",
      "Col <= Param1 true in > Param2 % cases",
      "|Col| >= Param1 true in > Param2 % cases",
      "Spread >= Param1",
      "Mean >= Param1",
      "|Mean| >= Param1",
      "SDev >= Param1",
      "|Mean| / SDev >= Param1",
      "tTest < Param1",
  };
  return List;
}

namespace {

// One table serves both directions: Text is the beginning that identifies a condition and also
// what is written into the grid for a loaded filter. Code 1 therefore shows as "=Param1 :" and
// reads back as 1.
struct tCodeText {
  const char* Text;
  int Code;
};

// Tested in this order; the first text a condition begins with gives its code.
const tCodeText kCodeTexts[] = {
    {"=Param1 :", 1},
    {">Param1 :", 2},
    {"<Param1 :", 3},
    {">Param1 and <Param2 :", 4},
    {"<Param1 or >Param2 :", 5},
    {"|Col1| >= |Col2|", 6},
    {"|Col1| <= |Col2|", 7},
    {"Col >= Param1 true in > Param2 % cases", 102},
    {"Col <= Param1 true in > Param2 % cases", 107},
    {"|Col| >= Param1 true in > Param2 % cases", 100},
    {"Spread >= Param1", 101},
    {"SDev >= Param1", 103},
    {"Mean >= Param1", 104},
    {"|Mean| >= Param1", 106},
    {"|Mean| / SDev >= Param1", 105},
    {"tTest < Param1", 108},
    {"Column contains", 200},
    {"Column is equal", 201},
    {"Column is empty", 202},
};

}  // namespace

// Only the beginning is compared, case included, so the explanation after it may vary. The colon
// in the short texts keeps ">Param1 and <Param2 :" from being taken for ">Param1 :". A condition
// shorter than the text simply compares unequal, and 0 stands for no operator.
int RowFilter_OperatorCode(std::string_view Condition) {
  for (const tCodeText& C : kCodeTexts) {
    const std::string_view T(C.Text);
    if (Condition.substr(0, T.size()) == T) return C.Code;
  }
  return 0;
}

// Gives the short text without the explanation that the list shows. A code that is not in the
// table, such as 400, gives an empty string, on which RowFilter_PasteData skips the rest of the
// row.
std::string RowFilter_ConditionText(int Code) {
  for (const tCodeText& C : kCodeTexts) {
    if (C.Code == Code) return C.Text;
  }
  return std::string();
}

// =================================================================== engine

void tRowFilterEngine::Prepare(const tFilter& Setup, bool OrMode) {
  // Everything derived from an earlier set-up is dropped, so one engine can be prepared
  // repeatedly. The text list is not touched; it changes only through SetTextList.
  orMode_ = OrMode;
  lines_.clear();
  fieldsNeeded_ = 0;
  // Table lines are numbered from 1, and the clamp keeps a count outside the table from reading
  // past it.
  const int N = std::clamp(Setup.FilterNumber, 0, tFilter::MaxLines);
  for (int i = 1; i <= N; ++i) {
    const tFilterLine& S = Setup.Line[static_cast<std::size_t>(i)];
    tLine L;
    L.Code = S.Int4;
    L.Column = S.Int2;
    // The parameters are converted once here rather than for each row. The index shifts by one:
    // P[0] holds Param1 and P[5] holds Param6.
    for (int k = 0; k < 6; ++k) L.P[k] = Filter_ParamValue(S.ParN(k + 1));
    // The text codes compare with this string as it stands, and only the field is lower-cased
    // later. It must therefore arrive in lower case, as RowFilter_BuildFilter delivers it.
    L.Par1 = S.Par1;
    L.Bonferroni = S.Par4 == "b" || S.Par4 == "B";
    // Columns named by parameters: rounded, halves to the even number.
    auto ColumnOf = [](double P) -> std::size_t {
      // With the usual rounding mode 2.5 names column 2 and 3.5 column 4. Results below 1 or above
      // 1e9 become 0, which LineMatches treats as no column.
      const double R = std::nearbyint(P);
      return (R >= 1 && R <= 1e9) ? static_cast<std::size_t>(R) : 0;
    };
    if (L.Code == 6 || L.Code == 7) {
      L.ColA = ColumnOf(L.P[0]);
      L.ColB = ColumnOf(L.P[1]);
    }
    // Need is the highest column the line reads, so the splitter can stop early. A code 6 line
    // with Column 2, Param1 5 and Param2 9 needs 9 fields, and the largest need of all lines
    // applies to the whole engine.
    std::size_t Need = L.Column > 0 ? static_cast<std::size_t>(L.Column) : 0;
    // The statistics run from the column to the end of the row, so every field has to be split.
    if (L.Code >= 100 && L.Code <= 108) Need = SIZE_MAX;
    if (L.Code == 6 || L.Code == 7) Need = std::max({Need, L.ColA, L.ColB});
    fieldsNeeded_ = std::max(fieldsNeeded_, Need);
    lines_.push_back(std::move(L));
  }
  // LineMatches collects no more than 1,000 values, so the buffer does not have to grow while rows
  // are tested.
  values_.reserve(1000);
}

// Entries are lower-cased here because LineMatches looks up the lower-cased field. Empty entries
// are left out, so an empty field never matches the list. Only the letters A to Z are folded.
void tRowFilterEngine::SetTextList(const std::vector<std::string>& Entries) {
  textList_.clear();
  for (const std::string& E : Entries) {
    if (E.empty()) continue;
    std::string Low(E);
    for (char& C : Low) C = LowerAscii(C);
    textList_.insert(std::move(Low));
  }
}

// The number of data lines enters the result only through the Bonferroni factor of the t-test, so
// a caller can learn here whether it has to be counted before filtering.
bool tRowFilterEngine::NeedsTotalLines() const {
  for (const tLine& L : lines_) {
    if (L.Code == 108 && L.Bonferroni) return true;
  }
  return false;
}

// Builds views on the strings and passes them on, so both forms of the call follow the same rules.
bool tRowFilterEngine::SingleLine(const std::vector<std::string>& SL, std::int64_t TotLines) const {
  std::vector<std::string_view> Views(SL.begin(), SL.end());
  return SingleLine(Views, TotLines);
}

// Both modes stop at the first line that settles the result, so later lines may not be evaluated.
// Without any filter line, And accepts every row and Or accepts none.
bool tRowFilterEngine::SingleLine(const std::vector<std::string_view>& SL, std::int64_t TotLines) const {
  if (orMode_) {
    for (const tLine& L : lines_) {
      if (LineMatches(L, SL, TotLines)) return true;
    }
    return false;
  }
  for (const tLine& L : lines_) {
    if (!LineMatches(L, SL, TotLines)) return false;
  }
  return true;
}

// The column check comes first for each code, so a row too short for COLUMN never matches, not
// even "Column is empty", and codes 6 and 7 need a valid COLUMN although they compare other
// fields. values_ and lower_ are work buffers shared by all calls, so one engine must not test
// rows on two threads at once.
bool tRowFilterEngine::LineMatches(const tLine& L, const std::vector<std::string_view>& SL,
                                   std::int64_t TotLines) const {
  if (L.Column < 1 || static_cast<std::size_t>(L.Column) > SL.size()) return false;
  const std::size_t Col = static_cast<std::size_t>(L.Column) - 1;
  const double* P = L.P;

  // Codes 1 to 7: the field read as a number. A field that is no number
  // (empty, a text, "NA") cannot be compared and does not match.
  if (L.Code >= 1 && L.Code <= 5) {
    double V = 0;
    // This reader knows only the point: "1,5" does not match here, although the statistics codes
    // below read it as 1.5.
    if (!Filter_TextToNumber(SL[Col], V)) return false;
    switch (L.Code) {
      case 1: return V == P[0];
      case 2: return V > P[0];
      case 3: return V < P[0];
      // The bounds belong to neither range: with Param1 2 and Param2 5, a field of 2 or 5 is not
      // within the thresholds, and by the next case not outside them either.
      case 4: return P[0] < V && V < P[1];
      case 5: return V < P[0] || V > P[1];
    }
  }
  if (L.Code == 6 || L.Code == 7) {
    // ColA and ColB count from 1, with 0 for an unusable parameter; both must lie in this row
    // before they are used as indexes.
    if (L.ColA == 0 || L.ColB == 0 || L.ColA > SL.size() || L.ColB > SL.size()) return false;
    double A = 0, B = 0;
    if (!Filter_TextToNumber(SL[L.ColA - 1], A) || !Filter_TextToNumber(SL[L.ColB - 1], B)) return false;
    A = std::fabs(A);
    B = std::fabs(B);
    return L.Code == 6 ? A >= B : A <= B;
  }

  // Codes 100 to 108: the numeric fields from the column on (at most 1,000).
  if (L.Code >= 100 && L.Code <= 199) {
    if (L.Code > 108) return false;
    values_.clear();
    // The limit counts numbers, not fields, so texts between the values do not use it up.
    for (std::size_t i = Col; i < SL.size() && values_.size() < 1000; ++i) {
      double V;
      if (Filter_NumericCell(SL[i], V)) values_.push_back(V);
    }
    const std::size_t N = values_.size();
    // A row without any number matches no statistics line, and the mean below never divides by
    // zero.
    if (N == 0) return false;
    double Sum = 0;
    for (double V : values_) Sum += V;
    const double Mean = Sum / static_cast<double>(N);
    // Sample standard deviation (denominator N - 1; 0 for one value).
    auto SDev = [&]() {
      if (N < 2) return 0.0;
      // For the values 2, 4 and 6 the mean is 4, the sum of squares 8 and the result sqrt(8 / 2) =
      // 2.
      double SS = 0;
      for (double V : values_) SS += (V - Mean) * (V - Mean);
      return std::sqrt(SS / static_cast<double>(N - 1));
    };
    // Three hits among four values give 75, and since callers compare with >=, a Param2 of 75
    // still matches. An empty Param2 is 0, so any row with at least one number matches.
    auto SharePercent = [&](auto Pred) {
      std::size_t Count = 0;
      for (double V : values_) Count += Pred(V) ? 1 : 0;
      return static_cast<double>(Count) / static_cast<double>(N) * 100.0;
    };
    switch (L.Code) {
      case 100: return SharePercent([&](double V) { return std::fabs(V) >= P[0]; }) >= P[1];
      case 101: {
        const auto [Lo, Hi] = std::minmax_element(values_.begin(), values_.end());
        return *Hi - *Lo >= P[0];
      }
      case 102: return SharePercent([&](double V) { return V >= P[0]; }) >= P[1];
      case 103: return SDev() >= P[0];
      case 104: return Mean >= P[0];
      case 105: {
        const double SD = SDev();
        return SD == 0 || Mean / SD >= P[0];
      }
      case 106: return std::fabs(Mean) >= P[0];
      // "Col <= Param1 true in > Param2 % cases": the mirror of code 102 -
      // the share of values at most Param1, in percent, is at least Param2.
      case 107: return SharePercent([&](double V) { return V <= P[0]; }) >= P[1];
      case 108: {
        // One-sample t-test of the values against Param1. One value, or values
        // without spread, give no test statistic: the line does not match.
        const double SD = SDev();
        if (N < 2 || SD == 0) return false;
        float T = 0, Pv = 1, DF = 0;
        // Param1 goes in as a second group of one value without spread, which makes the two-sample
        // call a test against a fixed mean. The results come back in T, Pv and DF.
        Stat_WelchTTest(1, T, Pv, static_cast<float>(N), static_cast<float>(Mean), static_cast<float>(SD), 1.0f,
                        static_cast<float>(P[0]), 0.0f, DF);
        double Prob = Pv;
        // The correction multiplies the p value by the number of lines tested: 0.0001 with 200
        // lines becomes 0.02, which no longer passes the default limit of 0.01.
        if (L.Bonferroni) Prob *= static_cast<double>(TotLines);
        // The first threshold above 0 decides. With Param2 set only T counts and Prob is not used;
        // otherwise Param3 limits Prob, and with neither set the limit is 0.01.
        if (P[1] > 0) return T < P[1];
        if (P[2] > 0) return Prob < P[2];
        return Prob < 0.01;
      }
    }
    return false;
  }

  // Codes 200 to 202 and 400: the field lower-cased, compared as text.
  if (L.Code == 200 || L.Code == 201 || L.Code == 202 || L.Code == 400) {
    const std::string_view F = SL[Col];
    // Only a field of length zero is empty; one that holds a blank is not.
    if (L.Code == 202) return F.empty();
    lower_.assign(F);
    for (char& C : lower_) C = LowerAscii(C);
    switch (L.Code) {
      // An empty Param1 is excluded because a search for an empty string succeeds in any text and
      // every row would match.
      case 200: return !L.Par1.empty() && lower_.find(L.Par1) != std::string::npos;
      case 201: return lower_ == L.Par1;
      // The text list: the line matches when the field equals one of its
      // entries (both lower-cased).
      case 400: return textList_.count(lower_) != 0;
    }
  }
  // A code without a rule, such as 0 for a heading chosen as condition, matches no row. In And
  // mode a single such line therefore rejects all rows.
  return false;
}

// ============================================================ file helpers

namespace {

std::string ErrnoText(int Err) { return std::strerror(Err); }

// Reads a file block by block and hands every line (CR bytes dropped, LF or
// the end of the file ending it) to OnLine, empty lines included. False with
// ErrorText when the file cannot be opened or read; OnLine returning false
// stops the walk (the result is then true). Lines have no length limit: a line
// longer than the buffer is gathered whole, never cut or split.
class tLineReader {
 public:
  static constexpr std::size_t kBufferSize = 200000;

  // Must succeed before ForEachLine is called. The name is kept for later read errors, and the
  // destructor closes the descriptor on every way out of the caller.
  bool Open(const std::string& FileName, std::string& ErrorText) {
    fd_ = FileName.empty() ? -1 : ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      ErrorText = "Cannot open " + FileName + ": " + (FileName.empty() ? "no file name" : ErrnoText(errno));
      return false;
    }
    name_ = FileName;
    buffer_.resize(kBufferSize);
    return true;
  }
  ~tLineReader() {
    if (fd_ >= 0) ::close(fd_);
  }

  template <class F>
  bool ForEachLine(F&& OnLine, std::string& ErrorText) {
    std::string Carry;    // a line begun in an earlier block
    std::string Cleaned;  // a line with CR bytes taken out
    // The view handed to OnLine points into the block buffer, Carry or Cleaned and is valid only
    // during the call. A callback that wants to keep the line has to copy it.
    auto Deliver = [&](std::string_view Line) -> bool {
      // The usual CR LF end: the CR is cut off the view; CR bytes elsewhere
      // make a copy without them.
      if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
      if (std::memchr(Line.data(), '\r', Line.size()) != nullptr) {
        Cleaned.clear();
        for (char C : Line) {
          if (C != '\r') Cleaned.push_back(C);
        }
        return OnLine(std::string_view(Cleaned));
      }
      return OnLine(Line);
    };
    while (true) {
      ssize_t Got;
      // A read interrupted by a signal has not failed and is repeated.
      do {
        Got = ::read(fd_, buffer_.data(), buffer_.size());
      } while (Got < 0 && errno == EINTR);
      if (Got < 0) {
        ErrorText = "Cannot read " + name_ + ": " + ErrnoText(errno);
        return false;
      }
      if (Got == 0) break;
      const char* Data = buffer_.data();
      const std::size_t N = static_cast<std::size_t>(Got);
      std::size_t Start = 0;
      while (Start < N) {
        const void* Hit = std::memchr(Data + Start, '\n', N - Start);
        if (Hit == nullptr) {
          // The block ends within a line, so its beginning is saved before the next read
          // overwrites the buffer. With "ab" at the end of one block and "c" plus LF at the start
          // of the next, Carry grows to "abc" and is delivered once.
          Carry.append(Data + Start, N - Start);
          break;
        }
        const std::size_t At = static_cast<std::size_t>(static_cast<const char*>(Hit) - Data);
        bool Go;
        if (!Carry.empty()) {
          Carry.append(Data + Start, At - Start);
          Go = Deliver(Carry);
          // Cleared only after delivery, because the delivered view points into Carry itself.
          Carry.clear();
        } else {
          Go = Deliver(std::string_view(Data + Start, At - Start));
        }
        // A stop asked for by the callback is reported as success, so callers that stop early need
        // flags of their own to know why.
        if (!Go) return true;
        Start = At + 1;
      }
    }
    // Delivers a last line that has no LF. A file that ends with LF leaves nothing here, so no
    // extra empty line appears.
    if (!Carry.empty()) Deliver(Carry);
    return true;
  }

 private:
  int fd_ = -1;
  std::string name_;
  std::vector<char> buffer_;
};

}  // namespace

// Entries are returned as they stand in the file; lower-casing and dropping empty ones is left to
// SetTextList. On failure the list is empty, not the earlier one.
bool RowFilter_LoadTextList(const std::string& FileName, std::vector<std::string>& Entries,
                            std::string& ErrorText) {
  Entries.clear();
  TStringList L;
  if (FileName.empty() || !L.LoadFromFile(FileName)) {
    ErrorText = "Cannot read the text list " + (FileName.empty() ? std::string("(no file name)") : FileName);
    return false;
  }
  Entries.assign(L.begin(), L.end());
  return true;
}

// Skips empty lines just as RowFilter_StreamFile does, so the total agrees with the rows that are
// really tested. With 501 non-empty lines and one header line Count is 500; a file shorter than
// its header gives 0.
bool RowFilter_CountDataLines(const std::string& FileName, int HeaderLines, std::int64_t& Count,
                              std::string& ErrorText) {
  Count = 0;
  tLineReader R;
  if (!R.Open(FileName, ErrorText)) return false;
  std::int64_t NonEmpty = 0;
  if (!R.ForEachLine(
          [&](std::string_view Line) {
            if (!Line.empty()) ++NonEmpty;
            return true;
          },
          ErrorText))
    return false;
  Count = std::max<std::int64_t>(0, NonEmpty - std::max(0, HeaderLines));
  return true;
}

// Runs the input through the engine line by line, so memory use does not grow with the file size,
// and makes the output final only at the end with Commit. TotLines is used as given, so for a
// Bonferroni line the caller has to count the data lines beforehand. Status is assigned only when
// something fails or the run is stopped.
tRowFilterFileResult RowFilter_StreamFile(const tRowFilterEngine& Engine, const std::string& InFile,
                                          const std::string& OutFile, int HeaderLines, bool Remove,
                                          std::int64_t TotLines, const tRowFilterCheckpoint& Checkpoint) {
  tRowFilterFileResult Res;
  const auto Start = std::chrono::steady_clock::now();
  tLineReader Reader;
  if (!Reader.Open(InFile, Res.ErrorText)) {
    Res.Status = tRowFilterFileResult::ReadError;
    return Res;
  }
  AtomicFileWriter Out;
  if (!Out.Open(OutFile)) {
    Res.Status = tRowFilterFileResult::WriteError;
    Res.ErrorText = "Cannot create " + OutFile + ": " + Out.ErrorText();
    return Res;
  }
  // Limiting the split does not shorten the output, since the line is written from its original
  // text and not from the fields.
  const std::size_t Need = Engine.FieldsNeeded();
  std::vector<std::string_view> Fields;
  std::string Block;  // written lines collected, written out beyond 10,000 bytes
  Block.reserve(16384);
  bool WriteFailed = false;
  bool Stopped = false;
  // The reader has removed the line end, so CR LF is added here whatever the input used. Block is
  // emptied even after a failed write; the flag then ends the walk.
  auto Emit = [&](std::string_view Line) {
    Block.append(Line);
    Block.append("\r\n");
    ++Res.LinesWritten;
    if (Block.size() > 10000) {
      if (!Out.Write(Block)) WriteFailed = true;
      Block.clear();
    }
  };
  const bool ReadOk = Reader.ForEachLine(
      [&](std::string_view Line) {
        // Empty lines are neither counted nor written, so header lines are the first non-empty
        // ones.
        if (Line.empty()) return true;
        ++Res.LinesCounted;
        if (Res.LinesCounted <= HeaderLines) {
          Emit(Line);
        } else {
          Filter_SplitFields(Line, Fields, Need);
          const bool Match = Engine.SingleLine(Fields, TotLines);
          // In pass mode Remove is false and matching rows are written; in remove mode it is true
          // and the others are.
          if (Match != Remove) {
            Emit(Line);
            ++Res.DataLinesWritten;
          }
        }
        if (WriteFailed) return false;
        // The callback is asked after each 100,000 counted lines, header lines included, and false
        // from it ends the run.
        if (Res.LinesCounted % 100000 == 0 && Checkpoint && !Checkpoint(Res.LinesCounted, Res.LinesWritten)) {
          Stopped = true;
          return false;
        }
        return true;
      },
      Res.ErrorText);
  // The remainder is written only after a complete walk; in the other cases the output is given up
  // anyway.
  if (!Block.empty() && !WriteFailed && ReadOk && !Stopped) {
    if (!Out.Write(Block)) WriteFailed = true;
  }
  // The order of the tests matters. ForEachLine also returns true when the callback stopped it, so
  // a write error and an abort have to be ruled out before Commit may put the result in place.
  if (!ReadOk) {
    Res.Status = tRowFilterFileResult::ReadError;
    Out.Abandon();
  } else if (WriteFailed) {
    Res.Status = tRowFilterFileResult::WriteError;
    Res.ErrorText = "Cannot write " + OutFile + ": " + Out.ErrorText();
    Out.Abandon();
  } else if (Stopped) {
    // An aborted file leaves no partial result in place of an earlier one.
    Res.Status = tRowFilterFileResult::Aborted;
    Out.Abandon();
  } else if (!Out.Commit()) {
    Res.Status = tRowFilterFileResult::WriteError;
    Res.ErrorText = "Cannot write " + OutFile + ": " + Out.ErrorText();
  }
  Res.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  return Res;
}

// The counterpart of RowFilter_StreamFile for lines already in memory. Selected gets one mark for
// each line of L1 under the same index, with header lines left at 0. The result counts the
// matching rows in both modes, so with Remove it is not the number of marks.
std::int64_t RowFilter_EvaluateLines(const tRowFilterEngine& Engine, const TStringList& L1, int HeaderLines,
                                     bool Remove, std::vector<char>& Selected,
                                     const std::function<void(std::int64_t)>& OnLine) {
  const int Count = L1.Count();
  const int First = std::clamp(HeaderLines, 0, Count);
  Selected.assign(static_cast<std::size_t>(Count), 0);
  // Empty lines are rows here and count in the total. They have no fields, so no filter line
  // matches them.
  const std::int64_t TotLines = Count - First;
  const std::size_t Need = Engine.FieldsNeeded();
  std::vector<std::string_view> Fields;
  std::int64_t Matching = 0;
  for (int i = First; i < Count; ++i) {
    Filter_SplitFields(L1[i], Fields, Need);
    const bool Match = Engine.SingleLine(Fields, TotLines);
    if (Match) ++Matching;
    Selected[static_cast<std::size_t>(i)] = (Match != Remove) ? 1 : 0;
    if (OnLine) OnLine(i - First + 1);
  }
  return Matching;
}

// The first number includes the header lines, the second does not. The seconds are padded to 20
// characters, so 1.5 appears as "1.50" after 16 blanks.
std::string RowFilter_LogLine(const std::string& FileName, const tRowFilterFileResult& R) {
  char Secs[64];
  std::snprintf(Secs, sizeof(Secs), "%20.2f", R.Seconds);
  return FileName + "\t" + std::to_string(R.LinesCounted) + "\t lines analysed,\t" +
         std::to_string(R.DataLinesWritten) + "\t lines filtered.\t" + Secs + "s";
}

// ===================================================================== page

namespace {

std::string LowerText(std::string Text) {
  for (char& C : Text) C = LowerAscii(C);
  return Text;
}

// The integer value of a grid cell; 0 when it is not a whole number.
int CellInteger(const std::string& Text) {
  std::size_t B = 0, E = Text.size();
  while (B < E && Text[B] == ' ') ++B;
  while (E > B && Text[E - 1] == ' ') --E;
  int V = 0;
  const char* First = Text.data() + B;
  const char* Last = Text.data() + E;
  // from_chars does not take a leading "+", so it is skipped here.
  if (First < Last && *First == '+') ++First;
  const auto R = std::from_chars(First, Last, V);
  // The whole trimmed text must be used up: " 12 " gives 12, but "12a", "1.5" and numbers beyond
  // the int range give 0, a column that no row has.
  return (R.ec == std::errc() && R.ptr == Last && First < Last) ? V : 0;
}

// The help of the operator list, by entry (empty: nothing is shown).
std::string OperatorHelp(int Entry) {
  // The cases are positions in RowFilter_OperatorList, not operator codes. The blank entry 12 and
  // -1 for no selection fall through to the empty text.
  switch (Entry) {
    case 0:
    case 1:
      return "Single column filters work on the field in COLUMN.";
    case 2: return "The field in COLUMN equals Param1.";
    case 3: return "The field in COLUMN is larger than Param1.";
    case 4: return "The field in COLUMN is smaller than Param1.";
    case 5: return "The field in COLUMN is larger than Param1 and smaller than Param2.";
    case 6: return "The field in COLUMN is smaller than Param1 or larger than Param2.";
    case 7:
      return "The absolute value in the column given by Param1 is at least the absolute value in the column "
             "given by Param2.";
    case 8:
      return "The absolute value in the column given by Param1 is at most the absolute value in the column "
             "given by Param2.";
    case 9: return "The field in COLUMN contains the text Param1 (case is ignored).";
    case 10: return "The field in COLUMN equals the text Param1 (case is ignored).";
    case 11: return "The field in COLUMN is empty.";
    case 13:
    case 14:
      return "All column filters work on all numeric fields from COLUMN on; a comma counts as the decimal "
             "point and texts that are no number are ignored.";
    case 15: return "At least Param2 % of the values are larger than or equal to Param1.";
    case 16: return "At least Param2 % of the values are smaller than or equal to Param1.";
    case 17: return "At least Param2 % of the absolute values are larger than or equal to Param1.";
    case 18: return "The largest value minus the smallest value is at least Param1.";
    case 19: return "The mean of the values is at least Param1.";
    case 20: return "The absolute mean of the values is at least Param1.";
    case 21: return "The standard deviation of the values is at least Param1.";
    case 22: return "The mean divided by the standard deviation is at least Param1 (or the deviation is 0).";
    case 23:
      return "One-sample t-test of the values: the expected mean in Param1, a t threshold in Param2 or a p "
             "threshold in Param3 (0.01 when both are 0), and the letter B in Param4 for the Bonferroni "
             "correction by the number of data lines.";
  }
  return std::string();
}

}  // namespace

// Fills the controls and connects their events. The handlers hold this, including the one set on
// the form's own tab sheet, so the page must stay at its address as long as the form can raise
// events.
TRowFilterPage::TRowFilterPage(TForm1Shared& form)
    : Form(form),
      SG5(&form),
      Edit_RowFilter_Column(&form),
      RowFilter_List_Filter(&form),
      RowFilter_Edit_P1(&form),
      RowFilter_Edit_P2(&form),
      RowFilter_Edit_P3(&form),
      RowFilter_Edit_P4(&form),
      RowFilter_Edit_P5(&form),
      RowFilter_Edit_P6(&form),
      SG6(&form),
      RG_RowFilter_PassRemove(&form),
      RG_RowFilter_AndOr(&form),
      CB_RowFilter_Common(&form),
      CB_RowFilter_Replace(&form),
      SE_RowFilter_Match(&form),
      RowFilter_Button_DefFil1(&form),
      RowFilter_Button_DefFil2(&form),
      RowFilter_Button_DefFil3(&form),
      RowFilter_Button_DefFil4(&form),
      RowFilter_Button_DefFil_Help(&form),
      Button_RowFilter_Add(&form),
      Button_RowFilter_Update(&form),
      Button_RowFilter_Delete(&form),
      Button_RowFilter_Clear(&form),
      RowFilter_Button_Help(&form),
      BBtn_RowFilter_Save(&form),
      BBtn_RowFilter_Load(&form),
      Button_RowFilter_Go(&form),
      OpenDialog(&form),
      SaveDialog(&form) {
  FilterTable_Clear(RowFilter);

  // The preview: column numbers 1..1000 in row 0, row numbers 1..100 in column 0.
  SG5.SetColCount(1000);
  SG5.SetRowCount(100);
  for (int c = 1; c <= 1000; ++c) SG5.Cells(c, 0) = std::to_string(c);
  for (int r = 1; r <= 100; ++r) SG5.Cells(0, r) = std::to_string(r);
  // The filter lines as the window sets them up; entering the page lays them out anew.
  SG6.SetColCount(10);
  SG6.SetRowCount(101);
  const char* Heads[] = {"Mode", "Column", "Condition", "Param1", "Param2"};
  for (int c = 1; c <= 5; ++c) SG6.Cells(c, 0) = Heads[c - 1];
  for (int r = 1; r <= 100; ++r) SG6.Cells(0, r) = std::to_string(r);
  SG6.ColWidths(1) = SG6.ColWidths(2) = 70;
  for (int c = 3; c <= 6; ++c) SG6.ColWidths(c) = 200;
  SG6.Options |= goEditing;

  // The entries are added in list order, so ItemIndex can be used directly as the entry number for
  // OperatorHelp.
  for (const std::string& E : RowFilter_OperatorList()) RowFilter_List_Filter.Items.Add(E);
  RG_RowFilter_PassRemove.Items.Add("pass");
  RG_RowFilter_PassRemove.Items.Add("remove");
  RG_RowFilter_PassRemove.ItemIndex = 0;
  RG_RowFilter_AndOr.Items.Add("And");
  RG_RowFilter_AndOr.Items.Add("Or");
  RG_RowFilter_AndOr.ItemIndex = 0;
  CB_RowFilter_Common.Caption = "Match all";
  CB_RowFilter_Replace.Caption = "Replace files";
  SE_RowFilter_Match.MinValue = 1;
  SE_RowFilter_Match.MaxValue = 100;
  SE_RowFilter_Match.Value = 100;
  for (int n = 1; n <= 4; ++n) {
    TButton* B = DefaultButton(n);
    B->Caption = "Filter " + std::to_string(n);
    // The tag tells the shared click handler which default filter to load.
    B->Tag = n;
    B->OnClick = [this](TObject* S) { RowFilter_Button_DefFilClick(S); };
  }
  Button_RowFilter_Add.Caption = "Add filter";
  Button_RowFilter_Update.Caption = "Update Filter";
  Button_RowFilter_Delete.Caption = "Delete_Filter";
  Button_RowFilter_Clear.Caption = "Clear all Filter";
  RowFilter_Button_Help.Caption = "???";
  RowFilter_Button_DefFil_Help.Caption = "???";
  BBtn_RowFilter_Save.Caption = "Save filter";
  BBtn_RowFilter_Load.Caption = "Load filter";
  Button_RowFilter_Go.Caption = "Go !";

  Form.TabSheet4.OnShow = [this](TObject* S) { TabSheet4Show(S); };
  SG5.OnClick = [this](TObject* S) { SG5Click(S); };
  SG6.OnClick = [this](TObject* S) { SG6Click(S); };
  Edit_RowFilter_Column.OnEnter = [this](TObject* S) { Edit_RowFilter_ColumnEnter(S); };
  Button_RowFilter_Add.OnClick = [this](TObject* S) { Button_RowFilter_AddClick(S); };
  Button_RowFilter_Update.OnClick = [this](TObject* S) { Button_RowFilter_UpdateClick(S); };
  Button_RowFilter_Delete.OnClick = [this](TObject* S) { Button_RowFilter_DeleteClick(S); };
  Button_RowFilter_Clear.OnClick = [this](TObject* S) { Button_RowFilter_ClearClick(S); };
  RowFilter_Button_Help.OnClick = [this](TObject* S) { RowFilter_Button_HelpClick(S); };
  RowFilter_Button_DefFil_Help.OnClick = [this](TObject* S) { RowFilter_Button_DefFil_HelpClick(S); };
  BBtn_RowFilter_Save.OnClick = [this](TObject* S) { BBtn_RowFilter_SaveClick(S); };
  BBtn_RowFilter_Load.OnClick = [this](TObject* S) { BBtn_RowFilter_LoadClick(S); };
  Button_RowFilter_Go.OnClick = [this](TObject* S) { Button_RowFilter_GoClick(S); };
  Form.RegisterGrid(5, SG5);
  Form.RegisterGrid(6, SG6);
}

TButton* TRowFilterPage::DefaultButton(int n) {
  switch (n) {
    case 1: return &RowFilter_Button_DefFil1;
    case 2: return &RowFilter_Button_DefFil2;
    case 3: return &RowFilter_Button_DefFil3;
    case 4: return &RowFilter_Button_DefFil4;
  }
  return nullptr;
}

// Serves k from 1 to 6. Callers use the pointer without testing it, so their loops must stay in
// that range.
TEdit* TRowFilterPage::ParamEdit(int k) {
  switch (k) {
    case 1: return &RowFilter_Edit_P1;
    case 2: return &RowFilter_Edit_P2;
    case 3: return &RowFilter_Edit_P3;
    case 4: return &RowFilter_Edit_P4;
    case 5: return &RowFilter_Edit_P5;
    case 6: return &RowFilter_Edit_P6;
  }
  return nullptr;
}

// Nothing is put between the folder and the name, so SystemPath has to end with a separator. For n
// = 2 the file name is "RowFilter_Def2.LW_RWF".
std::string TRowFilterPage::DefaultFilterFile(int n) const {
  return Form.SystemPath + "RowFilter_Def" + std::to_string(n) + ".LW_RWF";
}

// Runs each time the page is shown. It writes only headings and row numbers into SG6, so it does
// not overwrite filter lines already entered.
void TRowFilterPage::TabSheet4Show(TObject* /*Sender*/) {
  Form.TheTabSheet = 4;
  if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG5);
  SG6.SetRowCount(101);
  SG6.SetColCount(10);
  // This is the layout the other methods depend on: columns 1 and 2 both hold the column number, 3
  // the condition, and 4 to 9 hold Param1 to Param6.
  const char* Heads[] = {"", "Colum", "", "Condition", "Param1", "Param2", "Param3", "Param4", "Param5", "Param6"};
  const int Widths[] = {30, 30, 30, 250, 100, 50, 50, 50, 50, 50};
  for (int c = 0; c < 10; ++c) {
    SG6.Cells(c, 0) = Heads[c];
    SG6.ColWidths(c) = Widths[c];
  }
  for (int r = 1; r <= 100; ++r) SG6.Cells(0, r) = std::to_string(r);
  for (int n = 1; n <= 4; ++n) {
    const std::string Name = DefaultFilterFile(n);
    if (!FileExists(Name)) continue;
    TIniFile Ini(Name);
    const std::string Hint = Ini.ReadString("General", "Hint", "");
    // A file without a hint leaves the button's present hint in place.
    if (!Hint.empty()) DefaultButton(n)->Hint = Hint;
  }
}

void TRowFilterPage::SG5Click(TObject* /*Sender*/) {
  RowFilter_Column = SG5.Col;
  // All numbers are written again to remove the arrow of an earlier click before the new one is
  // set.
  for (int c = 1; c <= 1000; ++c) SG5.Cells(c, 0) = std::to_string(c);
  SG5.Cells(RowFilter_Column, 0) = "->";
}

// The line number is kept in the form for Update and Delete. A click on the heading row stores 0,
// which both take as no line chosen.
void TRowFilterPage::SG6Click(TObject* /*Sender*/) { Form.RowFilter_FilterLine = SG6.Row; }

// Takes over the column last clicked in the preview when the field is entered; before any click
// the text stays as typed.
void TRowFilterPage::Edit_RowFilter_ColumnEnter(TObject* /*Sender*/) {
  if (RowFilter_Column != 0) Edit_RowFilter_Column.Text = std::to_string(RowFilter_Column);
}

// Copies the controls into row li1 and makes it the current line. Without a chosen operator it
// changes nothing, so no half-filled row appears.
void TRowFilterPage::RowFilter_UpDate(int li1) {
  const int Entry = RowFilter_List_Filter.ItemIndex;
  if (Entry < 0 || Entry >= RowFilter_List_Filter.Items.Count()) return;
  // Both cells are needed: RowFilter_BuildFilter takes cell 1 as the sign that the row is in use
  // and reads the number from cell 2.
  SG6.Cells(1, li1) = Edit_RowFilter_Column.Text;
  SG6.Cells(2, li1) = Edit_RowFilter_Column.Text;
  SG6.Cells(3, li1) = RowFilter_List_Filter.Items[Entry];
  for (int k = 1; k <= 6; ++k) SG6.Cells(3 + k, li1) = ParamEdit(k)->Text;
  Form.RowFilter_FilterLine = li1;
}

void TRowFilterPage::Button_RowFilter_AddClick(TObject* /*Sender*/) {
  // A result of 0 means that no row is free, and the message is shown instead.
  if (const int r = OperationGrid_FreeRow(SG6, 99)) {
    RowFilter_UpDate(r);
    return;
  }
  MessageBox("Can not add additional row filter", "Brindlecore - Tablefilter", MB_OK | MB_ICONERROR);
}

void TRowFilterPage::Button_RowFilter_UpdateClick(TObject* /*Sender*/) {
  if (Form.RowFilter_FilterLine != 0) RowFilter_UpDate(Form.RowFilter_FilterLine);
}

// Moves the rows below up by one, which leaves no gap; RowFilter_BuildFilter would ignore
// everything after one. The current line number stays, so a second click deletes the row that has
// moved up.
void TRowFilterPage::Button_RowFilter_DeleteClick(TObject* /*Sender*/) {
  const int From = Form.RowFilter_FilterLine;
  if (From == 0) return;
  for (int r = From; r <= 100; ++r) {
    for (int c = 1; c <= 100; ++c) SG6.Cells(c, r) = SG6.Cell(c, r + 1);
  }
}

void TRowFilterPage::Button_RowFilter_ClearClick(TObject* /*Sender*/) {
  OperationGrid_Clear(SG6, 100, 9);
}

// Makes the grid the source of the set-up, so it has to run before RowFilter is saved or used.
// Reading ends at the first row with an empty cell 1, and rows after it are not taken.
void TRowFilterPage::RowFilter_BuildFilter() {
  FilterTable_Clear(RowFilter);
  int N = 0;
  for (int r = 1; r <= tFilter::MaxLines && !SG6.Cell(1, r).empty(); ++r) {
    tFilterLine& L = RowFilter.Line[static_cast<std::size_t>(++N)];
    L.Int2 = CellInteger(SG6.Cell(2, r));
    L.Int4 = RowFilter_OperatorCode(SG6.Cell(3, r));
    // Lower-casing is required by the text codes, which compare with a lower-cased field. Numbers
    // are not affected, as "1E5" and "1e5" read alike.
    for (int k = 1; k <= 6; ++k) L.ParN(k) = LowerText(SG6.Cell(3 + k, r));
    // The match percentage and the two check boxes apply to the whole page and are repeated in
    // each line.
    L.Int5 = SE_RowFilter_Match.Value;
    L.Bool1 = CB_RowFilter_Common.Checked;
    L.Bool2 = CB_RowFilter_Replace.Checked;
  }
  RowFilter.FilterNumber = N;
  RowFilter.MatchAll = CB_RowFilter_Common.Checked;
  RowFilter.Replace = CB_RowFilter_Replace.Checked;
}

// The reverse of RowFilter_BuildFilter. It writes only as many rows as the filter has lines and
// leaves the rows below them alone.
void TRowFilterPage::RowFilter_PasteData() {
  const int N = std::clamp(RowFilter.FilterNumber, 0, tFilter::MaxLines);
  for (int i = 1; i <= N; ++i) {
    const tFilterLine& L = RowFilter.Line[static_cast<std::size_t>(i)];
    SG6.Cells(1, i) = std::to_string(L.Int2);
    SG6.Cells(2, i) = std::to_string(L.Int2);
    const std::string Text = RowFilter_ConditionText(L.Int4);
    if (Text.empty()) continue;
    SG6.Cells(3, i) = Text;
    for (int k = 1; k <= 6; ++k) SG6.Cells(3 + k, i) = L.ParN(k);
    // A stored 0 (no percentage) is shown as 100, which the match-all mode reads alike.
    SE_RowFilter_Match.Value = (L.Int5 >= 1 && L.Int5 <= 100) ? L.Int5 : 100;
  }
  CB_RowFilter_Common.Checked = RowFilter.MatchAll;
  CB_RowFilter_Replace.Checked = RowFilter.Replace;
}

void TRowFilterPage::RowFilter_LoadDefault(int Mode) {
  // Clearing first keeps lines of the previous filter from remaining below the loaded ones. It
  // happens before the file is looked for, so the grid is also empty when the file is missing.
  Button_RowFilter_ClearClick(nullptr);
  const std::string Name = DefaultFilterFile(Mode);
  if (!FileExists(Name)) {
    MessageBox("Requested Default RowFilter not found", "Ledgerwick", MB_OK | MB_ICONWARNING);
    return;
  }
  tFilter Loaded;
  FilterTable_Clear(Loaded);
  tPageSetups Setups;
  Setups.RowFilter = &Loaded;
  if (!SaveLoadFilter(103, Name, Setups, OpenDialog, SaveDialog)) {
    Form.ReportFailure("Cannot read the default filter " + Name);
    return;
  }
  // The page's set-up is replaced only after a successful read; until then the data sits in
  // Loaded.
  RowFilter = Loaded;
  RowFilter_PasteData();
}

// One handler serves all four buttons and tells them apart by Tag. A sender that is null or no
// component, or a tag outside 1 to 4, is ignored.
void TRowFilterPage::RowFilter_Button_DefFilClick(TObject* Sender) {
  const auto* B = dynamic_cast<const TComponent*>(Sender);
  if (B != nullptr && B->Tag >= 1 && B->Tag <= 4) RowFilter_LoadDefault(B->Tag);
}

void TRowFilterPage::RowFilter_Button_HelpClick(TObject* /*Sender*/) {
  const std::string Text = OperatorHelp(RowFilter_List_Filter.ItemIndex);
  if (!Text.empty()) MessageBox(Text, "Row Filter", MB_OK | MB_ICONINFORMATION);
}

void TRowFilterPage::RowFilter_Button_DefFil_HelpClick(TObject* /*Sender*/) {
  MessageBox(
      "The buttons \"Filter 1\" to \"Filter 4\" load the default filters \"RowFilter_Def1.LW_RWF\", "
      "\"RowFilter_Def2.LW_RWF\" and so on from the program folder or from the folder given with "
      "\"/systempath=\".\nA line \"hint=\" followed by a text in the general section of such a file becomes "
      "the button's hint.",
      "Ledgerwick", MB_OK | MB_ICONINFORMATION);
}

void TRowFilterPage::BBtn_RowFilter_SaveClick(TObject* /*Sender*/) {
  // Takes in the latest edits of the grid, so that the file holds what the page shows.
  RowFilter_BuildFilter();
  tPageSetups Setups;
  Setups.RowFilter = &RowFilter;
  SaveLoadFilter(3, "", Setups, OpenDialog, SaveDialog);
}

void TRowFilterPage::BBtn_RowFilter_LoadClick(TObject* /*Sender*/) {
  // Read into a fresh table first, so that Cancel leaves the set-up as it was.
  tFilter Loaded;
  FilterTable_Clear(Loaded);
  tPageSetups Setups;
  Setups.RowFilter = &Loaded;
  // The name is cleared so that it can tell the two failures apart afterwards: still empty means
  // the dialog was cancelled, a name means the chosen file could not be read.
  OpenDialog.FileName.clear();
  if (!SaveLoadFilter(103, "", Setups, OpenDialog, SaveDialog)) {
    if (!OpenDialog.FileName.empty()) {
      const std::string Text = "Cannot read the filter file " + OpenDialog.FileName;
      MessageBox(Text, "Ledgerwick", MB_OK | MB_ICONERROR);
      Form.ReportFailure(Text);
    }
    return;
  }
  RowFilter = Loaded;
  RowFilter_PasteData();
}

void TRowFilterPage::Button_RowFilter_GoClick(TObject* /*Sender*/) {
  // Has to come first, because the two settings passed to Filter_Run are read from the table it
  // fills.
  RowFilter_BuildFilter();
  Filter_Run(Form, 1, RowFilter.MatchAll, RowFilter.Replace);
}

}  // namespace lw
