#include "services/TextHelpers.h"

#include <gtest/gtest.h>

#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Shell.h"

namespace lw {
namespace {

TEST(TextHelpers, FormatPair) {
    std::string s;
    FormatPair(10, 10, s);
    EXPECT_EQ(s, "10,10");
    FormatPair(-3, 250, s);
    EXPECT_EQ(s, "-3,250");
}

// The desktop is 1920 x 1080 headless.
TEST(TextHelpers, ParseWindowPosCases) {
    struct Case {
        const char* text;
        int x, y;
    } cases[] = {
        {"250,120", 250, 120},
        {"0,-5", 1, 1},
        {"no comma", 1, 1},
        {"", 1, 1},
        {"5000,3000", 1, 1},      // off the desktop: back to the corner
        {"1820,980", 1820, 980},  // exactly 100 pixels from the edges is kept
        {"1821,981", 1, 1},
        {"12abc,7", 12, 7},  // the leading digits count
        {"x,", 1, 1},
        {" 40 , 50", 40, 50},
    };
    for (const auto& c : cases) {
        int x = -99, y = -99;
        ParseWindowPos(c.text, x, y);
        EXPECT_EQ(x, c.x) << c.text;
        EXPECT_EQ(y, c.y) << c.text;
    }
}

TEST(TextHelpers, ParseWindowSizeCases) {
    struct Case {
        const char* text;
        int w, h;
    } cases[] = {
        {"640,480", 640, 480},     {"50,20", 600, 50},       {"", 600, 80}, {"800", 600, 80},
        {"1920,1080", 1920, 1080}, {"3000,2000", 600, 1080},  // wider than the desktop: 600; taller: the desktop height
        {"100,50", 100, 50},       {"99,49", 600, 50},
    };
    for (const auto& c : cases) {
        int w = -99, h = -99;
        ParseWindowSize(c.text, w, h);
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
}

TEST(TextHelpers, SplitFileNameA) {
    struct Case {
        const char* path;
        const char *dir, *name, *ext;
    } cases[] = {
        {"/data/chip1.txt", "/data/", "chip1", ".txt"},
        {"/my.data/chip1", "/my.data/", "chip1", ""},  // a dot in a folder is not an extension
        {"chip1", "", "chip1", ""},
        {"chip1.tar.gz", "", "chip1.tar", ".gz"},
        {"/chip1.txt", "/", "chip1", ".txt"},
        {".profile", "", ".profile", ""},  // a leading dot does not count
        {"", "", "", ""},
        {"/data/", "/data/", "", ""},
    };
    for (const auto& c : cases) {
        std::string d = "x", n = "x", e = "x";
        SplitFileNameA(c.path, d, n, e);
        EXPECT_EQ(d, c.dir) << c.path;
        EXPECT_EQ(n, c.name) << c.path;
        EXPECT_EQ(e, c.ext) << c.path;
    }
}

TEST(TextHelpers, CharacterCleanUp) {
    EXPECT_EQ(CommaToDot("1,5;2,25"), "1.5;2.25");
    EXPECT_EQ(CommaToDot(""), "");
    EXPECT_EQ(RemoveChar("aaaa", 'a'), "");
    EXPECT_EQ(RemoveChar("1 000 000", ' '), "1000000");
    std::string r = "old";
    RemoveChar("", 'x', r);
    EXPECT_EQ(r, "");

    EXPECT_EQ(LowerCaseAscii("ABC xyz-[Z]@"), "abc xyz-[z]@");
    // Bytes above 127 (code 196, or the bytes of a UTF-8 text) are left as they are.
    const std::string high = std::string("\xC4") + "Q\xC3\xA9";
    EXPECT_EQ(LowerCaseAscii(high), std::string("\xC4") + "q\xC3\xA9");
}

TEST(TextHelpers, HasNonNumericChar) {
    EXPECT_FALSE(HasNonNumericChar("1.5 2"));
    EXPECT_FALSE(HasNonNumericChar(""));
    EXPECT_FALSE(HasNonNumericChar(" . "));
    EXPECT_TRUE(HasNonNumericChar("-1"));
    EXPECT_TRUE(HasNonNumericChar("1e5"));
    EXPECT_TRUE(HasNonNumericChar("1,5"));
    EXPECT_TRUE(HasNonNumericChar("12\t3"));
}

// Headless, the address is only logged; it goes to the opener as one argument.
TEST(TextHelpers, WebHelpOpensTheAddressThroughTheShell) {
    ClearShellRequests();
    BrowserPath.clear();
    WebHelpBase.clear();
    OpenInBrowser("");  // nothing
    EXPECT_TRUE(ShellRequests().empty());
    ShowWebHelp("normalisation.htm");
    EXPECT_EQ(WebHelpBase, DefaultWebHelpBase);
    EXPECT_NE(WebHelpBase.find("/brindlecore/help/"), std::string::npos);
    ASSERT_EQ(ShellRequests().size(), 1u);
    EXPECT_EQ(ShellRequests()[0].Program, "xdg-open");
    EXPECT_EQ(ShellRequests()[0].Args,
              (std::vector<std::string>{std::string(DefaultWebHelpBase) + "normalisation.htm"}));

    BrowserPath = "/usr/bin/some-browser";
    OpenInBrowser("http://x/?a=1;rm -rf /");
    ASSERT_EQ(ShellRequests().size(), 2u);
    EXPECT_EQ(ShellRequests()[1].Program, "/usr/bin/some-browser");
    EXPECT_EQ(ShellRequests()[1].Args, (std::vector<std::string>{"http://x/?a=1;rm -rf /"}));
    BrowserPath.clear();
    WebHelpBase.clear();
    ClearShellRequests();
}

// A browser that cannot be started: the user is asked for another until one
// starts or they cancel.
TEST(TextHelpers, FailingBrowserAsksUntilCancel) {
    SetHeadless(false);
    SetBoxEcho(false);
    ClearShownBoxes();
    BrowserPath = "/nonexistent/browser";
    PushAnswer(TBoxAnswer::Input("/also/missing"));
    PushAnswer(IDOK);                  // "try again"
    PushAnswer(TBoxAnswer::Cancel());  // the input box cancelled
    PushAnswer(IDCANCEL);
    OpenInBrowser("http://example.invalid/");
    SetHeadless(true);
    SetBoxEcho(true);
    const auto& boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].Caption, "Brindlecore - WebHelp");
    EXPECT_EQ(boxes[1].Caption, "Brindlecore -Web help");
    EXPECT_EQ(boxes[1].Text, "Invalid file path for web browser !\ntry again or Cancel");
    EXPECT_EQ(BrowserPath, "/also/missing");
    BrowserPath.clear();
    ClearAnswers();
}

}  // namespace
}  // namespace lw
