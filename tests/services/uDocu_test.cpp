/*
 * Tests the HTML documentation writer by calling the Docu_ functions on a tDocumentation record
 * and reading back the file they leave on disk. A test puts the record in Mode 1 and then either
 * queues an answer for the file dialog or names the file through Docu_Open; the answer has to be
 * queued before the write that asks for it. The dialog answers, the list of shown boxes and the
 * clipboard are shared by the whole process, so the fixture resets them around its tests. Small
 * parsers for body lines, dates, base64 and big-endian numbers turn the saved text into values to
 * compare.
 */
#include "services/uDocu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/core/Files.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

// The top-level elements between <body> and </body>, one per line as written.
std::vector<std::string> Elements(const std::string& html) {
    std::vector<std::string> out;
    const auto b = html.find("<body>");
    const auto e = html.rfind("</body>");
    // Without both tags the result is empty, so a caller's check of the element count fails
    // instead of substr being given npos.
    if (b == std::string::npos || e == std::string::npos) return out;
    // The 6 is the length of "<body>". For "<body>\nX\n</body>", b is 0 and e is 9, so the piece
    // taken is the 3 characters "\nX\n" and the result is the one element "X".
    std::istringstream in(html.substr(b + 6, e - b - 6));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// "<p ...>from YYYY-MM-DD hh:mm:ss</p>"
bool IsFromLine(const std::string& e) {
    const std::string head = "<p style=\"font-size:10pt\">from ";
    // 19 is the length of the date and time, 4 that of "</p>". Testing the exact size first keeps
    // the indexing of d below within range.
    if (e.rfind(head, 0) != 0 || e.size() != head.size() + 19 + 4) return false;
    const std::string d = e.substr(head.size(), 19);
    const std::string shape = "dddd-dd-dd dd:dd:dd";
    // A 'd' in the shape stands for one digit, and other characters must match as they are. The
    // cast is needed because isdigit is undefined for negative char values.
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(d[i])) : d[i] != shape[i]) return false;
    return e.substr(e.size() - 4) == "</p>";
}

// Collects six bits per character and emits a byte whenever eight are there. For "TWFu", T is 19
// and W is 22, which makes 1238 in 12 bits; shifted right by 4 that is 77, the letter M. Decoding
// ends at the first character outside the alphabet, such as "=" or a closing quote, so a caller
// may pass text that runs on past the data.
std::string FromBase64(const std::string& in) {
    std::string out;
    unsigned buf = 0;
    int bits = 0;
    for (char c : in) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            break;
        buf = (buf << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buf >> bits) & 0xFF));
        }
    }
    return out;
}

// Reads four bytes, highest first: 0, 0, 0, 40 gives 40. The casts keep bytes from 0x80 up from
// being sign-extended. The caller must make sure that at + 3 is inside s.
unsigned BigEndian32(const std::string& s, std::size_t at) {
    return (static_cast<unsigned char>(s[at]) << 24) | (static_cast<unsigned char>(s[at + 1]) << 16) |
           (static_cast<unsigned char>(s[at + 2]) << 8) | static_cast<unsigned char>(s[at + 3]);
}

class DocuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes running side by side out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("lw_docu_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ClearAnswers();
        ClearShownBoxes();
        SetBoxEcho(false);
        Clipboard().Clear();
    }
    void TearDown() override {
        ClearAnswers();
        SetBoxEcho(true);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string Read(const std::string& path) {
        std::string s;
        ReadFileBytes(path, s);
        return s;
    }
    // The search goes on one character after the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    static int Count(const std::string& s, const std::string& what) {
        int n = 0;
        for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
        return n;
    }
    fs::path dir_;
};

TEST_F(DocuTest, InitSetsModeAndTitle) {
    tDocumentation D;
    EXPECT_EQ(D.Mode, 0);
    Docu_Init(D);
    EXPECT_EQ(D.Mode, -1);
    EXPECT_TRUE(D.DocumentName.empty());
    EXPECT_EQ(D.Title, "Brindlecore Evaluation");
}

