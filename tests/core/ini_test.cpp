/*
 * Pins down how settings files are read and rewritten: lookups ignore case and fall back to the
 * caller's default, while edits leave unrelated lines in place. A TIniFile loads its file when
 * constructed, answers and changes values in memory, and writes them back on UpdateFile or on
 * destruction. The tests therefore compare both the values returned and the complete text
 * afterwards, since a misplaced blank line or changed quote would not show in a lookup.
 */
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "toolkit/core/IniFiles.h"

using namespace lw;
using lwtest::TempDir;

namespace {
// Line ends are mixed on purpose, CR LF first and LF from [grids] on. The reading and the writing
// test share this text, so a line added here also has to be added to the expected output of
// WritingKeepsEverythingElse.
const char* kSample =
    "; settings\r\n"
    "[Scatterplot]\r\n"
    "Position = 10,20 \r\n"
    "Title=\"  quoted value  \"\r\n"
    "Half=\"only one\r\n"
    "Inner=a \"b\" c\r\n"
    "\r\n"
    "[grids]\n"
    "Show=1\n"
    "Hex=$1F\n"
    "Neg=-12\n"
    "Bad=12x\n"
    "F=2.5\n"
    "FC=2,5\n"
    "# not a key=1\n";
}

TEST(IniFile, ReadsWindowsSemantics) {
    TempDir d;
    ASSERT_TRUE(WriteFileAtomic(d / "a.ini", kSample));
    TIniFile ini(d / "a.ini");
    EXPECT_TRUE(ini.Loaded());
    // Names regardless of case, values trimmed, one pair of quotes removed.
    EXPECT_EQ(ini.ReadString("SCATTERPLOT", "position", "x"), "10,20");
    EXPECT_EQ(ini.ReadString("Scatterplot", "Title", "x"), "  quoted value  ");
    EXPECT_EQ(ini.ReadString("Scatterplot", "Half", "x"), "\"only one");
    EXPECT_EQ(ini.ReadString("Scatterplot", "Inner", "x"), "a \"b\" c");
    EXPECT_EQ(ini.ReadString("Scatterplot", "Missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("NoSection", "Position", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("Grids", "Show", 0), 1);
    // A dollar sign marks hexadecimal: $1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("Grids", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Grids", "Neg", 0), -12);
    // The whole value has to be a number: "12x" gives the default 7, not the leading 12.
    EXPECT_EQ(ini.ReadInteger("Grids", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Grids", "Missing", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Grids", "Show", false));
    // Asking with both defaults shows that an unreadable value returns whichever one was passed.
    EXPECT_TRUE(ini.ReadBool("Grids", "Bad", true));
    EXPECT_FALSE(ini.ReadBool("Grids", "Bad", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Grids", "F", 0), 2.5);
    // A comma is accepted as the decimal sign, so "2,5" reads the same as "2.5".
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Grids", "FC", 0), 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Grids", "Bad", -1), -1);
    EXPECT_FALSE(ini.ValueExists("Grids", "# not a key"));
    EXPECT_TRUE(ini.SectionExists("GRIDS"));
    // Names come back as the file spells them, in file order, although lookups ignore case.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Scatterplot", "grids"}));
    EXPECT_EQ(ini.ReadSection("scatterplot"), (std::vector<std::string>{"Position", "Title", "Half", "Inner"}));
    TStringList vals;
    ini.ReadSectionValues("Scatterplot", vals);
    EXPECT_EQ(vals[1], "Title=  quoted value  ");
}

TEST(IniFile, QuotedValues) {
    // One pair of surrounding quotes goes; a lone quote or inner quotes stay.
    TempDir d;
    ASSERT_TRUE(
        WriteFileAtomic(d / "q.ini", "[s]\r\nEmpty=\"\"\r\nOne=\"a\"\r\nLone=\"\r\nTwo=\"\"a\"\"\r\nEnds=a\"\r\n"));
    TIniFile ini(d / "q.ini");
    const struct {
        const char* Key;
        const char* Value;
    } cases[] = {{"Empty", ""}, {"One", "a"}, {"Lone", "\""}, {"Two", "\"a\""}, {"Ends", "a\""}};
    // Two loses only its outer pair and keeps "a" in quotes. Lone is a single quote that is both
    // first and last character, so it is no pair and stays.
    for (const auto& c : cases) EXPECT_EQ(ini.ReadString("s", c.Key, "default"), c.Value) << c.Key;
    std::string raw;
    // ReadRaw gives the value before quotes are removed, which tells an explicitly quoted empty
    // value from a bare one.
    ASSERT_TRUE(ini.ReadRaw("s", "Empty", raw));
    EXPECT_EQ(raw, "\"\"");
}

TEST(IniFile, WritingKeepsEverythingElse) {
    TempDir d;
    ASSERT_TRUE(WriteFileAtomic(d / "a.ini", kSample));
    {
        TIniFile ini(d / "a.ini");
        ini.WriteString("scatterPLOT", "POSITION", "30,40");  // replaced in place
        ini.WriteInteger("Scatterplot", "New", 5);            // after the last key, before the blank line
        ini.WriteBool("New Section", "On", true);             // a new section at the end
        EXPECT_TRUE(ini.Modified());
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_FALSE(ini.Modified());
    }
    // The replaced line takes the key's spelling from the call and loses its spaces, while the
    // section header keeps its own. Lines that ended in LF are written with CR LF, and a blank
    // line is put before the new section.
    std::string expect =
        "; settings\r\n"
        "[Scatterplot]\r\n"
        "POSITION=30,40\r\n"
        "Title=\"  quoted value  \"\r\n"
        "Half=\"only one\r\n"
        "Inner=a \"b\" c\r\n"
        "New=5\r\n"
        "\r\n"
        "[grids]\r\n"
        "Show=1\r\n"
        "Hex=$1F\r\n"
        "Neg=-12\r\n"
        "Bad=12x\r\n"
        "F=2.5\r\n"
        "FC=2,5\r\n"
        "# not a key=1\r\n"
        "\r\n"
        "[New Section]\r\n"
        "On=1\r\n";
    EXPECT_EQ(TempDir::Read(d / "a.ini"), expect);
    EXPECT_EQ(d.EntryCount(), 1u);  // no temporary file left
}

TEST(IniFile, MissingFileEraseDeleteAndFlushOnDestruction) {
    TempDir d;
    std::string p = d / "new.ini";
    {
        TIniFile ini(p);
        EXPECT_FALSE(ini.Loaded());
        EXPECT_EQ(ini.ReadString("A", "k", "def"), "def");
        EXPECT_TRUE(ini.ReadSections().empty());
        // With no changes pending, this succeeds without creating the file.
        EXPECT_TRUE(ini.UpdateFile());  // nothing to write
        EXPECT_FALSE(FileExists(p));
        ini.WriteString("A", "k", "v");
        ini.WriteString("A", "gone", "v");
        ini.WriteString("B", "k", "line1\nline2");  // cannot add a line of its own
        ini.WriteFloat("C", "f", 0.1);
        ini.DeleteKey("a", "GONE");
        ini.WriteString("D", "x", "1");
        ini.EraseSection("d");
    }  // destructor writes
    // Erasing D also removes the blank line that set it apart, so the text ends right after C's
    // key.
    EXPECT_EQ(TempDir::Read(p), "[A]\r\nk=v\r\n\r\n[B]\r\nk=line1 line2\r\n\r\n[C]\r\nf=0.1\r\n");
    TIniFile back(p);
    // 0.1 is written in its short form and still reads back as the same double.
    EXPECT_DOUBLE_EQ(back.ReadFloat("C", "f", 0), 0.1);
}

TEST(IniFile, UnwritableFileIsReported) {
    TempDir d;
    TIniFile ini(d / "no-such-folder/x.ini");
    ini.WriteString("A", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
    // After a failed write the changes still count as unsaved, so a caller can tell that they are
    // not on disk.
    EXPECT_TRUE(ini.Modified());
}

TEST(IniFile, DuplicatesUseTheFirst) {
    TempDir d;
    ASSERT_TRUE(WriteFileAtomic(d / "a.ini", "[S]\nk=1\nk=2\n[s]\nk=3\nj=4\n"));
    TIniFile ini(d / "a.ini");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
    // j stands only in the second section of that name, and lookups stop at the first.
    EXPECT_FALSE(ini.ValueExists("S", "j"));
    EXPECT_EQ(ini.ReadSections().size(), 1u);
    // The repeated key is listed once.
    EXPECT_EQ(ini.ReadSection("S").size(), 1u);
    // Deleting the first of two equal keys uncovers the second, as a fresh read would.
    ini.DeleteKey("S", "K");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "2");
    // The write replaces the remaining k=2 and leaves the k=3 of the second section alone.
    ini.WriteString("S", "k", "5");
    EXPECT_EQ(ini.Text(), "[S]\r\nk=5\r\n[s]\r\nk=3\r\nj=4\r\n");
    ini.EraseSection("S");  // every section of that name
    EXPECT_EQ(ini.Text(), "");
}
