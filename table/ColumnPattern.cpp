#include "table/ColumnPattern.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lw {

tColumnSelection ColumnSelection{};
bool ColumnSelectionActive = false;

namespace {

using i64 = std::int64_t;

// Whole numbers of a pattern are 32-bit; longer digit runs saturate.
constexpr i64 NumberLimit = 2147483647;

// Reads the leading whole number of Text: blanks, an optional sign, digits.
// Anything after the digits is ignored; no digits means no number.
std::optional<i64> ReadWhole(std::string_view Text) {
    std::size_t p = 0;
    while (p < Text.size() && static_cast<unsigned char>(Text[p]) <= 32) ++p;
    bool negative = false;
    if (p < Text.size() && (Text[p] == '+' || Text[p] == '-')) {
        negative = Text[p] == '-';
        ++p;
    }
    if (p >= Text.size() || Text[p] < '0' || Text[p] > '9') return std::nullopt;
    i64 value = 0;
    for (; p < Text.size() && Text[p] >= '0' && Text[p] <= '9'; ++p)
        value = std::min(NumberLimit, value * 10 + (Text[p] - '0'));
    return negative ? -value : value;
}

// Floor and ceiling of a / b for b > 0.
i64 FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
i64 CeilDiv(i64 a, i64 b) { return -FloorDiv(-a, b); }

void MarkRange(tColumnSelection& Selection, i64 From, i64 To) {
    From = std::max<i64>(From, 1);
    To = std::min<i64>(To, ColumnPatternLastColumn);
    for (i64 c = From; c <= To; ++c) Selection[static_cast<std::size_t>(c)] = 1;
}

// Calls Item(text) for every comma-separated item of List.
template <typename F>
void ForEachItem(std::string_view List, F&& Item) {
    std::size_t start = 0;
    while (true) {
        std::size_t comma = List.find(',', start);
        Item(List.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
}

// An item "a..b", "a-b" or "n" as an offset range; false when unreadable.
bool ReadRange(std::string_view Item, i64& A, i64& B) {
    std::size_t cut = Item.find("..");
    std::size_t skip = 2;
    if (cut == std::string_view::npos) {
        cut = Item.find('-');
        skip = 1;
    }
    if (cut == std::string_view::npos) {
        auto n = ReadWhole(Item);
        if (!n) return false;
        A = B = *n;
        return true;
    }
    auto a = ReadWhole(Item.substr(0, cut));
    auto b = ReadWhole(Item.substr(cut + skip));
    if (!a || !b) return false;
    A = *a;
    B = *b;
    return true;
}

// Marks the union over k = 0 .. Count-1 of [Start + k*Step + A, Start + k*Step + B],
// visiting only the intervals that can reach the column range.
void MarkRepeated(tColumnSelection& Selection, i64 Start, i64 Step, i64 Count, i64 A, i64 B) {
    if (Count <= 0 || B < A) return;
    const i64 width = B - A + 1;
    if (Step == 0) {
        MarkRange(Selection, Start + A, Start + B);
        return;
    }
    const i64 stride = Step > 0 ? Step : -Step;
    if (stride <= width) {
        // Neighbouring intervals touch or overlap: the union is one range.
        const i64 far = (Count - 1) * Step;
        MarkRange(Selection, Start + A + std::min<i64>(0, far), Start + B + std::max<i64>(0, far));
        return;
    }
    // Disjoint intervals: only those meeting 1..last column are visited.
    i64 kFirst, kLast;
    if (Step > 0) {
        kFirst = CeilDiv(1 - Start - B, stride);
        kLast = FloorDiv(ColumnPatternLastColumn - Start - A, stride);
    } else {
        kFirst = CeilDiv(Start + A - ColumnPatternLastColumn, stride);
        kLast = FloorDiv(Start + B - 1, stride);
    }
    kFirst = std::max<i64>(kFirst, 0);
    kLast = std::min<i64>(kLast, Count - 1);
    for (i64 k = kFirst; k <= kLast; ++k) MarkRange(Selection, Start + k * Step + A, Start + k * Step + B);
}

void ParseRepeated(std::string_view Text, tColumnSelection& Selection) {
    // start ":" list ":" step ":" count (the count is everything after the third ":").
    std::string_view parts[4];
    std::string_view rest = Text;
    for (int i = 0; i < 3; ++i) {
        std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) {
            parts[i] = rest;
            rest = {};
            break;
        }
        parts[i] = rest.substr(0, colon);
        rest = rest.substr(colon + 1);
    }
    parts[3] = rest;
    const i64 start = ReadWhole(parts[0]).value_or(0);
    const i64 step = ReadWhole(parts[2]).value_or(0);
    const i64 count = ReadWhole(parts[3]).value_or(0);
    ForEachItem(parts[1], [&](std::string_view item) {
        i64 a, b;
        if (ReadRange(item, a, b)) MarkRepeated(Selection, start, step, count, a, b);
    });
}

void ParseList(std::string_view Text, tColumnSelection& Selection) {
    ForEachItem(Text, [&](std::string_view item) {
        std::size_t plus = item.find('+');
        if (plus != std::string_view::npos) {
            if (auto a = ReadWhole(item.substr(0, plus))) MarkRange(Selection, *a, ColumnPatternLastColumn);
            return;
        }
        i64 a, b;
        if (ReadRange(item, a, b)) MarkRange(Selection, a, b);
    });
}

}  // namespace

int ParseColumnPattern(const std::string& Pattern, tColumnSelection& Selection, bool& Active) {
    Selection.fill(0);
    Active = false;
    const std::string_view text = Pattern;
    if (text.find(':') != std::string_view::npos) {
        Active = true;
        ParseRepeated(text, Selection);
        return 0;
    }
    if (text.find_first_of(".,+-") != std::string_view::npos) {
        Active = true;
        ParseList(text, Selection);
        for (int c = 1; c <= ColumnPatternLastColumn; ++c)
            if (Selection[c]) return c;
        return 0;
    }
    if (text == "all") {
        Active = true;
        MarkRange(Selection, 1, ColumnPatternLastColumn);
        return 1;
    }
    return 0;
}

int ParseColumnPattern(const std::string& Pattern) {
    return ParseColumnPattern(Pattern, ColumnSelection, ColumnSelectionActive);
}

}  // namespace lw
