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

#include "app/TableText.h"
#include "numeric/StatPack.h"
#include "toolkit/Files.h"

namespace lw {

// ============================================================ number readers

namespace {

bool IsDigitChar(char C) { return C >= '0' && C <= '9'; }

char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

// Parses Text (already checked for its form, no blanks, no leading "+") with
// "." as the point. Numbers beyond the double range give false.
bool ParseChecked(std::string_view Text, double& Value) {
  double V = 0;
  const auto R = std::from_chars(Text.data(), Text.data() + Text.size(), V, std::chars_format::general);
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
  if (!ParseChecked(T.substr(Start), V)) return false;
  Value = Negative ? -V : V;
  return true;
}

double Filter_ParamValue(std::string_view Text) {
  double V = 0;
  return Filter_TextToNumber(Text, V) ? V : 0.0;
}

double Filter_NumericCellValue(std::string_view Text) {
  // The cell has the form IsNumericText accepts: blanks, a sign, digits with
  // one optional "." or ",", an optional exponent.
  char Buf[128];
  std::string Long;
  char* P = Buf;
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
  if (!Mantissa) return 0.0;
  double V = 0;
  if (!ParseChecked(std::string_view(P, N), V)) {
    // Only a value beyond the double range gets here.
    V = HUGE_VAL;
  }
  return Negative ? -V : V;
}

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
  if (I >= N) return false;
  std::uint64_t Mantissa = 0;
  int Significant = 0;   // digits in Mantissa from the first non-zero one
  int Scale = 0;         // decimals taken into Mantissa
  bool AnyDigit = false;
  bool Exact = true;     // the fast path applies
  while (I < N && IsDigitChar(Text[I])) {
    AnyDigit = true;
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
      if (Exponent < 100000) Exponent = Exponent * 10 + (Text[I] - '0');
      ++I;
    }
    if (ExpNegative) Exponent = -Exponent;
  }
  if (I != N) return false;
  if (!AnyDigit) {
    Value = 0.0;
    return true;
  }
  static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const int E10 = Exponent - Scale;
  // An integer below 2^53 and a power of ten up to 1e22 are exact doubles, so
  // one multiplication or division rounds correctly, as a full conversion does.
  if (Exact && Significant <= 15 && E10 >= -22 && E10 <= 22) {
    const double M = static_cast<double>(Mantissa);
    const double V = E10 < 0 ? M / kPow10[-E10] : M * kPow10[E10];
    Value = Negative ? -V : V;
    return true;
  }
  Value = Filter_NumericCellValue(Text);
  return true;
}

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

int RowFilter_OperatorCode(std::string_view Condition) {
  for (const tCodeText& C : kCodeTexts) {
    const std::string_view T(C.Text);
    if (Condition.substr(0, T.size()) == T) return C.Code;
  }
  return 0;
}

std::string RowFilter_ConditionText(int Code) {
  for (const tCodeText& C : kCodeTexts) {
    if (C.Code == Code) return C.Text;
  }
  return std::string();
}

// =================================================================== engine

void tRowFilterEngine::Prepare(const tFilter& Setup, bool OrMode) {
  orMode_ = OrMode;
  lines_.clear();
  fieldsNeeded_ = 0;
  const int N = std::clamp(Setup.FilterNumber, 0, tFilter::MaxLines);
  for (int i = 1; i <= N; ++i) {
    const tFilterLine& S = Setup.Line[static_cast<std::size_t>(i)];
    tLine L;
    L.Code = S.Int4;
    L.Column = S.Int2;
    for (int k = 0; k < 6; ++k) L.P[k] = Filter_ParamValue(S.ParN(k + 1));
    L.Par1 = S.Par1;
    L.Bonferroni = S.Par4 == "b" || S.Par4 == "B";
    // Columns named by parameters: rounded, halves to the even number.
    auto ColumnOf = [](double P) -> std::size_t {
      const double R = std::nearbyint(P);
      return (R >= 1 && R <= 1e9) ? static_cast<std::size_t>(R) : 0;
    };
    if (L.Code == 6 || L.Code == 7) {
      L.ColA = ColumnOf(L.P[0]);
      L.ColB = ColumnOf(L.P[1]);
    }
    std::size_t Need = L.Column > 0 ? static_cast<std::size_t>(L.Column) : 0;
    if (L.Code >= 100 && L.Code <= 108) Need = SIZE_MAX;
    if (L.Code == 6 || L.Code == 7) Need = std::max({Need, L.ColA, L.ColB});
    fieldsNeeded_ = std::max(fieldsNeeded_, Need);
    lines_.push_back(std::move(L));
  }
  values_.reserve(1000);
}

void tRowFilterEngine::SetTextList(const std::vector<std::string>& Entries) {
  textList_.clear();
  for (const std::string& E : Entries) {
    if (E.empty()) continue;
    std::string Low(E);
    for (char& C : Low) C = LowerAscii(C);
    textList_.insert(std::move(Low));
  }
}

bool tRowFilterEngine::NeedsTotalLines() const {
  for (const tLine& L : lines_) {
    if (L.Code == 108 && L.Bonferroni) return true;
  }
  return false;
}

bool tRowFilterEngine::SingleLine(const std::vector<std::string>& SL, std::int64_t TotLines) const {
  std::vector<std::string_view> Views(SL.begin(), SL.end());
  return SingleLine(Views, TotLines);
}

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

