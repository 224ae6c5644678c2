#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <string>

#include "toolkit/core/Strings.h"

namespace lw {
namespace {

using std::string_literals::operator""s;

struct tTrimCase {
    std::string In;
    std::string_view Chars;
    std::string Both, Left, Right;
};

TEST(Strings, TrimTable) {
    const tTrimCase cases[] = {
        {"", kWhiteSpace, "", "", ""},
        {"    ", kWhiteSpace, "", "", ""},
        {" \t\r\n", kWhiteSpace, "", "", ""},
        // R: trimws("  a  b \t") is "a  b" (its whitespace is [ \t\r\n]); inner blanks stay.
        {"  a  b \t", kWhiteSpace, "a  b", "a  b \t", "  a  b"},
        // R: trimws("\r\nx\r\n") is "x".
        {"\r\nx\r\n", kWhiteSpace, "x", "x\r\n", "\r\nx"},
        // VT and FF are no white space of a line, but are isspace's.
        {"\v a \f", kWhiteSpace, "\v a \f", "\v a \f", "\v a \f"},
        {"\v a \f", kCSpace, "a", "a \f", "\v a"},
        // A stray Esc and a NUL go with the controls; DEL (127) and bytes
        // above 127 are no controls.
        {"\x1b a\0"s, kBlankAndControls, "a", "a\0"s, "\x1b a"},
        {"\177a\240", kBlankAndControls, "\177a\240", "\177a\240", "\177a\240"},
        {"\x01\x1f ", kBlankAndControls, "", "", ""},
        // Blanks only: tabs stay.
        {" \ta\t ", " ", "\ta\t", "\ta\t ", " \ta\t"},
        // Trailing tabs of a row of cells.
        {"\ta\t\t", "\t", "a", "a\t\t", "\ta"},
    };
    for (const tTrimCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.In) + " / " + testing::PrintToString(std::string(c.Chars)));
        EXPECT_EQ(Trim(c.In, c.Chars), c.Both);
        EXPECT_EQ(TrimLeft(c.In, c.Chars), c.Left);
        EXPECT_EQ(TrimRight(c.In, c.Chars), c.Right);
    }
    EXPECT_EQ(Trim(" \t x \r\n"), "x");  // the default set is kWhiteSpace
    // The result is a piece of the text itself.
    const std::string s = "  ab  ";
    EXPECT_EQ(Trim(s).data(), s.data() + 2);
}

TEST(Strings, TrimSetsAreTheirBytes) {
    // kCSpace is what isspace takes in the C locale; kBlankAndControls is every
    // byte from 0 to 32.
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char c = static_cast<char>(b);
        EXPECT_EQ(kCSpace.find(c) != std::string_view::npos, std::isspace(b) != 0);
        EXPECT_EQ(kBlankAndControls.find(c) != std::string_view::npos, b <= 32);
    }
}

TEST(Strings, LowerCaseAsciiChangesOnlyAToZ) {
    EXPECT_EQ(LowerCaseAscii(""), "");
    EXPECT_EQ(LowerCaseAscii("AZaz09 @[`{ Mixed\tCASE\r\n"), "azaz09 @[`{ mixed\tcase\r\n");
    // Bytes above 127 pass unchanged: UTF-8 "Ä" (C3 84) and Latin-1 "Ä" (C4).
    EXPECT_EQ(LowerCaseAscii("\xc3\x84\xc4"), "\xc3\x84\xc4");
    EXPECT_EQ(LowerCaseAscii("A\0B"s), "a\0b"s);
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(LowerAscii(c), b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : c) << b;
    }
}

}  // namespace
}  // namespace lw
