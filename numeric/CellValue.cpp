#include "numeric/CellValue.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace lw {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The form of a decimal number, checked before from_chars (which also takes
// "inf", "nan" and other forms a table cell must not be read as).
bool HasNumberForm(std::string_view t, bool commaIsPoint) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < n && (t[i] == '.' || (commaIsPoint && t[i] == ','))) {
        ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == n;
}

// For a text of number form whose value is out of the double range: true
// when its magnitude is below 1 (an underflow), false for an overflow. The
// power of ten of the leading non-zero digit plus the exponent decides.
bool BelowOne(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    long long lead = 0;  // power of ten just above the leading non-zero digit
    bool seenNonZero = false, afterPoint = false;
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
        const char c = t[i];
        if (c == '.' || c == ',') {
            afterPoint = true;
            continue;
        }
        if (!seenNonZero && c != '0') seenNonZero = true;
        if (!afterPoint && seenNonZero) ++lead;
        if (afterPoint && !seenNonZero) --lead;
    }
    if (!seenNonZero) return true;
    long long exponent = 0;
    bool negative = false;
    if (i < t.size()) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
        for (; i < t.size(); ++i)
            if (exponent < 1000000) exponent = exponent * 10 + (t[i] - '0');
    }
    return lead + (negative ? -exponent : exponent) <= 0;
}

}  // namespace

bool ReadCellValue(std::string_view Text, double& Value, bool CommaIsPoint) {
    std::size_t b = 0, e = Text.size();
    while (b < e && IsBlank(Text[b])) ++b;
    while (e > b && IsBlank(Text[e - 1])) --e;
    std::string_view t = Text.substr(b, e - b);
    if (t.empty() || !HasNumberForm(t, CommaIsPoint)) return false;
    std::string copy;
    if (t[0] == '+' || (CommaIsPoint && t.find(',') != std::string_view::npos)) {
        copy.assign(t[0] == '+' ? t.substr(1) : t);
        for (char& c : copy)
            if (c == ',') c = '.';
        t = copy;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as 0 (a tiny value is a number); overflow is missing.
        if (BelowOne(t)) {
            Value = 0.0;
            return true;
        }
        return false;
    }
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
    Value = v;
    return true;
}

double CellValueOrMissing(std::string_view Text, bool CommaIsPoint) {
    double v = 0;
    return ReadCellValue(Text, v, CommaIsPoint) ? v : kMissingValue;
}

std::string_view CellWord(std::string_view Cell) {
    if (Cell.size() >= 2 && Cell.front() == '"' && Cell.back() == '"') return Cell.substr(1, Cell.size() - 2);
    return Cell;
}

bool CellIsWord(std::string_view Cell, std::string_view Word, bool IgnoreCase) {
    const std::string_view w = CellWord(Cell);
    if (w.size() != Word.size()) return false;
    if (!IgnoreCase) return w == Word;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < w.size(); ++i)
        if (lower(w[i]) != lower(Word[i])) return false;
    return true;
}

float ToFloatOrMissing(double Value) {
    if (!std::isfinite(Value) || std::fabs(Value) > static_cast<double>(std::numeric_limits<float>::max()))
        return kMissingFloat;
    return static_cast<float>(Value);
}

bool IsSingleValue(double Value) { return !IsMissingValue(ToFloatOrMissing(Value)); }

bool ReadCellValueFloat(std::string_view Text, float& Value, bool CommaIsPoint) {
    double v = 0;
    if (!ReadCellValue(Text, v, CommaIsPoint)) return false;
    const float f = ToFloatOrMissing(v);
    if (IsMissingValue(f)) return false;
    Value = f;
    return true;
}

float CellValueFloatOrMissing(std::string_view Text, bool CommaIsPoint) {
    float f = 0;
    return ReadCellValueFloat(Text, f, CommaIsPoint) ? f : kMissingFloat;
}

namespace {

// "-0.000" becomes "0.000".
std::size_t DropNegativeZero(char* Buf, std::size_t Len) {
    if (Len > 1 && Buf[0] == '-') {
        bool Zero = true;
        for (std::size_t I = 1; I < Len && Zero; ++I) Zero = Buf[I] == '0' || Buf[I] == '.';
        if (Zero) {
            for (std::size_t I = 1; I < Len; ++I) Buf[I - 1] = Buf[I];
            --Len;
        }
    }
    return Len;
}

// The common case: |Value| below 1e9 and up to 6 decimals. Value x
// 10^Decimals is exact to far better than 2^-10 there, so unless its fraction
// lies within 2^-10 of one half (where the exact decimal expansion must
// decide), rounding it to the nearest integer gives the digits the exact
// conversion gives. The text is written backward so that it ends at End (at
// most 17 characters); its start, or nullptr when the case does not apply. A
// text of zeros only has no minus sign.
char* FastFixedText(char* End, double Value, int Decimals) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    if (Decimals < 0 || Decimals > 6 || !(std::fabs(Value) < 1e9)) return nullptr;
    const double Scaled = std::fabs(Value) * kPow10[Decimals];
    // Below 1e15: the truncation is the floor.
    const std::int64_t Floor = static_cast<std::int64_t>(Scaled);
    const double Fraction = Scaled - static_cast<double>(Floor);
    if (std::fabs(Fraction - 0.5) < 1.0 / 1024) return nullptr;
    std::uint64_t N = static_cast<std::uint64_t>(Floor) + (Fraction > 0.5 ? 1 : 0);
    const bool Negative = Value < 0 && N != 0;
    // The digits from the last one back, two at a time.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* P = End;
    auto Pair = [&] {
        const std::size_t At = static_cast<std::size_t>(N % 100) * 2;
        N /= 100;
        *--P = kPairs[At + 1];
        *--P = kPairs[At];
    };
    auto One = [&] {
        *--P = static_cast<char>('0' + N % 10);
        N /= 10;
    };
    if (Decimals > 0) {
        int D = Decimals;
        for (; D >= 2; D -= 2) Pair();
        if (D == 1) One();
        *--P = '.';
    }
    while (N >= 100) Pair();
    if (N >= 10)
        Pair();
    else
        One();  // at least one digit before the point
    if (Negative) *--P = '-';
    return P;
}