bool tRowFilterEngine::LineMatches(const tLine& L, const std::vector<std::string_view>& SL,
                                   std::int64_t TotLines) const {
  if (L.Column < 1 || static_cast<std::size_t>(L.Column) > SL.size()) return false;
  const std::size_t Col = static_cast<std::size_t>(L.Column) - 1;
  const double* P = L.P;

  // Codes 1 to 7: the field read as a number. A field that is no number
  // (empty, a text, "NA") cannot be compared and does not match.
  if (L.Code >= 1 && L.Code <= 5) {
    double V = 0;
    if (!Filter_TextToNumber(SL[Col], V)) return false;
    switch (L.Code) {
      case 1: return V == P[0];
      case 2: return V > P[0];
      case 3: return V < P[0];
      case 4: return P[0] < V && V < P[1];
      case 5: return V < P[0] || V > P[1];
    }
  }
  if (L.Code == 6 || L.Code == 7) {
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
    for (std::size_t i = Col; i < SL.size() && values_.size() < 1000; ++i) {
      double V;
      if (Filter_NumericCell(SL[i], V)) values_.push_back(V);
    }
    const std::size_t N = values_.size();
    if (N == 0) return false;
    double Sum = 0;
    for (double V : values_) Sum += V;
    const double Mean = Sum / static_cast<double>(N);
    // Sample standard deviation (denominator N - 1; 0 for one value).
    auto SDev = [&]() {
      if (N < 2) return 0.0;
      double SS = 0;
      for (double V : values_) SS += (V - Mean) * (V - Mean);
      return std::sqrt(SS / static_cast<double>(N - 1));
    };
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
        Stat_WelchTTest(1, T, Pv, static_cast<float>(N), static_cast<float>(Mean), static_cast<float>(SD), 1.0f,
                        static_cast<float>(P[0]), 0.0f, DF);
        double Prob = Pv;
        if (L.Bonferroni) Prob *= static_cast<double>(TotLines);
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
    if (L.Code == 202) return F.empty();
    lower_.assign(F);
    for (char& C : lower_) C = LowerAscii(C);
    switch (L.Code) {
      case 200: return !L.Par1.empty() && lower_.find(L.Par1) != std::string::npos;
      case 201: return lower_ == L.Par1;
      // The text list: the line matches when the field equals one of its
      // entries (both lower-cased).
      case 400: return textList_.count(lower_) != 0;
    }
  }
  return false;
}

// ============================================================ file helpers

namespace {

std::string ErrnoText(int Err) { return std::strerror(Err); }

// Reads a file block by block and hands every line (CR bytes dropped, LF or
// the end of the file ending it) to OnLine, empty lines included. False with
// ErrorText when the file cannot be opened or read; OnLine returning false
// stops the walk (the result is then true).
class tLineReader {
 public:
  static constexpr std::size_t kBufferSize = 200000;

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
    auto Deliver = [&](std::string_view Line) -> bool {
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
          Carry.append(Data + Start, N - Start);
          break;
        }
        const std::size_t At = static_cast<std::size_t>(static_cast<const char*>(Hit) - Data);
        bool Go;
        if (!Carry.empty()) {
          Carry.append(Data + Start, At - Start);
          Go = Deliver(Carry);
          Carry.clear();
        } else {
          Go = Deliver(std::string_view(Data + Start, At - Start));
        }
        if (!Go) return true;
        Start = At + 1;
      }
    }
    if (!Carry.empty()) Deliver(Carry);
    return true;
  }

 private:
  int fd_ = -1;
  std::string name_;
  std::vector<char> buffer_;
};

}  // namespace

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
  const std::size_t Need = Engine.FieldsNeeded();
  std::vector<std::string_view> Fields;
  std::string Block;  // written lines collected, written out beyond 10,000 bytes
  Block.reserve(16384);
  bool WriteFailed = false;
  bool Stopped = false;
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
        if (Line.empty()) return true;
        ++Res.LinesCounted;
        if (Res.LinesCounted <= HeaderLines) {
          Emit(Line);
        } else {
          Filter_SplitFields(Line, Fields, Need);
          const bool Match = Engine.SingleLine(Fields, TotLines);
          if (Match != Remove) {
            Emit(Line);
            ++Res.DataLinesWritten;
          }
        }
        if (WriteFailed) return false;
        if (Res.LinesCounted % 100000 == 0 && Checkpoint && !Checkpoint(Res.LinesCounted, Res.LinesWritten)) {
          Stopped = true;
          return false;
        }
        return true;
      },
      Res.ErrorText);
  if (!Block.empty() && !WriteFailed && ReadOk && !Stopped) {
    if (!Out.Write(Block)) WriteFailed = true;
  }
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

std::int64_t RowFilter_EvaluateLines(const tRowFilterEngine& Engine, const TStringList& L1, int HeaderLines,
                                     bool Remove, std::vector<char>& Selected,
                                     const std::function<void(std::int64_t)>& OnLine) {
  const int Count = L1.Count();
  const int First = std::clamp(HeaderLines, 0, Count);
  Selected.assign(static_cast<std::size_t>(Count), 0);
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

std::string RowFilter_LogLine(const std::string& FileName, const tRowFilterFileResult& R) {
  char Secs[64];
  std::snprintf(Secs, sizeof(Secs), "%20.2f", R.Seconds);
  return FileName + "\t" + std::to_string(R.LinesCounted) + "\t lines analysed,\t" +
         std::to_string(R.DataLinesWritten) + "\t lines filtered.\t" + Secs + "s";
}

}  // namespace lw
