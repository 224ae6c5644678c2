// Tests of the field splitter: views and copies cut by the same rule, the
// early stop at the last needed field, and squaring a table up.
#include "table/FieldSplit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lw {
namespace {

using Strings = std::vector<std::string>;

TEST(FieldSplit, ViewsAndCopiesOfTheFieldsAndTheEarlyStop) {
    struct Case {
        std::string Line;
        Strings Expected;
    };
    const std::vector<Case> Cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\tb\tc", {"a", "b", "c"}},
        {"\t", {"", ""}},
        {"a\t\tb\t", {"a", "", "b", ""}},
        {"\"x\ty\"\tz", {"\"x\ty\"", "z"}},
        // A quote inside a field opens a quoted stretch until the next quote.
        {"q\"\tw\t\"e\tr", {"q\"\tw\t\"e", "r"}},
        // A line that ends quoted: its last quote pairs with none and is an
        // ordinary character; the quotes before it pair up as ever.
        {"\"unclosed\tx", {"\"unclosed", "x"}},
        {"a\"b\tc\"d\te\"f\tg", {"a\"b\tc\"d", "e\"f", "g"}},
        {"123456789012345678\t\"x\ty\"\t\"catenin (cadherin-a\t0.5\t-1.25",
         {"123456789012345678", "\"x\ty\"", "\"catenin (cadherin-a", "0.5", "-1.25"}},
        {"1\t2\t3\t4\t5", {"1", "2", "3", "4", "5"}},
        // Lines longer than a machine word: delimiters on and across word
        // edges, bytes with the high bit set, a quote after the first word.
        {"abcdefg\thijklmn\t\t\topqrstuvw\tx", {"abcdefg", "hijklmn", "", "", "opqrstuvw", "x"}},
        {"\xff\x80\t\xfe\t\t\t\t\t\t\t\t\xc3\xa9", {"\xff\x80", "\xfe", "", "", "", "", "", "", "", "\xc3\xa9"}},
        {"12345678\t9\t\"a\tb\"\tc", {"12345678", "9", "\"a\tb\"", "c"}},
    };
    std::vector<std::string_view> Views;
    Strings Copies{"stale"};
    for (const Case& C : Cases) {
        SplitFieldViews(C.Line, Views);
        EXPECT_EQ(Strings(Views.begin(), Views.end()), C.Expected) << "[" << C.Line << "]";
        SplitLineAt(C.Line, Copies, "\t");
        EXPECT_EQ(Copies, C.Expected) << "[" << C.Line << "]";
        EXPECT_EQ(CountFields(C.Line, '\t'), static_cast<int>(C.Expected.size())) << "[" << C.Line << "]";
        // Stopping early gives the same leading fields, each with its own text only.
        for (std::size_t Max = 0; Max <= 3; ++Max) {
            SplitFieldViews(C.Line, Views, Max);
            const std::size_t Want = std::min(Max, C.Expected.size());
            ASSERT_EQ(Views.size(), Want) << "[" << C.Line << "] " << Max;
            for (std::size_t i = 0; i < Want; ++i) EXPECT_EQ(Views[i], C.Expected[i]) << "[" << C.Line << "] " << Max;
        }
    }
    // Another delimiter, and views that point into the line.
    const std::string Line = "a;b\";\";c";
    SplitFieldViews(Line, Views, SIZE_MAX, ';');
    EXPECT_EQ(Strings(Views.begin(), Views.end()), (Strings{"a", "b\";\"", "c"}));
    EXPECT_EQ(Views[1].data(), Line.data() + 2);
}

TEST(FieldSplit, SquareUpWidthAndLines) {
    // The width of a line is its field count once its trailing TABs are gone.
    EXPECT_EQ(SquareUpWidth("a\t\t"), 1);
    EXPECT_EQ(SquareUpWidth("\t\t"), 0);
    EXPECT_EQ(SquareUpWidth("\"x\t\"\t"), 1);
    EXPECT_EQ(SquareUpWidth(""), 0);
    std::string Line = "a\t\t\t";
    SquareUpLine(Line, 3);
    EXPECT_EQ(Line, "a\t\t");
    Line = "a\tb\tc\td";
    SquareUpLine(Line, 2);  // longer lines stay
    EXPECT_EQ(Line, "a\tb\tc\td");
    Line.clear();
    SquareUpLine(Line, 2);
    EXPECT_EQ(Line, "\t\t");  // an empty line counts as no field
    Strings Table = {"x\t", "1\t2\t3", ""};
    SquareUpTable(Table);
    EXPECT_EQ(Table, (Strings{"x\t\t", "1\t2\t3", "\t\t\t"}));
}

}  // namespace
}  // namespace lw
