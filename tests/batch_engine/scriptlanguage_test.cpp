// The script language without a window: cutting a line into its parts, the
// comparisons, message texts, numbers in values, and the statuses of script
// files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engines/batch/ScriptLanguage.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"

namespace {

using namespace lw;

// The group ends at the first dot and the key at the first "=" after it, so
// "columncpu.operation=Execute=1" gives the key "operation" and the value "Execute=1". Group and
// key come back in lower case, while the value keeps its case because it may hold a path. An "="
// without a dot before it cuts nothing: "exit=now" is all group.
TEST(ScriptLine, SplitsAtTheFirstDotAndTheRestsFirstEquals) {
    struct Case {
        const char* line;
        const char* group;
        // All that follows the first dot, with its case kept: "FixFile=/Data/Ref.TXT" here, though
        // the key cut from it is "fixfile".
        const char* rawRest;
        const char* key;
        const char* value;
    } cases[] = {
        {"Merge.FixFile=/Data/Ref.TXT", "merge", "FixFile=/Data/Ref.TXT", "fixfile", "/Data/Ref.TXT"},
        // A dot or an "=" in the value splits nothing further.
        {"file.add=/a.b/C.txt", "file", "add=/a.b/C.txt", "add", "/a.b/C.txt"},
        {"columncpu.operation=Execute=1", "columncpu", "operation=Execute=1", "operation", "Execute=1"},
        {"expressionmatrix.DataColumn3=7", "expressionmatrix", "DataColumn3=7", "datacolumn3", "7"},
        {"a.b= c ", "a", "b= c ", "b", " c "},  // nothing trimmed
        {"rowfilter.execute", "rowfilter", "execute", "execute", ""},
        {"rowfilter.", "rowfilter", "", "", ""},
        // Without a dot the line is all group.
        {"EXIT", "exit", "", "", ""},
        {"exit=now", "exit=now", "", "", ""},
        {" exit", " exit", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        tScriptLine l = Script_SplitLine(c.line);
        EXPECT_EQ(l.Raw, c.line);
        EXPECT_EQ(l.Group, c.group) << c.line;
        EXPECT_EQ(l.RawRest, c.rawRest) << c.line;
        EXPECT_EQ(l.Key, c.key) << c.line;
        EXPECT_EQ(l.Value, c.value) << c.line;
    }
}

// Only the first character makes a comment, so a blank before "#" turns the line into an ordinary
// one; an empty line counts as a comment too.
TEST(ScriptLine, CommentsMatchesAndMessageTexts) {
    for (const char* c : {"", "#", "# note", ";", "; ##### "}) EXPECT_TRUE(Script_IsComment(c)) << c;
    for (const char* c : {" #", " ;x", "exit", "x#"}) EXPECT_FALSE(Script_IsComment(c)) << c;

    // The text comes first and the word looked for second: "en" does not contain "end". An empty
    // word begins every text, even an empty one.
    struct Match {
        tScriptMatch how;
        const char* text;
        const char* word;
        bool matches;
    } matches[] = {
        {tScriptMatch::Is, "execute", "execute", true},          {tScriptMatch::Is, "execute ", "execute", false},
        {tScriptMatch::BeginsWith, "addall", "add", true},       {tScriptMatch::BeginsWith, "xadd", "add", false},
        {tScriptMatch::Contains, "add_at_end", "end", true},     {tScriptMatch::Contains, "en", "end", false},
        {tScriptMatch::Contains, "mymessage2", "message", true}, {tScriptMatch::BeginsWith, "", "", true},
    };
    for (const Match& m : matches)
        EXPECT_EQ(Script_Matches(m.how, m.text, m.word), m.matches) << m.text << " / " << m.word;

    // The text starts after the first "=", whatever the case of the word before it. The two
    // characters backslash and n become a line break, and one more break is always added, so
    // "message=ends\n" ends in two. A backslash before another letter stays.
    struct Message {
        const char* line;
        const char* shown;
    } messages[] = {
        {"message=a\\nb", "a\nb\n"},
        {"message=ends\\n", "ends\n\n"},
        {"MESSAGE=x=y.z", "x=y.z\n"},
        {"message", "\n"},  // no "=": an empty text
        {"message=back\\slash", "back\\slash\n"},
    };
    for (const Message& m : messages) EXPECT_EQ(Script_MessageText(m.line), m.shown) << m.line;
}

// Blanks around the number and a single sign are accepted; anything else beside the digits, or a
// value out of range, refuses the whole text instead of giving the part that could be read.
TEST(ScriptLine, NumbersInValuesAreWholeIntegers) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"12", true, 12},  {" 12 ", true, 12}, {"+3", true, 3},     {"-1", true, -1},          {"0", true, 0},
        {"", false, 0},    {"  ", false, 0},   {"+", false, 0},     {"2.5", false, 0},         {"x", false, 0},
        {"1 2", false, 0}, {"++1", false, 0},  {"12abc", false, 0}, {"99999999999", false, 0},  // beyond int
    };
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(Script_ReadInt(c.text, v), c.ok) << c.text;
        // The number is compared only after a success; what a refused text leaves in v is not laid
        // down here.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// GoogleTest builds a new fixture for every test, so each has its own Dir and files of one test
