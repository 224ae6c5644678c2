// The table text and number readers: number texts, field splitting and
// squaring up, tokens and inserted fields, and the held merge join of two
// tables cut from the input.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "numeric/CellValue.h"
#include "table/EngineHost.h"
#include "table/FieldSplit.h"
#include "table/Merge.h"
#include "table/NumberRead.h"
#include "table/TableText.h"

namespace {

// Cuts only at '\n', so a '\r' stays in its line. Text that ends in a line end gives a last empty
// line ("a\n" gives "a" and ""), and empty text gives one empty line, so the result is never
// empty. Lines past the 200th are dropped.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t a = 0;
    while (a <= text.size() && out.size() < 200) {
        std::size_t b = text.find('\n', a);
        if (b == std::string_view::npos) b = text.size();
        out.emplace_back(text.substr(a, b - a));
        a = b + 1;
    }
    return out;
}

void Numbers(std::string_view text) {
    double v = 0;
    // NaN compares unequal even to itself, so the two readers need not compare equal when v is
    // NaN.
    if (lw::ReadNumberDot(text, v)) LWFUZZ_CHECK(lw::NumberDotOrZero(text) == v || std::isnan(v));
    (void)lw::LeadingNumberDot(text);
    double c = 0;
    // An accepted cell has to be finite, so this comparison needs no NaN exception.
    if (lw::ReadCellValue(text, c, true)) LWFUZZ_CHECK(std::isfinite(c) && lw::CellValueOrMissing(text, true) == c);
    int w = 0;
    (void)lw::ReadWholeNumber(text, w);
    (void)lw::WholeNumberOrZero(text);
}

void Fields(const std::string& line) {
    std::vector<std::string_view> views;
    lw::SplitFieldViews(line, views);
    std::vector<std::string> copies;
    lw::SplitLineAt(line, copies, "\t");
    const int counted = lw::CountFields(line, '\t');
    (void)counted;
    std::string squared = line;
    const int width = lw::SquareUpWidth(line);
    lw::SquareUpLine(squared, width + 1);
    LWFUZZ_CHECK(lw::SquareUpWidth(squared) <= width + 1);
    std::string rest = line;
    // Eight cuts at most, so the loop ends whatever CutToken leaves in rest.
    for (int i = 0; i < 8 && !rest.empty(); ++i) (void)lw::CutToken(rest, ";");
    std::vector<std::string> tokens;
    lw::SplitTokens(line, tokens, " ,");
    (void)lw::InsertField(line, "\t", "x", static_cast<int>(line.size() % 7));
    (void)lw::RemoveTrailingChar(line, '\t');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Numbers(text);
    std::vector<std::string> lines = Lines(text);
    for (const std::string& l : lines) {
        Numbers(l);
        Fields(l);
    }
    // A lookup table (the lines before the first empty one) joined with the
    // rest, on link columns from the first bytes.
    if (size < 2) return 0;
    // The first two bytes also pick the settings below. With "A1" (65, 49) both link columns are
    // 2, Mode is 1, EmptyLines is on, Partial is off and HeaderLines is 0.
    const int link1 = 1 + data[0] % 4, link2 = 1 + data[1] % 6;
    std::vector<std::string> lookup, walked;
    bool inLookup = true;
    // Starts at 1 because the first line holds the option byte data[0]. Only the first empty line
    // separates the tables and is dropped; later ones stay as rows of walked. "A1\nk\n\nk\n" gives
    // lookup {"k"} and walked {"k", ""}.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (inLookup && lines[i].empty()) {
            inLookup = false;
            continue;
        }
        (inLookup ? lookup : walked).push_back(lines[i]);
    }
    if (lookup.empty()) return 0;
    lw::tMergeLT keys;
    const int fields = lw::MergeKeys_Build(lookup, link1, keys);
    int counter = 0;
    lw::tEngineHost host;
    // The keys are sorted in place before the table takes them over. The upper bound is the last
    // index, not the count, and has to be read before the move empties keys.
    lw::MergeKeys_Sort(keys, 0, static_cast<int>(keys.size()) - 1, counter, host);
    lw::TMergeKeyTable table(std::move(keys));
    lw::tMergeSettings settings;
    settings.Mode = data[0] / 4 % 3;
    settings.EmptyLines = data[0] & 0x40;
    settings.Partial = data[0] & 0x80;
    settings.HeaderLines = data[1] / 8 % 3;
    bool complete = false;
    std::size_t out = 0;
    lw::MergeTableLines(
        lookup, walked, table, link2, fields, settings,
        [&](std::string_view l) {
            out += l.size();
            return true;
        },
        complete, host);
    // The sink returns true for each line, so the join has to report that it ran to its end.
    LWFUZZ_CHECK(complete);
    return 0;
}