// Writes Value in fixed notation into Buf; returns the length. A result made
// of zeros only loses its minus sign.
std::size_t FixedDigits(char* Buf, std::size_t Size, double Value, int Decimals) {
    const auto R = std::to_chars(Buf, Buf + Size, Value, std::chars_format::fixed, Decimals);
    std::size_t Len = R.ec == std::errc() ? static_cast<std::size_t>(R.ptr - Buf) : 0;
    if (Len == 0) {
        // Too long for the buffer (beyond about 1e300): printf's form.
        Len = static_cast<std::size_t>(std::snprintf(Buf, Size, "%.*e", Decimals, Value));
        if (Len >= Size) Len = Size - 1;
    }
    return DropNegativeZero(Buf, Len);
}


// "NA" right-aligned in Width (left-aligned when Left).
void AppendMissing(std::string& Out, std::size_t Width, bool Left = false) {
    const std::size_t Pad = Width > 2 ? Width - 2 : 0;
    if (!Left) Out.append(Pad, ' ');
    Out += "NA";
    if (Left) Out.append(Pad, ' ');
}

void PadLeft(std::string& S, int Width) {
    if (Width > 0 && S.size() < static_cast<std::size_t>(Width)) S.insert(0, static_cast<std::size_t>(Width) - S.size(), ' ');
}

}  // namespace

void AppendCellFixed(std::string& Out, double Value, int Width, int Decimals) {
    const std::size_t Wide = Width > 0 ? static_cast<std::size_t>(Width) : 0;
    if (IsMissingValue(Value)) {
        AppendMissing(Out, Wide);
        return;
    }
    {
        // The common case in one copy: the blanks go in front of the text.
        char Short[64];
        char* const End = Short + sizeof Short;
        if (char* P = FastFixedText(End, Value, Decimals)) {
            const std::size_t Len = static_cast<std::size_t>(End - P);
            if (Len < Wide) Out.append(Wide - Len, ' ');
            Out.append(P, Len);
            return;
        }
    }
    char Buf[400];
    const std::size_t Len = FixedDigits(Buf, sizeof Buf, Value, Decimals);
    if (Len < Wide) Out.append(Wide - Len, ' ');
    Out.append(Buf, Len);
}

void AssignCellFixed(std::string& Out, double Value, int Width, int Decimals) {
    Out.clear();
    AppendCellFixed(Out, Value, Width, Decimals);
}

std::string FormatCellFixed(double Value, int Width, int Decimals) {
    std::string S;
    AppendCellFixed(S, Value, Width, Decimals);
    return S;
}

std::string FormatCellInt(double Value) { return FormatCellFixed(Value, 0, 0); }

std::string FormatCellGeneral(double Value, int Precision, int Width) {
    std::string S;
    if (IsMissingValue(Value)) {
        AppendMissing(S, Width > 0 ? static_cast<std::size_t>(Width) : 0);
        return S;
    }
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%.*g", Precision, Value);
    S = Buf;
    PadLeft(S, Width);
    return S;
}

std::string FormatCellScientific(double Value, int Width, int Decimals) {
    std::string S;
    if (IsMissingValue(Value)) {
        AppendMissing(S, Width > 0 ? static_cast<std::size_t>(Width) : 0);
        return S;
    }
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%.*E", Decimals, Value);  // printf's rounding of the exact binary value
    S = Buf;
    const std::size_t E = S.find('E');
    if (E != std::string::npos && E + 2 < S.size()) {
        const std::size_t Digits = S.size() - (E + 2);
        if (Digits < 3) S.insert(E + 2, 3 - Digits, '0');
    }
    PadLeft(S, Width);
    return S;
}

void AppendCell(std::string& Out, const char* Format, double Value) {
    if (!IsMissingValue(Value)) {
        char Buf[512];
        const int N = std::snprintf(Buf, sizeof Buf, Format, Value);
        if (N < 0) return;
        if (static_cast<std::size_t>(N) < sizeof Buf) {
            Out.append(Buf, static_cast<std::size_t>(N));
        } else {
            std::string Long(static_cast<std::size_t>(N) + 1, '\0');
            std::snprintf(Long.data(), Long.size(), Format, Value);
            Long.resize(static_cast<std::size_t>(N));
            Out += Long;
        }
        return;
    }
    // The text around the conversion as it stands; the conversion as "NA"
    // in its width.
    const char* P = Format;
    for (; *P; ++P) {
        if (*P != '%') {
            Out += *P;
            continue;
        }
        if (P[1] == '%') {
            Out += '%';
            ++P;
            continue;
        }
        ++P;
        bool Left = false;
        for (; *P == '-' || *P == '+' || *P == ' ' || *P == '#' || *P == '0'; ++P)
            if (*P == '-') Left = true;
        std::size_t Width = 0;
        while (*P >= '0' && *P <= '9') Width = Width * 10 + static_cast<std::size_t>(*P++ - '0');
        if (*P == '.') {
            ++P;
            while (*P >= '0' && *P <= '9') ++P;
        }
        while (*P == 'l' || *P == 'L') ++P;
        AppendMissing(Out, Width, Left);
        if (!*P) break;  // a conversion without its letter: nothing more
    }
}

std::string FormatCell(const char* Format, double Value) {
    std::string S;
    AppendCell(S, Format, Value);
    return S;
}

}  // namespace lw
