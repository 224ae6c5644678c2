// Tests of the page settings files: filter tables and dictionaries written and
// read back, the file layout, the limits applied on reading, failures, and
// the save/load routine behind the pages' buttons.
#include "table/SettingsFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/table/PageSetups.h"

namespace lw {
namespace {

// Each instance owns one fresh folder below the system's temporary folder and removes it with all
// its contents on destruction. The process number keeps test programs running side by side apart,
// and the atomic counter keeps instances within one process apart.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> Counter{0};
        Path = std::filesystem::temp_directory_path() /
               ("lw_settingsfiles_" + std::to_string(::getpid()) + "_" + std::to_string(Counter++));
        std::filesystem::create_directories(Path);
    }
    ~TempFolder() {
        std::error_code Ec;
        // The error_code overload reports a failed removal in Ec instead of throwing, since an
        // exception leaving a destructor would end the whole test program.
        std::filesystem::remove_all(Path, Ec);
    }
    std::string File(const std::string& Name) const { return (Path / Name).string(); }
    std::string Write(const std::string& Name, const std::string& Bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement; the
        // path returned below names a file whose bytes can be read at once. An existing file of
        // the same name is truncated, which lets loops reuse one name.
        std::ofstream(File(Name), std::ios::binary) << Bytes;
        return File(Name);
    }
    std::filesystem::path Path;
};

