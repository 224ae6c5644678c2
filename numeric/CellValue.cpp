#include "numeric/CellValue.h"

#include <charconv>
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

}  // namespace lw
