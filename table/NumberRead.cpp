// The number readers: see NumberRead.h.
#include "table/NumberRead.h"

#include "numeric/CellValue.h"
#include "toolkit/core/Strings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace lw {

namespace {

bool IsDigitChar(char C) { return C >= '0' && C <= '9'; }

// Parses Text (already checked for its form, no blanks, no leading "+") with
// "." as the point. Numbers beyond the double range give false.
bool ParseChecked(std::string_view Text, double& Value) {
    double v = 0;
    const auto r = std::from_chars(Text.data(), Text.data() + Text.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0 (as a conversion rounds it); overflow is no number.
        std::string copy(Text);
        errno = 0;
        const double s = std::strtod(copy.c_str(), nullptr);
        if (std::isinf(s)) return false;
        Value = s;
        return true;
    }
    if (r.ec != std::errc() || r.ptr != Text.data() + Text.size()) return false;
    Value = v;
    return true;
}

const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The digits of a decimal number gathered into an integer mantissa and a
// count of decimals, for the exact short path of the readers: an integer
// below 2^53 and a power of ten up to 1e22 are exact doubles, so one
// multiplication or division rounds correctly, as a full conversion does.
class tMantissa {
public:
    void Add(char C) {
        if (significant_ < 18) {
            mantissa_ = mantissa_ * 10 + static_cast<std::uint64_t>(C - '0');
            if (mantissa_ != 0) ++significant_;
        } else {
            exact_ = false;
        }
    }
    void AddDecimal(char C) {
        if (significant_ < 18) ++scale_;
        Add(C);
    }
    // The value times 10^Exponent when the short path applies.
    bool Value(int Exponent, double& V) const {
        const int e10 = Exponent - scale_;
        if (!exact_ || significant_ > 15 || e10 < -22 || e10 > 22) return false;
        const double m = static_cast<double>(mantissa_);
        V = e10 < 0 ? m / kPow10[-e10] : m * kPow10[e10];
        return true;
    }

private:
    std::uint64_t mantissa_ = 0;
    int significant_ = 0;  // digits from the first non-zero one
    int scale_ = 0;        // decimals taken into the mantissa
    bool exact_ = true;
};

}  // namespace

bool ReadNumberDot(std::string_view Text, double& Value) {
    const std::string_view t = Trim(Text, " ");
    if (t.empty()) return false;
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        ++i;
    }
    const std::size_t start = i;
    std::size_t digits = 0;
    tMantissa m;
    while (i < t.size() && IsDigitChar(t[i])) m.Add(t[i++]), ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigitChar(t[i])) m.AddDecimal(t[i++]), ++digits;
    }
    if (digits == 0) return false;
    bool exponent = false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        exponent = true;
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && IsDigitChar(t[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != t.size()) return false;
    double v = 0;
    if (!exponent && m.Value(0, v)) {
        Value = negative ? -v : v;
        return true;
    }
    if (!ParseChecked(t.substr(start), v)) return false;
    Value = negative ? -v : v;
    return true;
}

double NumberDotOrZero(std::string_view Text) {
    double v = 0;
    return ReadNumberDot(Text, v) ? v : 0.0;
}

double ParameterNumberOrZero(std::string_view Text) {
    double v = 0;
    if (ReadNumberDot(Text, v)) return v;
    // A decimal comma, as the cell codec reads it.
    return ReadCellValue(Text, v, true) ? v : 0.0;
}

bool ReadWholeNumber(std::string_view Text, int& Value) {
    if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
    if (Text.empty()) return false;
    int v = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), v);
    if (error != std::errc() || end != Text.data() + Text.size()) return false;
    Value = v;
    return true;
}

int WholeNumberOrZero(std::string_view Text) {
    int v = 0;
    return ReadWholeNumber(Trim(Text, " "), v) ? v : 0;
}

double LeadingNumberDot(std::string_view Text) {
    std::size_t i = 0;
    while (i < Text.size() && Text[i] == ' ') ++i;
    if (i < Text.size() && Text[i] == '+') ++i;
    double v = 0;
    std::from_chars(Text.data() + i, Text.data() + Text.size(), v);
    return v;
}

}  // namespace lw