// Binary mode keeps "\r\n" as two bytes, so the layout tests compare line ends exactly. A file
// that cannot be opened gives an empty string rather than a failure, so tests that look for text
// being absent must first assert that the save succeeded.
std::string ReadText(const std::string& File) {
    std::ifstream In(File, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

// GoogleTest builds a new fixture object for each TEST_F, so each test starts with an empty Folder
// and may count the entries in it.
class SettingsFilesTest : public ::testing::Test {
protected:
    TempFolder Folder;
};

// Every field of a line compared, the unstored ones excepted.
void ExpectSameStoredLine(const tFilterLine& A, const tFilterLine& B, int N) {
    // N only labels the messages. The numbered accessors count from 1: twelve Col and Par fields,
    // six Int, Bool and Float fields. IntSpare and FileName are left out because a save drops
    // them, so a comparison of whole records would fail after a correct round trip.
    EXPECT_EQ(A.Operator, B.Operator) << "line " << N;
    for (int K = 1; K <= 12; ++K) {
        EXPECT_EQ(A.ColN(K), B.ColN(K)) << "line " << N << " Col" << K;
        EXPECT_EQ(A.ParN(K), B.ParN(K)) << "line " << N << " Par" << K;
    }
    for (int K = 1; K <= 6; ++K) {
        EXPECT_EQ(A.IntN(K), B.IntN(K)) << "line " << N << " Int" << K;
        EXPECT_EQ(A.BoolN(K), B.BoolN(K)) << "line " << N << " Bool" << K;
        // NaN compares unequal even to itself, so EXPECT_EQ would fail on a value that was stored
        // correctly; the check is that both sides are NaN.
        if (std::isnan(A.FloatN(K))) {
            EXPECT_TRUE(std::isnan(B.FloatN(K))) << "line " << N << " Float" << K;
        } else {
            EXPECT_EQ(A.FloatN(K), B.FloatN(K)) << "line " << N << " Float" << K;
        }
    }
}

// Shared input of several tests, among them one that compares the saved file byte for byte, so a
// changed field here needs the Expected text in FilterFileLayout changed too. The Par values cover
// blanks at the ends, quotes at both ends, at one end and only inside, a lone quote, and the
// characters "=" and ";" that have a meaning in settings files.
tFilter SampleTable() {
    tFilter T;
    T.Replace = true;
    T.FilterNumber = 3;
    tFilterLine& L1 = T.Line[1];
    L1.Operator = "Mean center (Col1..Col12 : values to center";
    L1.Col1 = "3";
    L1.Col12 = "7..9";
    L1.Par1 = " leading and trailing ";
    L1.Par2 = "\"quoted\"";
    L1.Par3 = "\"open";
    L1.Par4 = "close\"";
    L1.Par5 = " \"inner\" ";
    L1.Par6 = "\"";
    L1.Par12 = "a=b;c";
    L1.Bool2 = true;
    L1.Int2 = 4;
    L1.Int6 = -12;
    L1.Float1 = 1.5f;
    L1.Float3 = -2.25f;
    L1.Float6 = NAN;
    // Line 2 is empty; line 3 holds one field.
    T.Line[3].Int4 = 401;
    // Unstored fields.
    L1.IntSpare = 99;
    L1.FileName = "/data/table.txt";
    T.Comment = "not stored";
    return T;
}

TEST_F(SettingsFilesTest, FilterTableRoundTrip) {
    const tFilter Saved = SampleTable();
    const std::string File = Folder.File("setup.LW_CPF");
    const tStatus Written = FilterTable_SaveToFile(Saved, File);
    ASSERT_TRUE(Written);
    EXPECT_EQ(Written.Text, "");

    tFilter Loaded;
    FilterTable_Clear(Loaded);
    ASSERT_TRUE(FilterTable_LoadFromFile(Loaded, File));
    EXPECT_EQ(Loaded.FilterNumber, 3);
    EXPECT_TRUE(Loaded.Replace);
    EXPECT_FALSE(Loaded.MatchAll);
    for (int N = 1; N <= 3; ++N) ExpectSameStoredLine(Saved.Line[N], Loaded.Line[N], N);
    // The saved record held 99, a file name and a comment in these fields. Their defaults here
    // show that the file carries none of them.
    EXPECT_EQ(Loaded.Line[1].IntSpare, 0);
    EXPECT_EQ(Loaded.Line[1].FileName, "");
    EXPECT_EQ(Loaded.Comment, "");
}

TEST_F(SettingsFilesTest, FilterFileLayout) {
    const std::string File = Folder.File("layout.LW_RWF");
    ASSERT_TRUE(FilterTable_SaveToFile(SampleTable(), File));
    // Empty texts, false flags and zero numbers are left out, yet an empty line still gets its
    // section header. Par values are put in one pair of quotes, or in two pairs when the value
    // itself begins or ends with a quote: a lone quote becomes five. Par5 has its quotes inside
    // the blanks and so needs one pair only. Col values and the operator are written bare. Floats
    // are right-aligned in 18 characters with six decimals, so 1.5 takes ten blanks and
    // "1.500000".
    const std::string Expected =
        "[General]\r\n"
        "Replace=yes\r\n"
        "MatchAll=no\r\n"
        "FilterNumber=3\r\n"
        "[Filter 1]\r\n"
        "Operator=Mean center (Col1..Col12 : values to center\r\n"
        "Col1=3\r\n"
        "Col12=7..9\r\n"
        "Par1=\" leading and trailing \"\r\n"
        "Par2=\"\"\"quoted\"\"\"\r\n"
        "Par3=\"\"\"open\"\"\r\n"
        "Par4=\"\"close\"\"\"\r\n"
        "Par5=\" \"inner\" \"\r\n"
        "Par6=\"\"\"\"\"\r\n"
        "Par12=\"a=b;c\"\r\n"
        "Bool2=true\r\n"
        "Int2=4\r\n"
        "Int6=-12\r\n"
        "Float1=          1.500000\r\n"
        "Float3=         -2.250000\r\n"
        "Float6=               nan\r\n"
        "[Filter 2]\r\n"
        "[Filter 3]\r\n"
        "Int4=401\r\n";
    EXPECT_EQ(ReadText(File), Expected);
}

TEST_F(SettingsFilesTest, FilterFileReadingRules) {
    // Written by hand: other cases, blanks, values the program never writes.
    const std::string File = Folder.Write("hand.LW_CLF",
                                          "[general]\n"
                                          "replace = Yes\n"
                                          "MATCHALL=yes\n"
                                          "FilterNumber=2\n"
                                          "[FILTER 1]\n"
                                          "par1=plain\n"
                                          "Bool1=True\n"
                                          "Bool2=true\n"
                                          "Int1=abc\n"
                                          "Float1=0.000000\n"
                                          "Float2=1,5\n"
                                          "Float3=  2.5e1  \n"
                                          "[Filter 2]\n"
                                          "Col1=  padded  \n");
    // Section and key names match in any case, but flag values must be exactly "yes" or "true":
    // "Yes" and "True" read as false. Text that is no number, such as "abc" or "1,5" with a
    // decimal comma, reads as 0 without failing the load. Blanks around a value are dropped, so "
    // 2.5e1  " gives 25.
    tFilter T;
    T.Line[3].Operator = "kept";
    ASSERT_TRUE(FilterTable_LoadFromFile(T, File));
    EXPECT_FALSE(T.Replace);
    EXPECT_TRUE(T.MatchAll);
    EXPECT_EQ(T.FilterNumber, 2);
    EXPECT_EQ(T.Line[1].Par1, "plain");
    EXPECT_FALSE(T.Line[1].Bool1);
    EXPECT_TRUE(T.Line[1].Bool2);
    EXPECT_EQ(T.Line[1].Int1, 0);
    EXPECT_EQ(T.Line[1].Float1, 0.0f);
    EXPECT_EQ(T.Line[1].Float2, 0.0f);
    EXPECT_EQ(T.Line[1].Float3, 25.0f);
    EXPECT_EQ(T.Line[2].Col1, "padded");
    // Lines beyond the new count keep what they held.
    EXPECT_EQ(T.Line[3].Operator, "kept");
}

TEST_F(SettingsFilesTest, SmallValuesAndEmptyLines) {
    tFilter T;
    T.FilterNumber = 2;
    // The save leaves out a float only when it is exactly zero. 0.0000001 is not, so its key is
    // written, but six decimals round it to 0.000000 and it loads as 0. Float2 is exactly 0 and
    // gets no key at all.
    T.Line[1].Float1 = 0.0000001f;
    T.Line[1].Float2 = 0.0f;
    const std::string File = Folder.File("small.LW_CPF");
    ASSERT_TRUE(FilterTable_SaveToFile(T, File));
    const std::string Text = ReadText(File);
    EXPECT_NE(Text.find("Float1=          0.000000\r\n"), std::string::npos);
    EXPECT_EQ(Text.find("Float2"), std::string::npos);
    tFilter Loaded;
    ASSERT_TRUE(FilterTable_LoadFromFile(Loaded, File));
    EXPECT_EQ(Loaded.Line[1].Float1, 0.0f);
    ExpectSameStoredLine(Loaded.Line[2], tFilterLine{}, 2);
}

TEST_F(SettingsFilesTest, FilterNumberIsKeptWithinItsRange) {
    std::string Sections;
    // All 100 sections are present so that the check for missing sections cannot refuse the file,
    // and only the limiting of the count is tested.
    for (int N = 1; N <= 100; ++N) Sections += "[Filter " + std::to_string(N) + "]\r\n";
    // Counts below 0 become 0 and counts above 100 become 100. 99999999999 does not fit a 32-bit
    // int and reads as 0, like text that is no number, instead of being limited to 100.
    for (const auto& [Written, Expected] : std::vector<std::pair<std::string, int>>{
             {"-5", 0}, {"0", 0}, {"100", 100}, {"150", 100}, {"99999999999", 0}}) {
        const std::string File =
            Folder.Write("n.LW_RWF", "[General]\r\nFilterNumber=" + Written + "\r\n" + Sections);
        tFilter T;
        ASSERT_TRUE(FilterTable_LoadFromFile(T, File));
        EXPECT_EQ(T.FilterNumber, Expected) << Written;
    }
}

// FilterNumber counts the sections: a file that holds fewer was cut short at
// a line end, and is refused naming the file and the first missing line.
TEST_F(SettingsFilesTest, FilterFileWithFewerSectionsThanItsCountIsRefused) {
    const std::string Whole = "[General]\r\nReplace=no\r\nMatchAll=no\r\nFilterNumber=2\r\n[Filter 1]\r\nInt2=2\r\n"
                              "Int4=1\r\n[Filter 2]\r\nInt2=3\r\n";
    tFilter T;
    // The uncut text has to load first; otherwise the refusals below could come from something
    // other than the cut.
    ASSERT_TRUE(FilterTable_LoadFromFile(T, Folder.Write("whole.LW_RWF", Whole)));
    const std::string File = Folder.Write("cut.LW_RWF", Whole.substr(0, Whole.find("[Filter 2]")));
    tFilter Cut;
    const tStatus S = FilterTable_LoadFromFile(Cut, File);
    EXPECT_EQ(S.Code, tStatusCode::BadInput);
    EXPECT_EQ(S.Text, "Settings file " + File +
                          ", line 2: FilterNumber=2, but the section [Filter 2] is missing (the file is cut short)");
    // Cut after the count: line 1 is missing.
    const std::string Head = Folder.Write("head.LW_RWF", Whole.substr(0, Whole.find("[Filter 1]")));
    EXPECT_NE(FilterTable_LoadFromFile(Cut, Head).Text.find(", line 1: FilterNumber=2, but the section [Filter 1]"),
              std::string::npos);
}

// A saved dictionary counts its entries before them ("Columns"): cut at any
// line end it is refused, the map empty; a dictionary without the count (as
// the files written before it) is read as it is.
TEST_F(SettingsFilesTest, DictionaryCutAtALineEndIsRefused) {
    tDict Saved;
    // The entries run 5, 4, 3, 2, 1 without gaps, so the file holds "Columns=5" followed by
    // "Assign 1" to "Assign 5".
    for (int I = 1; I <= 5; ++I) Saved.Assign[I] = 6 - I;
    const std::string File = Folder.File("cols.LW_SCF");
    ASSERT_TRUE(Dict_SaveToFile(Saved, File));
    const std::string Whole = ReadText(File);
    for (std::size_t N = 0; N < Whole.size(); ++N) {
        // Only cuts at a line end are tried, along with the empty file at N = 0. The loop stops
        // before Whole.size(), as the complete file is valid. Cuts before the "Columns" line have
        // no count to compare with and fail because no entry names a column.
        if (N > 0 && Whole[N - 1] != '\n') continue;
        tDict Map;
        // An old entry is planted so that the check for 0 below proves that a refused load empties
        // the map instead of leaving earlier assignments in force.
        Map.Assign[1] = 7;
        const tStatus S = Dict_LoadFromFile(Map, Folder.Write("c.LW_SCF", Whole.substr(0, N)));
        EXPECT_FALSE(S) << "cut after " << N << " bytes";
        EXPECT_EQ(Map.Assign[1], 0) << "cut after " << N << " bytes";
    }
    // The text up to "Assign 4=" keeps three entries under a count of 5, which are the two numbers
    // the message has to name.
    const std::string Cut = Folder.Write("c.LW_SCF", Whole.substr(0, Whole.find("Assign 4=")));
    tDict Map;
    EXPECT_EQ(Dict_LoadFromFile(Map, Cut).Text,
              "Dictionary " + Cut + ": Columns=5, but 3 entries name a column (the file is cut short)");
    tDict Old;
    ASSERT_TRUE(Dict_LoadFromFile(Old, Folder.Write("old.LW_SCF", "[Fennmarker dictionary V1.00]\r\nReplace=no\r\n"
                                                                  "Assign 1=1\r\nAssign 2=4\r\n")));
    EXPECT_EQ(Old.Assign[2], 4);
    // The path is built from LW_SOURCE_DIR, so this check needs that macro set to the source tree
    // and the example dictionary present there.
    EXPECT_TRUE(Dict_LoadFromFile(Map, std::string(LW_SOURCE_DIR) + "/examples/columns.LW_SCF"));
}

TEST_F(SettingsFilesTest, SmallerSaveLeavesNothingOfTheLargerFile) {
    const std::string File = Folder.File("shrink.LW_RWF");
    tFilter Large;
    Large.FilterNumber = 5;
    for (int N = 1; N <= 5; ++N) {
        Large.Line[N].Operator = "op" + std::to_string(N);
        Large.Line[N].Par7 = "p";
    }
    ASSERT_TRUE(FilterTable_SaveToFile(Large, File));
    tFilter Small;
    Small.FilterNumber = 1;
    Small.Line[1].Int1 = 2;
    ASSERT_TRUE(FilterTable_SaveToFile(Small, File));
    // The whole text is compared, so a leftover section or key of the five-line file would show.
    // The second save has to replace the file, not update keys inside it.
    EXPECT_EQ(ReadText(File), "[General]\r\nReplace=no\r\nMatchAll=no\r\nFilterNumber=1\r\n[Filter 1]\r\nInt1=2\r\n");

    const std::string DictFile = Folder.File("shrink.LW_SCF");
    tDict Wide;
    for (int I = 1; I <= 50; ++I) Wide.Assign[I] = I + 1;
    Wide.FileFormat = 2;
    ASSERT_TRUE(Dict_SaveToFile(Wide, DictFile));
    tDict Narrow;
    Narrow.Assign[4] = 9;
    ASSERT_TRUE(Dict_SaveToFile(Narrow, DictFile));
    // The only assignment sits at index 4 but is written as "Assign 1", because a save closes the
    // gaps between assigned columns. "Columns" counts the written entries, and the FileFormat line
    // is missing because Narrow keeps its default format.
    EXPECT_EQ(ReadText(DictFile), "[Fennmarker dictionary V1.00]\r\nReplace=no\r\nColumns=1\r\nAssign 1=9\r\n");
    // No temporary files are left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path), std::filesystem::directory_iterator()),
              2);
}

TEST_F(SettingsFilesTest, DictionaryRoundTrip) {
    tDict Saved;
    Saved.Assign[1] = 5;
    Saved.Assign[3] = 2;
    Saved.Assign[10000] = 10000;
    Saved.Replace = true;
    Saved.FileFormat = 1;
    const std::string File = Folder.File("map.LW_SCF");
    ASSERT_TRUE(Dict_SaveToFile(Saved, File));
    // Indexes 1, 3 and 10000 are written as 1, 2 and 3 in rising order, so the position of a gap
    // is lost on saving. Format 1 is written as the word "ASCII".
    EXPECT_EQ(ReadText(File),
              "[Fennmarker dictionary V1.00]\r\nReplace=yes\r\nFileFormat=ASCII\r\nColumns=3\r\n"
              "Assign 1=5\r\nAssign 2=2\r\nAssign 3=10000\r\n");
    tDict Loaded;
    // Index 7 is in use before loading; the comparison of the whole Assign below fails unless the
    // load clears entries that the file does not name.
    Loaded.Assign[7] = 1;
    ASSERT_TRUE(Dict_LoadFromFile(Loaded, File));
    EXPECT_TRUE(Loaded.Replace);
    EXPECT_EQ(Loaded.FileFormat, 1);
    // The assigned output columns move together to 1, 2, 3.
    tDict Expected;
    Expected.Assign[1] = 5;
    Expected.Assign[2] = 2;
    Expected.Assign[3] = 10000;
    EXPECT_EQ(Loaded.Assign, Expected.Assign);

    Saved.FileFormat = 2;
    ASSERT_TRUE(Dict_SaveToFile(Saved, File));
    ASSERT_TRUE(Dict_LoadFromFile(Loaded, File));
    EXPECT_EQ(Loaded.FileFormat, 2);
    // The saved record has a format value that gets no FileFormat line, unlike 1 and 2. The save
    // still succeeds, so the value is dropped silently.
    Saved.FileFormat = 3;
    ASSERT_TRUE(Dict_SaveToFile(Saved, File));
    EXPECT_EQ(ReadText(File).find("FileFormat"), std::string::npos);
}

TEST_F(SettingsFilesTest, FullDictionaryRoundTrip) {
    tDict Saved;
    // Every index is assigned, so there are no gaps to close and the loaded map must equal the
    // saved one index by index. The falling values would reveal entries put back in the wrong
    // order.
    for (int I = 1; I <= tDict::MaxColumns; ++I) Saved.Assign[I] = tDict::MaxColumns + 1 - I;
    const std::string File = Folder.File("full.LW_EMF");
    ASSERT_TRUE(Dict_SaveToFile(Saved, File));
    tDict Loaded;
    ASSERT_TRUE(Dict_LoadFromFile(Loaded, File));
    EXPECT_EQ(Loaded.Assign, Saved.Assign);
}

TEST_F(SettingsFilesTest, DictionaryReadingRules) {
    // The file has no "Columns" line, so the number of entries is not checked and the unreadable
    // "Assign 4=x" merely counts as unassigned. Keys match in any case and quotes around a value
    // are taken off, but the values "Yes" and "ascii" are not recognised in this spelling.
    const std::string File = Folder.Write("hand.LW_SCF",
                                          "; a comment\r\n"
                                          "[FENNMARKER DICTIONARY V1.00]\r\n"
                                          "Replace=Yes\r\n"
                                          "FileFormat=ascii\r\n"
                                          "ASSIGN 1 = \"4\"\r\n"
                                          "Assign 4=x\r\n"
                                          "Assign 05=6\r\n"
                                          "Assign 6=7\r\n"
                                          "Assign 6=8\r\n"
                                          "[Fennmarker dictionary V1.00]\r\n"
                                          "Assign 7=9\r\n");
    tDict Map;
    Map.Assign[9] = 3;
    ASSERT_TRUE(Dict_LoadFromFile(Map, File));
    EXPECT_FALSE(Map.Replace);
    EXPECT_EQ(Map.FileFormat, 0);
    EXPECT_EQ(Map.Assign[1], 4);
    EXPECT_EQ(Map.Assign[2], 0);
    EXPECT_EQ(Map.Assign[3], 0);
    EXPECT_EQ(Map.Assign[4], 0);
    EXPECT_EQ(Map.Assign[5], 0);  // "Assign 05" is another key
    EXPECT_EQ(Map.Assign[6], 7);  // the first of equal keys
    EXPECT_EQ(Map.Assign[7], 0);  // a second section of the same name is not read
    EXPECT_EQ(Map.Assign[9], 0);
}

TEST_F(SettingsFilesTest, EmptyNamesAndMissingFiles) {
    tFilter T = SampleTable();
    const auto ExpectNoName = [](const tStatus& S) {
        EXPECT_EQ(S.Code, tStatusCode::BadInput);
        EXPECT_EQ(S.Text, "No file specified");
    };
    ExpectNoName(FilterTable_SaveToFile(T, ""));
    ExpectNoName(FilterTable_LoadFromFile(T, ""));
    // An empty name is refused before the record is touched, so the table keeps its three lines. A
    // missing file, further down, clears the record instead; callers cannot rely on the old set-up
    // surviving each kind of failure.
    EXPECT_EQ(T.FilterNumber, 3);
    tDict D;
    D.Assign[1] = 2;
    ExpectNoName(Dict_SaveToFile(D, ""));
    ExpectNoName(Dict_LoadFromFile(D, ""));
    EXPECT_EQ(D.Assign[1], 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path), std::filesystem::directory_iterator()),
              0);

    // A missing file reads as the empty set-up and is reported.
    const std::string Missing = Folder.File("missing.LW_RWF");
    tStatus S = FilterTable_LoadFromFile(T, Missing);
    EXPECT_EQ(S.Code, tStatusCode::ReadError);
    EXPECT_EQ(S.Text, "Cannot read the settings file " + Missing);
    EXPECT_EQ(T.FilterNumber, 0);
    EXPECT_FALSE(T.Replace);
    // Both fields are set so that their reset can be seen. Dict_Clear alone leaves Replace and
    // FileFormat as they are, so loading has to reset them in addition to emptying the map.
    D.Replace = true;
    D.FileFormat = 2;
    S = Dict_LoadFromFile(D, Missing);
    EXPECT_EQ(S.Code, tStatusCode::ReadError);
    EXPECT_EQ(S.Text, "Cannot read the settings file " + Missing);
    EXPECT_EQ(D.Assign[1], 0);
    EXPECT_FALSE(D.Replace);
    EXPECT_EQ(D.FileFormat, 0);
}

