// Field counting of long lines: the count read many bytes at a time equals
// the count of the one rule (a delimiter outside double quotes splits).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "table/FieldSplit.h"

namespace lw {
namespace {

// The rule read literally: an odd number of quotes makes the last one an
// ordinary character, the others toggle the quoted state.
int PlainCount(const std::string& Line, char Delim) {
    if (Line.empty()) return 0;
    const auto quotes = std::count(Line.begin(), Line.end(), '"');
    const std::size_t ordinary = quotes % 2 == 1 ? Line.rfind('"') : std::string::npos;
    int fields = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < Line.size(); ++i) {
        if (Line[i] == '"' && i != ordinary)
            quoted = !quoted;
        else if (!quoted && Line[i] == Delim)
            ++fields;
    }
    return fields;
}

TEST(FieldCount, LongAndRandomLinesCountAsTheRuleSays) {
    std::mt19937 rng(5);
    // Lengths around the block sizes, and lines longer than a lane's 255 blocks of sixteen bytes.
    const int lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100, 4079, 4080, 4081, 4096, 9000, 70000};
    const std::string bytes = std::string("ab\t,;x\x80\xff", 8) + std::string(1, '\0');
    for (int length : lengths) {
        for (int quotes : {0, 1, 2, 3}) {
            for (int round = 0; round < 20; ++round) {
                std::string line(static_cast<std::size_t>(length), 'a');
                for (char& c : line) c = bytes[rng() % bytes.size()];
                // No quote, one quote anywhere (an ordinary character), or two.
                for (int q = 0; q < quotes && length > 0; ++q) line[rng() % line.size()] = '"';
                for (char delim : {'\t', ','})
                    ASSERT_EQ(CountFields(line, delim), PlainCount(line, delim))
                        << "length " << length << ", quotes " << quotes << ", round " << round;
            }
        }
    }
    // Every byte a delimiter: more than 255 in one byte lane.
    const std::string tabs(70000, '\t');
    EXPECT_EQ(CountFields(tabs, '\t'), 70001);
}

}  // namespace
}  // namespace lw