// A record never initialised (Mode 0), and one not chosen yet (-1), write
// nothing and ask for nothing.
TEST_F(DocuTest, ModesOtherThanOneWriteNothing) {
    // The 2 shows that a positive Mode is not enough to turn writing on.
    for (int mode : {0, -1, -10, 2}) {
        tDocumentation D;
        D.Mode = mode;
        Docu_WriteLine(D, "x");
        Docu_PasteClipboard(D);
        Docu_PageBreak(D);
        EXPECT_EQ(D.Mode, mode);
        EXPECT_TRUE(D.DocumentName.empty());
    }
    EXPECT_TRUE(ShownBoxes().empty());
}

// Cancelling the choice turns documentation off; writes then do nothing until a
// caller sets Mode 1 again, and the next write asks again.
TEST_F(DocuTest, CancelTurnsOffUntilModeIsSetAgain) {
    tDocumentation D;
    Docu_Init(D);
    // Mode 1 with an empty DocumentName is the state in which the next write asks for a file.
    D.Mode = 1;
    PushAnswer(TBoxAnswer::Cancel());
    Docu_WriteLine(D, "first");
    EXPECT_EQ(D.Mode, -10);
    EXPECT_TRUE(D.DocumentName.empty());
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Kind, TBoxKind::OpenDialog);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Select a file for your HTML Documentation");

    // Mode is -10 by now, so neither call opens another dialog and the count of boxes stays at 1.
    Docu_WriteLine(D, "second");
    Docu_PageBreak(D);
    EXPECT_EQ(ShownBoxes().size(), 1u);

    D.Mode = 1;
    const std::string file = Path("again.html");
    PushAnswer(TBoxAnswer::File(file));
    Docu_WriteLine(D, "third");
    EXPECT_EQ(ShownBoxes().size(), 2u);
    EXPECT_EQ(D.DocumentName, file);
    const std::string html = Read(file);
    EXPECT_NE(html.find("third"), std::string::npos);
    // The line whose write was cancelled is dropped, not saved up for the document chosen later.
    EXPECT_EQ(html.find("first"), std::string::npos);
}