TEST_F(SettingsFilesTest, UnwritableFileIsReportedAndOldFileKept) {
    const std::string NoFolder = Folder.File("no/such/folder/setup.LW_RWF");
    tStatus S = FilterTable_SaveToFile(SampleTable(), NoFolder);
    EXPECT_EQ(S.Code, tStatusCode::WriteError);
    // A result of 0 from rfind with start position 0 means that the text begins with this prefix.
    // The reason after the colon is left open, and the full text is shown if the check fails.
    EXPECT_EQ(S.Text.rfind("Cannot write the settings file " + NoFolder + ": ", 0), 0u) << S.Text;

    // A folder in the way of the target: the save fails, the folder stays.
    const std::string Blocked = Folder.File("blocked.LW_SCF");
    std::filesystem::create_directory(Blocked);
    tDict D;
    S = Dict_SaveToFile(D, Blocked);
    EXPECT_EQ(S.Code, tStatusCode::WriteError);
    EXPECT_NE(S.Text.find(Blocked), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(Blocked));
}

using lwtest::Setups;

TEST_F(SettingsFilesTest, SaveLoadSetupModesWithNames) {
    Setups S;
    S.Dictionary.Assign[1] = 3;
    S.Matrix_Dictionary.Assign[1] = 4;
    S.Matrix_Dictionary.FileFormat = 2;
    S.RowFilter.FilterNumber = 1;
    S.RowFilter.Line[1].Par1 = "gene";
    S.ColFilter.FilterNumber = 1;
    S.ColFilter.Line[1].Operator = "col";
    S.Compute.FilterNumber = 1;
    S.Compute.Line[1].Operator = "cmp";
    S.ColCPU.FilterNumber = 1;
    S.ColCPU.Line[1].Operator = "cpu";
    const std::string Base = Folder.File("set");
    const std::vector<std::pair<int, std::string>> Modes = {{2, ".LW_SCF"}, {3, ".LW_RWF"}, {4, ".LW_CLF"},
                                                            {5, ".LW_CPF"}, {6, ".LW_EMF"}, {7, ".LW_CCF"}};
    // A saved name gets the kind's extension in place of its own.
    for (const auto& [Mode, Ext] : Modes) {
        // Modes 2 to 7 save, and the same number plus 100 loads. The ".old" extension is replaced
        // by that of the kind, so six calls with one name write six different files.
        ASSERT_TRUE(SaveLoadSetup(Mode, Base + ".old", S.Pointers())) << Mode;
        EXPECT_TRUE(std::filesystem::exists(Base + Ext)) << Mode;
    }
    EXPECT_FALSE(std::filesystem::exists(Base + ".old"));
    // A loaded name is used as it is, whatever its extension.
    std::filesystem::copy_file(Base + ".LW_RWF", Base + ".any");
    Setups L;
    // Loading goes into a second set of records, so values found there can only have come from the
    // files. Mode 3 reads the copy named ".any", which shows that the mode, not the extension,
    // decides what kind of file is read.
    for (const auto& [Mode, Ext] : Modes)
        ASSERT_TRUE(SaveLoadSetup(Mode + 100, Base + (Mode == 3 ? ".any" : Ext), L.Pointers())) << Mode;
    EXPECT_EQ(L.Dictionary.Assign[1], 3);
    EXPECT_EQ(L.Matrix_Dictionary.Assign[1], 4);
    EXPECT_EQ(L.Matrix_Dictionary.FileFormat, 2);
    EXPECT_EQ(L.RowFilter.Line[1].Par1, "gene");
    EXPECT_EQ(L.ColFilter.Line[1].Operator, "col");
    EXPECT_EQ(L.Compute.Line[1].Operator, "cmp");
    EXPECT_EQ(L.ColCPU.Line[1].Operator, "cpu");
    // The kinds the dialogs name.
    const tSetupKind* Kind = SetupKindOfMode(103, S.Pointers());
    ASSERT_NE(Kind, nullptr);
    EXPECT_STREQ(Kind->Kind, "Row filter");
    EXPECT_STREQ(Kind->Filter, "Row filter (*.LW_RWF)|*.LW_RWF");
    EXPECT_STREQ(SetupKindOfMode(6, S.Pointers())->Kind, "Expression matrix filter");
    // Unknown modes, a missing record and a missing file do nothing and say so.
    for (int Mode : {1, 8, 9, 101, 108, 109}) {
        EXPECT_EQ(SetupKindOfMode(Mode, S.Pointers()), nullptr) << Mode;
        EXPECT_EQ(SaveLoadSetup(Mode, Base, S.Pointers()).Code, tStatusCode::BadInput) << Mode;
    }
    EXPECT_EQ(SetupKindOfMode(3, tPageSetups{}), nullptr);
    EXPECT_EQ(SaveLoadSetup(3, Base, tPageSetups{}).Code, tStatusCode::BadInput);
    EXPECT_EQ(SaveLoadSetup(103, Folder.File("none.LW_RWF"), L.Pointers()).Code, tStatusCode::ReadError);
}