// don't meet those of another.
class ScriptFileTest : public ::testing::Test {
protected:
    lwtest::TempDir Dir;
    // A failed ASSERT leaves only this helper, not the test that called it.
    void Write(const std::string& name, const std::string& text) { ASSERT_TRUE(WriteFileAtomic(Dir / name, text)); }
};

TEST_F(ScriptFileTest, SavingAndLoadingSayHowTheyEnded) {
    tSCript s;
    s.Count = 3;
    // Lines count from 1. The leading blank and the quotes must survive the round trip, as either
    // could be lost when a value is read back.
    s.Line[1] = "silent";
    s.Line[2] = " indented";
    s.Line[3] = "message=\"quoted\"";
    ASSERT_TRUE(Script_SaveToFile(s, Dir / "s.lw_bat").Ok());
    tSCript back;
    tStatus st = Script_LoadFromFile(back, Dir / "s.lw_bat");
    EXPECT_TRUE(st.Ok());
    // An Ok status may still carry a text, as with surplus numbered lines, so the empty text is
    // checked apart from the code.
    EXPECT_EQ(st.Text, "");
    ASSERT_EQ(back.Count, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(back.Line[i], s.Line[i]) << i;

    // An empty name: nothing written, the record left alone.
    back.Count = 7;
    EXPECT_EQ(Script_SaveToFile(s, "").Code, tStatusCode::BadInput);
    st = Script_LoadFromFile(back, "");
    EXPECT_EQ(st.Code, tStatusCode::BadInput);
    EXPECT_EQ(st.Text, "No target file specified");
    // 7 is neither the saved 3 nor the 0 that a missing file leaves, so it shows that the record
    // was not touched.
    EXPECT_EQ(back.Count, 7);

    // A file that cannot be written.
    st = Script_SaveToFile(s, Dir / "no/such/folder/s.lw_bat");
    EXPECT_EQ(st.Code, tStatusCode::WriteError);
    EXPECT_EQ(st.Text, "Cannot write the script file " + (Dir / "no/such/folder/s.lw_bat"));
    // Saving does not create missing folders, not even the first of the path.
    EXPECT_FALSE(std::filesystem::exists(Dir / "no"));
}

// A refused script leaves a count of 0, so no line of it can run. The one exception is a count
// above 1000: the status is BadInput, yet the first 1000 lines are kept.
TEST_F(ScriptFileTest, AMissingFileOrABadLineCountIsAFault) {
    auto script = [](const std::string& lines) {
        return "[Ledgerwick_Script_V1.00]\r\nLines=" + lines + "\r\n1=silent\r\n2=exit\r\n";
    };
    struct Case {
        const char* name;
        std::string text;  // empty: no file
        tStatusCode code;
        int count;
        // A part of the status text; an empty one is found in any text and so checks nothing.
        const char* says;
    } cases[] = {
        {"none.lw_bat", "", tStatusCode::ReadError, 0, "Script file not found: "},
        {"ten.lw_bat", script("ten"), tStatusCode::BadInput, 0, "the line count \"ten\" is not a number"},
        {"neg.lw_bat", script("-2"), tStatusCode::BadInput, 0, "the line count -2 is negative"},
        {"long.lw_bat", script("1200"), tStatusCode::BadInput, 1000, "holds 1200 lines; only the first 1000 are taken"},
        // Files that are no script: nothing of them is run.
        {"none.ini", "[Other]\r\nLines=2\r\n", tStatusCode::BadInput, 0, "is not a script (no section"},
        {"empty.lw_bat", "\r\n", tStatusCode::BadInput, 0, "is not a script (no section"},
        {"table.txt", "ProbeID\tCh1\r\nP1\t5\r\n", tStatusCode::BadInput, 0, "is not a script (no section"},
        {"nolines.lw_bat", "[Ledgerwick_Script_V1.00]\r\n1=silent\r\n", tStatusCode::BadInput, 0,
         "is not a script (no \"Lines=\" value)"},
        {"two.lw_bat", script("2"), tStatusCode::Ok, 2, ""},
        // Numbered lines beyond the count are said.
        {"extra.lw_bat", script("1"), tStatusCode::Ok, 1, "1 numbered line beyond Lines=1 ignored"},
        // A count beyond the numbered lines names those missing; nothing is run.
        {"short.lw_bat", script("6") + "5=exit\r\n", tStatusCode::BadInput, 0, "Lines=6, but lines 3-4, 6 are missing"},
        {"gap.lw_bat", script("3"), tStatusCode::BadInput, 0, "Lines=3, but line 3 is missing"},
    };
    for (const Case& c : cases) {
        if (!c.text.empty()) Write(c.name, c.text);
        tSCript s;
        // No case expects 9, so a load that left the count alone would fail.
        s.Count = 9;
        tStatus st = Script_LoadFromFile(s, Dir / c.name);
        // The names are compared so that a failure prints words; the std::string makes it a
        // comparison of texts, not of addresses.
        EXPECT_EQ(StatusCodeName(st.Code), std::string(StatusCodeName(c.code))) << c.name;
        EXPECT_EQ(s.Count, c.count) << c.name;
        EXPECT_NE(st.Text.find(c.says), std::string::npos) << c.name << ": " << st.Text;
        if (c.count >= 2) {
            EXPECT_EQ(s.Line[1], "silent");
            EXPECT_EQ(s.Line[2], "exit");
            EXPECT_EQ(s.Line[3], "");  // a missing key is an empty line
        }
    }
}

}  // namespace
