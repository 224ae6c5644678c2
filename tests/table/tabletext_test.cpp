// Tests of the table text utilities: splitting, the numeric test, fields,
// file names, the buffered byte reader and the value/line-number pairs.
#include "table/TableText.h"

#include <gtest/gtest.h>

#include "toolkit/core/StringList.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace lw {
namespace {

using Fields = std::vector<std::string>;

// The list starts with stale entries, so each case also checks that SplitLineAt replaces the old
// content and does not append to it.
Fields SplitTab(const std::string& Line) {
    Fields List{"stale", "entries"};
    SplitLineAt(Line, List, "\t");
    return List;
}

TEST(TableTextSplit, SplitLineAtFieldsQuotesAndTrailingDelimiters) {
    struct Case {
        std::string Line;
        Fields Expected;
    };
    // A line holds one field more than it has delimiters outside paired quotes, so a lone tab
    // gives two empty fields. The empty line is the exception and gives none.
    const std::vector<Case> Cases = {
        {"a\t\tb", {"a", "", "b"}},
        {"a\t", {"a", ""}},
        {"", {}},
        {"\t", {"", ""}},
        {"abc", {"abc"}},
        {"x\t\"y\tz\"\tw", {"x", "\"y\tz\"", "w"}},
        // A quote that pairs with none is an ordinary character (R's
        // unquoted free text); the quotes before it still pair up.
        {"a\t\"b\tc", {"a", "\"b", "c"}},
        {"\"x\ty\"\t\"catenin (cadherin-a\t1.5", {"\"x\ty\"", "\"catenin (cadherin-a", "1.5"}},
        {"\"\"\t\"", {"\"\"", "\""}},
    };
    for (const Case& C : Cases) EXPECT_EQ(SplitTab(C.Line), C.Expected) << "line [" << C.Line << "]";
}

TEST(TableTextSplit, SplitLineDelimiterRules) {
    Fields List;
    SplitLine("a,b c", ",", List);
    EXPECT_EQ(List, (Fields{"a", "b c"}));
    SplitLine("a b c", " ", List);
    EXPECT_EQ(List, (Fields{"a", "b", "c"}));
    // A delimiter text of another length never matches a single character.
    SplitLine("a,b", ",,", List);
    EXPECT_EQ(List, (Fields{"a,b"}));
    SplitLine("a,b", "", List);
    EXPECT_EQ(List, (Fields{"a,b"}));
    // SplitLineAt takes the first character of a longer text.
    SplitLineAt("a,b;c", List, ",;");
    EXPECT_EQ(List, (Fields{"a", "b;c"}));
    // Bytes outside ASCII pass through unchanged.
    SplitLineAt("\xC3\xA4\t\xFF", List, "\t");
    EXPECT_EQ(List, (Fields{"\xC3\xA4", "\xFF"}));
}

TEST(TableTextSplit, StringListForms) {
    TStringList List{"old", "lines"};
    List.SetObject(0, 7);
    SplitLineAt("a\t\"b\tc\"\t", List, "\t");
    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(List[1], "\"b\tc\"");
    EXPECT_EQ(List[2], "");
    EXPECT_EQ(List.Objects(0), 0);
    SplitLine("", "\t", List);
    EXPECT_EQ(List.Count(), 0);
    // SplitTokens drops the empty piece after a final delimiter: three tokens here, where
    // SplitLineAt would keep a fourth, empty one.
    SplitTokens("a\t\tb\t", List, "\t");
    EXPECT_EQ(List.Lines(), (Fields{"a", "", "b"}));
}

// The counts agree with the number of fields SplitLineAt produces, including none for the empty
// line and one for a quoted text with a tab inside.
TEST(TableTextSplit, CountFields) {
    EXPECT_EQ(CountFields("a\tb", '\t'), 2);
    EXPECT_EQ(CountFields("", '\t'), 0);
    EXPECT_EQ(CountFields("\t", '\t'), 2);
    EXPECT_EQ(CountFields("a\t\"b\tc\"\t", '\t'), 3);
}

// CutToken returns the text before the first delimiter and takes both off Source. Without a
// delimiter it returns the whole text and leaves Source empty.
TEST(TableTextSplit, CutTokenAndSplitTokens) {
    std::string Source = "abc";
    EXPECT_EQ(CutToken(Source, ","), "abc");
    EXPECT_EQ(Source, "");
    // Only one delimiter goes with each cut, so the second comma stays in Source and the empty
    // field between the two is not lost.
    Source = "a,,b";
    EXPECT_EQ(CutToken(Source, ","), "a");
    EXPECT_EQ(Source, ",b");
    Source = "";
    EXPECT_EQ(CutToken(Source, ","), "");
    EXPECT_EQ(Source, "");
    // No quote handling, longer delimiters, and an empty delimiter is never found.
    Source = "\"a::b\"::c";
    EXPECT_EQ(CutToken(Source, "::"), "\"a");
    EXPECT_EQ(Source, "b\"::c");
    Source = "a,b";
    EXPECT_EQ(CutToken(Source, ""), "a,b");
    EXPECT_EQ(Source, "");

    Fields List{"old"};
    SplitTokens("a\t", List, "\t");
    EXPECT_EQ(List, (Fields{"a"}));
    SplitTokens("a\t\tb", List, "\t");
    EXPECT_EQ(List, (Fields{"a", "", "b"}));
    SplitTokens("\ta", List, "\t");
    EXPECT_EQ(List, (Fields{"", "a"}));
    SplitTokens("", List, "\t");
    EXPECT_TRUE(List.empty());
}

// Pasted text: LF (what Linux programs copy), CR LF and CR end a line alike.
TEST(TableTextSplit, SplitTextLines) {
    // In the mixed case LF LF and CR CR each enclose an empty line, while CR LF counts as one end,
    // so the text gives seven lines.
    const std::vector<std::pair<std::string, Fields>> Cases = {
        {"x1\nx2\nx3\n", {"x1", "x2", "x3"}},
        {"x1\r\nx2\r\nx3", {"x1", "x2", "x3"}},
        {"x1\rx2\rx3\r", {"x1", "x2", "x3"}},
        {"a\n\nb\r\rc\r\n\r\nd", {"a", "", "b", "", "c", "", "d"}},
        {"a\tb\n", {"a\tb"}},
        {"\n", {""}},
        {"", {}},
    };
    for (const auto& [Text, Lines] : Cases) {
        Fields List{"old"};
        SplitTextLines(Text, List);
        EXPECT_EQ(List, Lines) << Text;
    }
}

// The index counts the fields that stay in front of the new one. An index past the end or below
// zero appends, and an empty line takes the text without a delimiter.
TEST(TableTextFields, InsertField) {
    EXPECT_EQ(InsertField("a\tb", "\t", "X", 1), "a\tX\tb");
    EXPECT_EQ(InsertField("a\tb", "\t", "X", 0), "X\ta\tb");
    EXPECT_EQ(InsertField("a\tb", "\t", "X", 5), "a\tb\tX");
    EXPECT_EQ(InsertField("a\tb", "\t", "X", -1), "a\tb\tX");
    EXPECT_EQ(InsertField("", "\t", "X", 3), "X");
    EXPECT_EQ(InsertField("", "\t", "X", 0), "X");
    // A quoted delimiter is not counted.
    EXPECT_EQ(InsertField("\"a\tb\"\tc", "\t", "X", 1), "\"a\tb\"\tX\tc");
    // An unpaired quote does not: the field goes where the splitters put field 3.
    EXPECT_EQ(InsertField("a\t\"b\tc", "\t", "X", 2), "a\t\"b\tX\tc");
    // Only a one-character delimiter matches inside the line.
    EXPECT_EQ(InsertField("a::b", "::", "X", 1), "a::b::X");
}

TEST(TableTextFields, RemoveTrailingChar) {
    EXPECT_EQ(RemoveTrailingChar("a\t\t", '\t'), "a");
    EXPECT_EQ(RemoveTrailingChar("\t\t", '\t'), "");
    EXPECT_EQ(RemoveTrailingChar("\ta", '\t'), "\ta");
    EXPECT_EQ(RemoveTrailingChar("", '\t'), "");
}

TEST(TableTextFileNames, SplitFileNameLinuxPaths) {
    struct Case {
        std::string Path, Dir, Name, Ext;
    };
    // The extension starts at the last dot of the name, so "table.tar.gz" gives "table.tar" and
    // ".gz". A dot that opens the name does not start an extension, nor does one in a folder name.
    const std::vector<Case> Cases = {
        {"/a/run.1/table", "/a/run.1/", "table", ""},
        {"/data/table.txt", "/data/", "table", ".txt"},
        {".profile", "", ".profile", ""},
        {"/home/u/.profile", "/home/u/", ".profile", ""},
        {"table.tar.gz", "", "table.tar", ".gz"},
        {"table", "", "table", ""},
        {"/data/", "/data/", "", ""},
        {"/", "/", "", ""},
        {"", "", "", ""},
        {"rel/dir.x/f.LW_RWF", "rel/dir.x/", "f", ".LW_RWF"},
        // Backslashes and colons are ordinary characters of a name.
        {"C:\\data\\table.txt", "", "C:\\data\\table", ".txt"},
        {"name.", "", "name", "."},
    };
    for (const Case& C : Cases) {
        // The outputs start as "x", so a part that SplitFileName leaves unset fails where an empty
        // text is expected.
        std::string Dir = "x", Name = "x", Ext = "x";
        SplitFileName(C.Path, Dir, Name, Ext);
        EXPECT_EQ(Dir, C.Dir) << C.Path;
        EXPECT_EQ(Name, C.Name) << C.Path;
        EXPECT_EQ(Ext, C.Ext) << C.Path;
        // The three parts joined must give the path back: the folder keeps its final slash and the
        // extension its dot.
        EXPECT_EQ(Dir + Name + Ext, C.Path);
    }
}

// A fresh folder for the files of one test, removed afterwards.
class TempFolder {
public:
    // The process id keeps test programs that run side by side apart, and the shared counter does
    // the same for the folders within one process.
    TempFolder() {
        static std::atomic<int> Counter{0};
        Path = std::filesystem::temp_directory_path() /
               ("lw_tabletext_" + std::to_string(::getpid()) + "_" + std::to_string(Counter++));
        std::filesystem::create_directories(Path);
    }
    ~TempFolder() {
        // With an error code remove_all reports a failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code Ec;
        std::filesystem::remove_all(Path, Ec);
    }
    std::string Write(const std::string& Name, const std::string& Bytes) const {
        const std::string File = (Path / Name).string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // bytes are in the file before its name is returned.
        std::ofstream(File, std::ios::binary) << Bytes;
        return File;
    }
    std::filesystem::path Path;
};

TEST(TableTextTables, SquareUpTable) {
    // Width 0 takes the width from the widest line once trailing tabs are left out, here three
    // fields. The empty line counts as no fields and so receives three tabs, while "a" ends up
    // with two.
    TStringList Lines{"a\t\t", "b\tc\td", ""};
    SquareUpTable(Lines, 0);
    EXPECT_EQ(Lines.Lines(), (Fields{"a\t\t", "b\tc\td", "\t\t\t"}));
    // A given width strips nothing and leaves longer lines alone.
    TStringList Given{"a\t\t\t", "x", "\"q\tq\"", "1\t2\t3\t4\t5"};
    // With three columns "x" gets two tabs. So does the quoted text, because its inner tab does
    // not separate fields.
    SquareUpTable(Given, 3);
    EXPECT_EQ(Given.Lines(), (Fields{"a\t\t\t", "x\t\t", "\"q\tq\"\t\t", "1\t2\t3\t4\t5"}));
    // Without their trailing tabs both lines are empty, so the width is zero and nothing is added
    // back.
    TStringList Blank{"\t\t", ""};
    SquareUpTable(Blank, 0);
    EXPECT_EQ(Blank.Lines(), (Fields{"", ""}));
}

// Reads until a negative result, which is kept as the last entry: a file of n bytes gives n + 1
// entries. Limit ends the loop if the reader never reports the end.
std::vector<int> ReadAll(tBFile& BF, std::size_t Limit) {
    std::vector<int> Bytes;
    for (std::size_t I = 0; I < Limit; ++I) {
        const int B = BFile_ReadByte(BF);
        Bytes.push_back(B);
        if (B < 0) break;
    }
    return Bytes;
}

TEST(TableTextBFile, EmptyFileEndsAtOnce) {
    TempFolder Folder;
    tBFile BF;
    ASSERT_TRUE(BFile_Open(BF, Folder.Write("empty", ""), 4));
    EXPECT_EQ(BFile_ReadByte(BF), -1);
    EXPECT_EQ(BFile_ReadByte(BF), -1);
    BFile_Close(BF);
}

TEST(TableTextBFile, BufferBoundaries) {
    TempFolder Folder;
    // Lengths one below, at, one above and at twice the buffer size.
    for (std::size_t Length : {3u, 4u, 5u, 8u, 1u}) {
        std::string Bytes;
        // Bytes from 0xF0 up are negative where char is signed. A reader that did not widen them
        // as unsigned would return negative numbers, and ReadAll would take the first for the end
        // of the file.
        for (std::size_t I = 0; I < Length; ++I) Bytes += static_cast<char>(0xF0 + I);
        tBFile BF;
        ASSERT_TRUE(BFile_Open(BF, Folder.Write("f" + std::to_string(Length), Bytes), 4));
        std::vector<int> Got = ReadAll(BF, 100);
        ASSERT_EQ(Got.size(), Length + 1) << Length;
        for (std::size_t I = 0; I < Length; ++I) EXPECT_EQ(Got[I], 0xF0 + static_cast<int>(I));
        EXPECT_EQ(Got.back(), -1);
        EXPECT_EQ(BFile_ReadByte(BF), -1);
        BFile_Close(BF);
    }
}

TEST(TableTextBFile, MissingFileIsReportedAndReadsEmpty) {
    TempFolder Folder;
    tBFile BF;
    const std::string Missing = (Folder.Path / "missing.txt").string();
    const tStatus Opened = BFile_Open(BF, Missing, 16);
    EXPECT_EQ(Opened, tStatusCode::ReadError);
    // The message must name the file, and the same text stays in BF.Status for code that looks
    // there later.
    EXPECT_NE(Opened.Text.find(Missing), std::string::npos);
    EXPECT_EQ(BF.Status.Text, Opened.Text);
    // After a failed open each read reports the end, as with an empty file, so a read loop stops
    // without a check of its own.
    EXPECT_EQ(BFile_ReadByte(BF), -1);
    EXPECT_EQ(BFile_ReadByte(BF), -1);
    BFile_Close(BF);
    tBFile Unnamed;
    EXPECT_FALSE(BFile_Open(Unnamed, "", 16));
    EXPECT_EQ(BFile_ReadByte(Unnamed), -1);
}

// ------------------------------------------------------------- sData

// The scheme exactly as written, recursion and all, for small inputs.
void LiteralSort(std::vector<tmySingleEntry>& A, int Lo, int Hi, bool Ascending) {
    // The comparison is strict, so an equal value stops the scan from the right but not the one
    // from the left. This decides where ties end up.
    auto After = [&](float V, float P) { return Ascending ? V > P : V < P; };
    while (Lo < Hi) {
        // The pivot is copied because its slot is the first hole to be overwritten.
        const tmySingleEntry Pivot = A[Lo];
        int I = Lo, J = Hi;
        while (I < J) {
            while (I < J && After(A[J].Value, Pivot.Value)) --J;
            A[I] = A[J];
            while (I < J && !After(A[I].Value, Pivot.Value)) ++I;
            A[J] = A[I];
        }
        A[I] = Pivot;
        // Only the left part recurses; the loop goes on with the right part. With equal values the
        // pivot lands at the far end, so the depth grows with the length of the range, hence the
        // small inputs.
        LiteralSort(A, Lo, I - 1, Ascending);
        Lo = I + 1;
    }
}

tmySingleArray FromValues(const std::vector<float>& Values) {
    tmySingleArray Data;
    // Line records the original 1-based position, which lets the tests follow equal values through
    // a sort.
    for (std::size_t I = 0; I < Values.size(); ++I) Data[I + 1] = {Values[I], static_cast<float>(I + 1)};
    return Data;
}

std::vector<float> LinesOf(const tmySingleArray& Data, int Lo, int Hi) {
    std::vector<float> Lines;
    for (int I = Lo; I <= Hi; ++I) Lines.push_back(Data[static_cast<std::size_t>(I)].Line);
    return Lines;
}

TEST(TableTextSData, SortSmallExamples) {
    tmySingleArray Data = FromValues({3, 1, 2});
    SData_Sort(Data, 1, 3, 1);
    EXPECT_EQ(LinesOf(Data, 1, 3), (std::vector<float>{2, 3, 1}));
    EXPECT_EQ(Data[1].Value, 1);
    EXPECT_EQ(Data[3].Value, 3);
    Data = FromValues({3, 1, 2});
    SData_Sort(Data, 1, 3, 0);
    EXPECT_EQ(LinesOf(Data, 1, 3), (std::vector<float>{1, 3, 2}));
    // Equal values: the scheme moves the first one behind the others.
    Data = FromValues({5, 5, 5, 5});
    SData_Sort(Data, 1, 4, 1);
    EXPECT_EQ(LinesOf(Data, 1, 4), (std::vector<float>{2, 3, 4, 1}));
    // ... and their order depends on the other values of the range.
    Data = FromValues({2, 2, 2, 1});
    SData_Sort(Data, 1, 4, 1);
    EXPECT_EQ(LinesOf(Data, 1, 4), (std::vector<float>{4, 3, 2, 1}));
    // Entries outside Lo..Hi stay.
    Data = FromValues({9, 3, 2, 1, 0});
    SData_Sort(Data, 2, 4, 1);
    EXPECT_EQ(LinesOf(Data, 1, 5), (std::vector<float>{1, 4, 3, 2, 5}));
}

// The fast sort gives the literal scheme's order on inputs full of ties, in
// both directions, over sizes on both sides of its small-range cut-off.
TEST(TableTextSData, SortMatchesLiteralSchemeWithTies) {
    std::mt19937 Rng(20240611);
    for (int Round = 0; Round < 400; ++Round) {
        // Every fiftieth round is large, 2000 to 4999 values. These rounds have even numbers, so
        // they use only the random and descending shapes.
        const int N = Round % 50 == 0 ? 2000 + static_cast<int>(Rng() % 3000) : 1 + static_cast<int>(Rng() % 300);
        const int Distinct = 1 + static_cast<int>(Rng() % 6);
        const int Shape = Round % 4;  // random, ascending runs, descending runs, with NaN
        std::vector<float> Values(static_cast<std::size_t>(N));
        for (int I = 0; I < N; ++I) {
            float V = static_cast<float>(Rng() % static_cast<unsigned>(Distinct));
            // Integer division makes the runs: with N = 10 and Distinct = 3 the divisor is 4,
            // giving four 0s, four 1s and two 2s.
            if (Shape == 1) V = static_cast<float>(I / (1 + N / Distinct));
            if (Shape == 2) V = static_cast<float>((N - I) / (1 + N / Distinct));
            // Comparisons with NaN are false both ways, so the literal scheme treats it like a tie
            // with whatever pivot it meets.
            if (Shape == 3 && Rng() % 10 == 0) V = std::numeric_limits<float>::quiet_NaN();
            Values[static_cast<std::size_t>(I)] = V;
        }
        for (int Direction : {1, 0}) {
            tmySingleArray Data = FromValues(Values);
            std::vector<tmySingleEntry> Expected(static_cast<std::size_t>(N) + 1);
            for (int I = 1; I <= N; ++I) Expected[static_cast<std::size_t>(I)] = Data[static_cast<std::size_t>(I)];
            LiteralSort(Expected, 1, N, Direction == 1);
            SData_Sort(Data, 1, N, Direction);
            for (int I = 1; I <= N; ++I) {
                // Lines are compared, not values: values would not show the order of ties, and NaN
                // is not equal even to itself.
                ASSERT_EQ(Data[static_cast<std::size_t>(I)].Line, Expected[static_cast<std::size_t>(I)].Line)
                    << "round " << Round << " direction " << Direction << " position " << I;
            }
        }
    }
}

TEST(TableTextSData, LargeEqualAndReversedRanges) {
    // LiteralSort would recurse about N deep on the equal values, so the expected results are
    // stated directly. Line numbers of this size are still exact in a float.
    const int N = 200000;
    tmySingleArray Equal;
    for (int I = 1; I <= N; ++I) Equal[static_cast<std::size_t>(I)] = {7.0f, static_cast<float>(I)};
    SData_Sort(Equal, 1, N, 1);
    // The whole run rotates: lines 2..N, then line 1.
    for (int I = 1; I < N; ++I) ASSERT_EQ(Equal[static_cast<std::size_t>(I)].Line, static_cast<float>(I + 1));
    EXPECT_EQ(Equal[static_cast<std::size_t>(N)].Line, 1.0f);

    tmySingleArray Reversed;
    for (int I = 1; I <= N; ++I)
        Reversed[static_cast<std::size_t>(I)] = {static_cast<float>(N - I), static_cast<float>(I)};
    SData_Sort(Reversed, 1, N, 1);
    for (int I = 1; I <= N; ++I) ASSERT_EQ(Reversed[static_cast<std::size_t>(I)].Value, static_cast<float>(I - 1));
}

TEST(TableTextSData, MeanAndSpread) {
    tmySingleArray Data = FromValues({2, 4, 4, 4, 5, 5, 7, 9});
    // R: x <- c(2,4,4,4,5,5,7,9); mean(x) == 5; sqrt(mean((x-5)^2)) == 2
    const float Mean = SData_Mean(Data, 8);
    EXPECT_FLOAT_EQ(Mean, 5.0f);
    // The squared deviations add up to 9 + 1 + 1 + 1 + 0 + 0 + 4 + 16 = 32. The divisor is the
    // count 8, not 7, which gives 4 and a standard deviation of 2.
    EXPECT_FLOAT_EQ(SData_MeanSquaredDeviation(Data, 8, Mean), 4.0f);
    EXPECT_FLOAT_EQ(SData_SDev(Data, 8, Mean), 2.0f);
    // A constant column has no spread; an empty one divides by nothing.
    tmySingleArray Same = FromValues({3, 3, 3});
    EXPECT_EQ(SData_SDev(Same, 3, SData_Mean(Same, 3)), 0.0f);
    tmySingleArray Empty;
    EXPECT_EQ(SData_Mean(Empty, 0), 0.0f);
    EXPECT_EQ(SData_MeanSquaredDeviation(Empty, 0, 0.0f), 0.0f);
    EXPECT_EQ(SData_SDev(Empty, 0, 0.0f), 0.0f);
}

TEST(TableTextSData, ArrayGrowsPastTheOldLimit) {
    tmySingleArray Data;
    Data[250000] = {1.5f, 250000.0f};
    // This reference is held across the growth below; storage that moved its entries would leave
    // it dangling.
    tmySingleEntry& Early = Data[3];
    Early.Value = 2.0f;
    Data[600000].Value = 4.0f;  // growing keeps earlier references valid
    EXPECT_EQ(Early.Value, 2.0f);
    EXPECT_EQ(Data[250000].Value, 1.5f);
    // Index 0 counts too, so reaching entry 600000 takes at least 600001 entries.
    EXPECT_GE(Data.size(), 600001u);
    const tmySingleArray& Const = Data;
    // An entry that was never written reads as zero through the const access.
    EXPECT_EQ(Const[900000].Value, 0.0f);
}

}  // namespace
}  // namespace lw