TEST(SettingsFiles, StripQuotesAndClearing) {
    EXPECT_EQ(StripQuotes("\"a\""), "a");
    EXPECT_EQ(StripQuotes("\"a"), "a");
    EXPECT_EQ(StripQuotes("a\""), "a");
    EXPECT_EQ(StripQuotes("\""), "");
    EXPECT_EQ(StripQuotes(""), "");
    // At most one quote is taken off each end, and each end is treated on its own. This is what
    // lets a value with quotes of its own come back from a file where it was written with an extra
    // pair.
    EXPECT_EQ(StripQuotes("\"\"a\"\""), "\"a\"");

    auto T = std::make_unique<tFilter>(SampleTable());
    T->MatchAll = true;
    // Clearing one line also resets Replace and MatchAll for the whole table, but leaves
    // FilterNumber and the other lines alone. With number 101 there is no line to clear, and the
    // call must not reach past the last one.
    FilterTable_ClearLine(*T, 3);
    EXPECT_EQ(T->Line[3].Int4, 0);
    EXPECT_EQ(T->Line[1].Int2, 4);
    EXPECT_FALSE(T->Replace);
    EXPECT_FALSE(T->MatchAll);
    EXPECT_EQ(T->FilterNumber, 3);
    FilterTable_ClearLine(*T, 101);  // out of range: only the flags
    FilterTable_Clear(*T);
    EXPECT_EQ(T->FilterNumber, 0);
    ExpectSameStoredLine(T->Line[1], tFilterLine{}, 1);
    EXPECT_EQ(T->Line[1].FileName, "");

    tDict D;
    D.Assign[5] = 2;
    D.Replace = true;
    D.FileFormat = 1;
    Dict_Clear(D);
    EXPECT_EQ(D.Assign[5], 0);
    // Dict_Clear empties the column map only; Replace and FileFormat stay as the user set them.
    EXPECT_TRUE(D.Replace);
    EXPECT_EQ(D.FileFormat, 1);
    EXPECT_THROW(T->Line[1].ColN(13), std::out_of_range);
}