// The dialog that asks for the document names no file: "*.html" is its
// filter, never a name to write (OK on the name as shown writes nothing).
TEST_F(DocuTest, TheDocumentDialogShowsNoPatternAsItsName) {
    tDocumentation D;
    Docu_Init(D);
    D.Mode = 1;
    std::vector<TBoxRequest> asked;
    SetAnswerer([&](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        asked.push_back(r);
        return TBoxAnswer::File(r.Value);  // OK on the name the dialog shows
    });
    Docu_WriteLine(D, "line");
    // The answerer refers to the local vector asked, so it has to be removed before the test ends.
    // Doing it ahead of the ASSERT also covers the early return of a failed check.
    SetAnswerer({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Caption, "Select a file for your HTML Documentation");
    EXPECT_EQ(asked[0].Text, "HTML document (*.html)|*.html");
    EXPECT_EQ(asked[0].Value, "");
    EXPECT_EQ(D.Mode, -10);  // no name chosen: documentation is off
    EXPECT_TRUE(std::filesystem::is_empty(Path("")));
}

// A new document: title, the "from" line, two lines, a picture and a page
// break, all in order inside the body; the chosen name is the saved file.
TEST_F(DocuTest, WritesTitleLinesImageAndPageBreak) {
    tDocumentation D;
    Docu_Init(D);
    D.Mode = 1;
    const std::string file = Path("report.html");
    // One answer serves all the calls below: the first write stores the name, and the later ones
    // do not ask again.
    PushAnswer(TBoxAnswer::File(file));
    Docu_WriteLine(D, "Mean = 1.5 <all> & more");
    Docu_WriteLine(D, "second line");
    Clipboard().SetAsText("clip text");
    Docu_PasteClipboard(D);
    Docu_PageBreak(D);

    const std::string html = Read(file);
    ASSERT_FALSE(html.empty());
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<title>Brindlecore Evaluation</title>"), std::string::npos);
    const std::vector<std::string> body = Elements(html);
    // Seven is three header elements (title, date, empty paragraph), two lines, the clipboard text
    // and the page break.
    ASSERT_EQ(body.size(), 7u) << html;
    EXPECT_EQ(body[0], "<h1 style=\"font-size:14pt\">Brindlecore Evaluation</h1>");
    EXPECT_TRUE(IsFromLine(body[1])) << body[1];
    EXPECT_EQ(body[2], "<p style=\"font-size:10pt\"></p>");
    EXPECT_EQ(body[3], "<p style=\"font-size:10pt\">Mean = 1.5 &lt;all&gt; &amp; more</p>");
    EXPECT_EQ(body[4], "<p style=\"font-size:10pt\">second line</p>");
    EXPECT_EQ(body[5], "<p style=\"font-size:10pt\">clip text</p>");
    EXPECT_EQ(body[6].rfind("<div style=\"page-break-after:always", 0), 0u) << body[6];
    // The 16 characters are two closing tags of 7 and two line ends, so nothing may follow the end
    // of the document.
    EXPECT_EQ(html.substr(html.size() - 16), "</body>\n</html>\n");
}

// Later writes append in place: the file stays the same file, and what it
// held is not written again.
TEST_F(DocuTest, WritesAppendToTheFile) {
    tDocumentation D;
    Docu_Init(D);
    D.Mode = 1;
    const std::string file = Path("grow.html");
    Docu_Open(D, file);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    Docu_WriteLine(D, "one");
    Docu_WriteLine(D, "two");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // An equal inode number shows that the file was written in place; replacing it by renaming a
    // new file over it would change the number.
    EXPECT_EQ(after.st_ino, before.st_ino);
    const std::string html = Read(file);
    EXPECT_LT(html.find("one"), html.find("two"));
    EXPECT_EQ(html.substr(html.size() - 16), "</body>\n</html>\n");
    // Text that has reached the file is no longer held in Body.
    EXPECT_TRUE(D.Body.empty());
    // Someone else changed the file: the next write puts the document back whole.
    ASSERT_TRUE(WriteFileAtomic(file, "<html><body>other</body></html>"));
    Docu_WriteLine(D, "three");
    const std::string again = Read(file);
    EXPECT_NE(again.find("two"), std::string::npos);
    EXPECT_NE(again.find("three"), std::string::npos);
    EXPECT_EQ(again.find("other"), std::string::npos);
}

// Choosing an existing document appends after its last content, starting
// with the title and date paragraphs.
TEST_F(DocuTest, ExistingDocumentIsAppendedTo) {
    const std::string file = Path("old.html");
    {
        // The first record ends with this block, so the second run starts from a new one and can
        // know the earlier text from the file alone.
        tDocumentation D;
        Docu_Init(D);
        D.Mode = 1;
        PushAnswer(TBoxAnswer::File(file));
        Docu_WriteLine(D, "run one");
    }
    tDocumentation D;
    Docu_Init(D);
    // The title must be set after Docu_Init, which puts in the default one. A different title
    // makes the second header easy to find.
    D.Title = "Second run";
    D.Mode = 1;
    PushAnswer(TBoxAnswer::File(file));
    Docu_WriteLine(D, "run two");
    const std::string html = Read(file);
    EXPECT_EQ(Count(html, "<body>"), 1);
    EXPECT_EQ(Count(html, "</body>"), 1);
    // npos is the largest value of its type. That is why one and title2 are checked before the
    // comparisons, while a missing "run two" already fails the last one.
    const auto one = html.find("run one"), title2 = html.find("Second run"), two = html.find("run two"),
               end = html.find("</body>");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(title2, std::string::npos);
    EXPECT_LT(one, title2);
    EXPECT_LT(title2, two);
    EXPECT_LT(two, end);
}

// A file that is not an HTML document is never overwritten.
TEST_F(DocuTest, ForeignFileIsLeftAlone) {
    const std::string file = Path("table.txt");
    ASSERT_TRUE(WriteFileAtomic(file, "a\tb\r\n"));
    tDocumentation D;
    Docu_Init(D);
    D.Mode = 1;
    PushAnswer(TBoxAnswer::File(file));
    Docu_WriteLine(D, "x");
    EXPECT_EQ(Read(file), "a\tb\r\n");
    EXPECT_EQ(D.Mode, -10);
    // The first box is the file dialog, the second the message that refuses the file.
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_NE(ShownBoxes()[1].Text.find("not an HTML document"), std::string::npos);
}

// A document that cannot be written is reported once, and the text is kept:
// the next write that works holds everything.
TEST_F(DocuTest, SaveFailureIsReportedAndRetried) {
    const std::string sub = Path("gone");
    fs::create_directories(sub);
    const std::string file = sub + "/doc.html";
    tDocumentation D;
    Docu_Init(D);
    D.Mode = 1;
    // The document is opened while its folder exists; removing the folder afterwards makes the
    // saves fail without touching the record.
    Docu_Open(D, file);
    fs::remove_all(sub);
    Docu_WriteLine(D, "lost?");
    Docu_WriteLine(D, "still lost?");
    int reports = 0;
    for (const auto& b : ShownBoxes())
        if (b.Text.find("could not write") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(D.SaveFailed);
    fs::create_directories(sub);
    // A single write that works clears SaveFailed and also brings the text of the failed writes
    // into the file.
    Docu_WriteLine(D, "back");
    EXPECT_FALSE(D.SaveFailed);
    const std::string html = Read(file);
    EXPECT_NE(html.find("lost?"), std::string::npos);
    EXPECT_NE(html.find("still lost?"), std::string::npos);
    EXPECT_NE(html.find("back"), std::string::npos);
}

// The clipboard's bitmap becomes an embedded PNG of the same size.
TEST_F(DocuTest, ClipboardBitmapIsEmbeddedAsPng) {
    // The sides differ so that a swapped width and height would be noticed.
    TBitmap plot(40, 30);
    plot.Canvas().Brush.Color = clRed;
    plot.Canvas().FillRect(Rect(5, 5, 20, 20));
    Clipboard().SetBitmap(plot);
    tDocumentation D;
    Docu_Init(D);
    D.Mode = 1;
    const std::string file = Path("plot.html");
    Docu_Open(D, file);
    Docu_PasteClipboard(D);
    Docu_PageBreak(D);
    const std::vector<std::string> body = Elements(Read(file));
    // Three header elements, the picture and the page break, which puts the picture at index 3.
    ASSERT_EQ(body.size(), 5u);
    const std::string prefix = "<p style=\"font-size:10pt\"><img alt=\"picture\" src=\"data:image/png;base64,";
    ASSERT_EQ(body[3].rfind(prefix, 0), 0u) << body[3];
    const std::string png = FromBase64(body[3].substr(prefix.size()));
    // A PNG starts with 8 signature bytes, then a 4-byte length and the type "IHDR" at 12. Width
    // follows at 16 and height at 20, so the reads below need the first 24 bytes.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian32(png, 16), 40u);
    EXPECT_EQ(BigEndian32(png, 20), 30u);
    EXPECT_EQ(body[4].rfind("<div style=\"page-break-after:always", 0), 0u);
}

// The "&" of an inserted entity is not escaped again: "<" gives "&lt;", not "&amp;lt;". CR LF
// counts as one line break, the same as a single LF.
TEST(DocuEscape, Escapes) {
    EXPECT_EQ(Docu_HtmlEscape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
    EXPECT_EQ(Docu_HtmlEscape("one\r\ntwo\nthree"), "one<br>two<br>three");
}

}  // namespace
}  // namespace lw