// The Splice page keeps its operations in a settings file of its own, in the
// filter-file layout; the Compute page's files stay the Compute page's.
TEST_F(SettingsFilesTest, SpliceSetupHasItsOwnMode) {
    tFilter Slice, Compute;
    tPageSetups P;
    // tPageSetups holds plain pointers to the records, so the tables have to outlive P. Kinds
    // whose pointer is not set are unavailable.
    P.SliceFile = &Slice;
    P.Compute = &Compute;
    ASSERT_NE(SetupKindOfMode(8, P), nullptr);
    EXPECT_STREQ(SetupKindOfMode(8, P)->Kind, "Splice filter");
    EXPECT_STREQ(SetupKindOfMode(108, P)->Filter, "Splice filter (*.LW_SPF)|*.LW_SPF");
    EXPECT_STREQ(SetupKindOfMode(108, P)->Ext, ".LW_SPF");

    Slice.FilterNumber = 1;
    Slice.Replace = true;
    Slice.Line[1].Operator = "Split columns";
    Slice.Line[1].Col1 = "2";
    Slice.Line[1].Par1 = " 1";
    Compute.FilterNumber = 1;
    Compute.Line[1].Operator = "cmp";
    const std::string Base = Folder.File("splice");
    ASSERT_TRUE(SaveLoadSetup(8, Base + ".txt", P));
    // This name has no extension to replace, so ".LW_CPF" is appended. Both saves share one base
    // name and still end up in separate files.
    ASSERT_TRUE(SaveLoadSetup(5, Base, P));
    EXPECT_TRUE(std::filesystem::exists(Base + ".LW_SPF"));

    tFilter Back, BackCompute;
    tPageSetups L;
    L.SliceFile = &Back;
    L.Compute = &BackCompute;
    ASSERT_TRUE(SaveLoadSetup(108, Base + ".LW_SPF", L));
    EXPECT_TRUE(Back.Replace);
    EXPECT_EQ(Back.FilterNumber, 1);
    EXPECT_EQ(Back.Line[1].Operator, "Split columns");
    EXPECT_EQ(Back.Line[1].Col1, "2");
    // The leading blank survives because Par values are written in quotes; a bare value would lose
    // it on reading.
    EXPECT_EQ(Back.Line[1].Par1, " 1");
    EXPECT_EQ(BackCompute.FilterNumber, 0);  // the Compute record is not touched
    // ".LW_CPF" files keep loading on the Compute page.
    ASSERT_TRUE(SaveLoadSetup(105, Base + ".LW_CPF", L));
    EXPECT_EQ(BackCompute.Line[1].Operator, "cmp");
    // The same file layout: a splice file reads as a filter file.
    tFilter Plain;
    ASSERT_TRUE(FilterTable_LoadFromFile(Plain, Base + ".LW_SPF"));
    EXPECT_EQ(Plain.Line[1].Operator, "Split columns");
}

}  // namespace
// Each text breaks one rule, and Says is the part of the message that identifies it. The misspelt
// "Asign" is ignored as an unknown key, which leaves the dictionary without entries. In the third
// text "Assign 1=2" is valid, but the bad second entry refuses the whole file and index 1 must
// still be 0.
TEST_F(SettingsFilesTest, SetUpsThatMeanNothingFailToLoad) {
    // Dictionaries: no section, no entry naming a column, a column out of range.
    const struct {
        const char* Text;
        const char* Says;
    } Dicts[] = {
        {"[Other]\r\nAssign 1=2\r\n", "is not a dictionary"},
        {"[Fennmarker dictionary V1.00]\r\nReplace=yes\r\nAsign 1=2\r\n", "no entry names a column"},
        {"[Fennmarker dictionary V1.00]\r\nAssign 1=2\r\nAssign 2=10001\r\n", "\"Assign 2=10001\""},
        {"[Fennmarker dictionary V1.00]\r\nAssign 1=-1\r\n", "\"Assign 1=-1\""},
    };
    for (const auto& D : Dicts) {
        tDict Map;
        const tStatus S = Dict_LoadFromFile(Map, Folder.Write("d.LW_SCF", D.Text));
        EXPECT_EQ(S.Code, tStatusCode::BadInput) << D.Text;
        EXPECT_NE(S.Text.find(D.Says), std::string::npos) << S.Text;
        EXPECT_EQ(Map.Assign[1], 0) << D.Text;
    }
    tDict Good;
    EXPECT_TRUE(
        Dict_LoadFromFile(Good, Folder.Write("g.LW_SCF", "[Fennmarker dictionary V1.00]\r\nAssign 1=10000\r\n")));

    // Filter files: no section [General]; no line that yields an operation; a
    // column outside 1..10,000 on a line that does.
    tFilter T;
    EXPECT_EQ(FilterTable_LoadFromFile(T, Folder.Write("x.LW_RWF", "[Filter 1]\r\nInt4=1\r\n")).Code,
              tStatusCode::BadInput);
    const std::string File = Folder.Write(
        "f.LW_RWF",
        "[General]\r\nFilterNumber=2\r\n[Filter 1]\r\nOperator=junk\r\n[Filter 2]\r\nOperator=ok\r\nInt2=0\r\n");
    ASSERT_TRUE(FilterTable_LoadFromFile(T, File));
    // Op is captured by value because the returned lambda is used after Named has returned, when a
    // reference to its parameter would no longer be valid.
    auto Named = [](const std::string& Op) { return [Op](const tFilterLine& L) { return L.Operator == Op; }; };
    EXPECT_NE(FilterTable_Check(T, File, Named("none")).Text.find("holds no valid operation"), std::string::npos);
    EXPECT_TRUE(FilterTable_Check(T, File, Named("ok")));  // no column asked for
    const tStatus Column = FilterTable_Check(T, File, Named("ok"), &tFilterLine::Int2);
    EXPECT_NE(Column.Text.find("line 2: the column 0 is outside 1 to 10000"), std::string::npos) << Column.Text;
    // 10000 is the highest column allowed, so the upper limit itself has to pass.
    T.Line[2].Int2 = 10000;
    EXPECT_TRUE(FilterTable_Check(T, File, Named("ok"), &tFilterLine::Int2));
}

}  // namespace lw
