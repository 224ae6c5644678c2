// The text, conditional and coordinate operators of the per-line
// interpreter. Tables are written with "|" for TAB.
#include <gtest/gtest.h>

#include <algorithm>

#include "ComputeTestSupport.h"
#include "engines/compute/ComputeTextOps.h"

using namespace lw;
using namespace lwtest;

namespace {

const char* const kIf = "Numeric: IF C1 Log_Op=P1 P2 then Target=P3";
const char* const kSelect = "Select column value: If Source-Col Log_Op P1, Col-P2 else Col-P3";
const char* const kSplit = "Split string (in Col1, P1=Divider, P2=substring number)";
const char* const kCopy = "Copy substring (in Col1, P1=First Char, P2=number of char to copy)";
const char* const kReplace = "Replace string (in Col1, P1=Find, P2=Replace)";
const char* const kReplaceLine = "Replace string in whole line (P1=Find, P2=Replace)";
const char* const kSubst = "Replace substring (in Col1, P1=Find, P2=Replace)";
const char* const kSubstLine = "Replace substring in whole line (P1=Find, P2=Replace)";
const char* const kEmptyTab = "Replace empty tab by P1";
const char* const kTail = "Remove tailing characters, P1= character to remove";
const char* const kConcat = "Concat strings (->Target, C1+C2+..+C12, Divider=P1)";
const char* const kForce = "Force column number (Column Number=P1)";
const char* const kToColumns = "Text to column (Columns to process in Col1..Col12; P1=divider)";
const char* const kToMeta = "SG,C,R -> MC,MR,C,R (Col1:SG->MC,Col2:C->MC;COl3:R->C,Col4=R; P1=Max MC,P2= Max MR";
const char* const kToSubgrid = "MC,MR,C,R -> SG,C,R (Col1:MC->SG,Col2:MR->C;COl3:C->R,Col4=R; P1=Max MC,P2= Max MR";
const char* const kCount = "Count identical/different cells in row; Col1=cell range";

}  // namespace

// Code 60 takes its source column, word, value and columns A and B from its
// own operation line (Col1, Par1 to Par4).
TEST(ComputeText, Conditions) {
    RunCases({
        // Negative numbers of column 3 become NA; 0, texts and the header stay.
        {"if <",
         {{kIf, 0, {"3"}, {"<", "0", "NA"}}},
         1,
         {"id|a|-5x", "x|1|-2", "y|1|0", "z|1|txt", "w|-1|-0,5"},
         {"id|a|-5x", "x|1|NA", "y|1|0", "z|1|txt", "w|-1|NA"}},
        // Only the first character of Par1 counts: "<=" acts as "<".
        {"if <=",
         {{kIf, 0, {"3"}, {"<=", "0", "NA"}}},
         1,
         {"id|a|v", "y|1|0", "x|1|-2"},
         {"id|a|v", "y|1|0", "x|1|NA"}},
        {"if = with a pattern, header lines too",
         {{kIf, 0, {"2-3"}, {"=", "1", "one"}}},
         2,
         {"id|1|b", "1|1|1.0", "x|1,0|2"},
         {"id|one|b", "1|one|one", "x|one|2"}},
        {"if with an empty Par1", {{kIf, 0, {"2"}, {"", "0", "NA"}}}, 1, {"id|a", "x|-1"}, {"id|a", "x|-1"}},
        // Column 4 when column 2 is longer than 3 characters, else column 5.
        {"select len>",
         {{kSelect, 0, {"2"}, {"len>", "3", "4", "5"}}},
         1,
         {"id|s|x|a|b", "r1|abcd|x|A1|B1", "r2|abc|x|A2|B2", "r3|abcd|x"},
         {"id|s|x|a|b|IfSelCol", "r1|abcd|x|A1|B1|A1", "r2|abc|x|A2|B2|B2", "r3|abcd|x"}},
        // A numeric word needs numbers on both sides: line 1 and "x" get nothing.
        {"select =",
         {{kSelect, 0, {"2"}, {" = ", " 1 ", "3", "4"}}},
         1,
         {"id|s|a|b", "r1|1.0|A1|B1", "r2|x|A2|B2", "r3|2|A3|B3"},
         {"id|s|a|b", "r1|1.0|A1|B1|A1", "r2|x|A2|B2", "r3|2|A3|B3|B3"}},
        {"select <> and the text words",
         {{kSelect, 0, {"2"}, {"<>", "1", "3", "4"}},
          {kSelect, 0, {"2"}, {"in", "b", "3", "4"}},
          {kSelect, 0, {"2"}, {"<<>>", "abc", "3", "4"}},
          {kSelect, 0, {"2"}, {"len<=", "x", "3", "4"}}},
         1,
         {"id|s|a|b", "r1|abc|A|B"},
         {"id|s|a|b|IfSelCol|IfSelCol|IfSelCol", "r1|abc|A|B|A|B|B"}},
        // A source cell R quoted ("abc") is the word abc.
        {"select text words on a quoted cell",
         {{kSelect, 0, {"2"}, {"==", "abc", "3", "4"}},
          {kSelect, 0, {"2"}, {"<<>>", "abc", "3", "4"}},
          {kSelect, 0, {"2"}, {"in", "c\"", "3", "4"}}},
         1,
         {"id|s|a|b", "r1|\"abc\"|A|B"},
         {"id|s|a|b|IfSelCol|IfSelCol|IfSelCol", "r1|\"abc\"|A|B|A|B|B"}},
        {"select into a target column",
         {{kSelect, 2, {"2"}, {">=", "2", "3", "4"}}},
         1,
         {"id|5|a|b", "r1|2|A|B", "r2|1|A|B"},
         {"id|5_IfSelCol|a|b", "r1|A|A|B", "r2|B|A|B"}},
        {"select with an unknown word",
         {{kSelect, 0, {"2"}, {"LEN>", "1", "3", "4"}}},
         1,
         {"id|s|a|b", "r1|abc|A|B"},
         {"id|s|a|b", "r1|abc|A|B"}},
    });
}

// Code 60's operator words: exact and case-sensitive.
TEST(ComputeText, ConditionWords) {
    const struct {
        const char* word;
        int code;
    } words[] = {{">", 1},       {">=", 2},      {"<", 3},       {"<=", 4},     {"=", 5},      {"<>", 6},
                 {"==", 101},    {"<<>>", 102},  {"in", 103},    {"len>", 104}, {"len<", 105}, {"len=", 106},
                 {"len<>", 107}, {"len>=", 108}, {"len<=", 109}, {"IN", 0},     {"=>", 0},     {"", 0}};
    for (const auto& w : words) EXPECT_EQ(Compute_ConditionWord(w.word), w.code) << w.word;
}

TEST(ComputeText, OneCellStringOperators) {
    struct Case {
        const char* op;
        std::vector<std::string> pars;
        const char* cell;
        const char* name;
        const char* result;
    };
    const Case cases[] = {
        {kSplit, {";", "2"}, "a;b;c", "Substring-token", "b"},
        {kSplit, {";", "2", "", "", "", "allafter"}, "a;b;c", "Substring-token", "c"},
        {kSplit, {";", "2", "", "", "", "allbefore"}, "a;b;c", "Substring-token", "a"},
        {kSplit, {";", "1", "", "", "", "allafter"}, "a;b;c", "Substring-token", "b;c"},
        {kSplit, {";", "5"}, "a;b;c", "Substring-token", ""},
        {kSplit, {";", "5", "", "", "full"}, "a;b;c", "Substring-token", "a;b;c"},
        {kSplit, {";", "0"}, "a;b;c", "Substring-token", ""},
        {kSplit, {";", "3"}, "a;b;", "Substring-token", ""},              // a trailing ";" gives an empty token
        {kSplit, {";", "1"}, "\"a;b\";c", "Substring-token", "\"a;b\""},  // quotes protect the divider
        {kSplit, {"::", "2"}, "a::b::", "Substring-token", "b"},
        {kSplit, {"::", "3", "", "", "full"}, "a::b::", "Substring-token", "a::b::"},  // no empty last token
        {kSplit, {"", "1"}, "a;b", "Substring-token", "a;b"},
        {kCopy, {"0", "2"}, "abcdef", "Substring", "ab"},
        {kCopy, {"3", "100"}, "abcdef", "Substring", "cdef"},
        {kCopy, {"7", "1"}, "abcdef", "Substring", ""},
        {kCopy, {"2", "-1"}, "abcdef", "Substring", ""},
        {kReplace, {"na", "0"}, "NA", "Replaced", "0"},
        {kReplace, {"na", "0"}, "NAN", "Replaced", "NAN"},
        {kReplace, {"gene", "x"}, "\"Gene\"", "Replaced", "x"},  // a cell R quoted is its word
        {kReplace, {"gene", "x"}, "\"Gene", "Replaced", "\"Gene"},
        {kSubst, {"hello", "x"}, "Hello hello", "Substring-replaced", "x x"},
        {kSubst, {"ab", ""}, "aabb", "Substring-replaced", ""},  // the search starts again from the beginning
        // A replacement holding the text searched for replaces each occurrence once.
        {kSubst, {"a", "Aa"}, "bab", "Substring-replaced", "bAab"},
        {kSubst, {"", "x"}, "abc", "Substring-replaced", "abc"},
        {kTail, {"-"}, "--ab--", "Tailed", "ab"},
        {kTail, {"ab"}, "ababxab", "Tailed", "x"},
        {kTail, {""}, "--", "Tailed", "--"},
    };
    for (const Case& c : cases) {
        const auto out = RunTable(MakeFilter({{c.op, 0, {"2"}, c.pars}}), {"id|s", std::string("x|") + c.cell});
        EXPECT_EQ(out[0], std::string("id|s|") + c.name) << c.op << " " << c.cell;
        EXPECT_EQ(out[1], std::string("x|") + c.cell + "|" + c.result) << c.op << " " << c.cell;
    }
    // A source column the line lacks empties the target of a data line.
    EXPECT_EQ(RunTable(MakeFilter({{kSplit, 3, {"5"}, {";", "1"}}}), {"id|s|old", "x|a;b|keep  ", "y|a"}),
              (std::vector<std::string>{"id|s|old_Substring-token", "x|a;b|", "y|a"}));
    // Operators set no number format: the text is placed as built, without trailing blanks.
    EXPECT_EQ(RunTable(MakeFilter({{kCopy, 2, {"2"}, {"1", "3"}}}), {"id|s", "x|ab cd"}),
              (std::vector<std::string>{"id|s_Substring", "x|ab"}));
}

TEST(ComputeText, Concatenation) {
    const std::vector<std::string> in{"id|a|b|c", "x|a|b|c", "y|a"};
    RunCases({
        {"divider",
         {{kConcat, 0, {"2", "3", "4"}, {";"}}},
         1,
         in,
         {"id|a|b|c|Combined string", "x|a|b|c|a;b;c", "y|a|a"}},
        {"divider 0",
         {{kConcat, 0, {"2", "3", "4"}, {"0"}}},
         1,
         in,
         {"id|a|b|c|Combined string", "x|a|b|c|abc", "y|a|a"}},
        {"backslash 0",
         {{kConcat, 0, {"2", "3", "4"}, {"\\0"}}},
         1,
         in,
         {"id|a|b|c|Combined string", "x|a|b|c|a0b0c", "y|a|a"}},
        // The prefix goes in front of all that is built so far.
        {"prefix",
         {{kConcat, 0, {"2", "3", "4"}, {";", "<"}}},
         1,
         in,
         {"id|a|b|c|Combined string", "x|a|b|c|<<<a;b;c", "y|a|<a"}},
    });
}

TEST(ComputeText, WholeLineOperators) {
    RunCases({
        {"force columns",
         {{kForce, 0, {}, {"5", "NA"}}},
         1,
         {"a|b|c", "x|1|2|3|4|5|6"},
         {"a|b|c|NA|NA", "x|1|2|3|4|5|6"}},
        {"text to columns",
         {{kToColumns, 0, {"2"}, {";"}}},
         1,
         {"id|v|w", "x|1;2;3|y", "z||y", "q|1;;2;|y"},
         {"id|v|w", "x|1|2|3|y", "z|y", "q|1||2|y"}},
        {"text to columns, two cells", {{kToColumns, 0, {"2", "3", "2"}, {","}}}, 1, {"x|1,2|3,4|,"}, {"x|1|2|3|4|,"}},
        {"empty tab", {{kEmptyTab, 0, {}, {"0"}}}, 2, {"a||c", "||", "x|1|"}, {"a|0|c", "0|0|0", "x|1|0"}},
        {"replace string in line",
         {{kReplaceLine, 0, {}, {"na", "-"}}},
         1,
         {"NA|x|na", "Na|nan|", "\"na\"|\"nan\"|\"na"},
         {"-|x|-", "-|nan|", "-|\"nan\"|\"na"}},  // a cell R quoted is its word
        {"replace substring in line", {{kSubstLine, 0, {}, {"a", "Aa"}}}, 1, {"banana|x", "A"}, {"bAanAanAa|x", "Aa"}},
        // P3 the first line, P4 the number of lines after it.
        {"replace substring in lines 2 to 3",
         {{kSubstLine, 0, {}, {"x", "y", "2", "1"}}},
         1,
         {"x", "x", "x", "x"},
         {"x", "y", "y", "x"}},
        {"replace substring without Par1", {{kSubstLine, 0, {}, {"", "y"}}}, 1, {"x|a"}, {"x|a"}},
    });
}

TEST(ComputeText, SpotCoordinates) {
    RunCases({
        // P1 = 4 sub-grids per meta row.
        {"sub-grid to meta, appended",
         {{kToMeta, 0, {"2", "3", "4"}, {"4"}}},
         1,
         {"id|SG|C|R", "a|6|3|2", "b|4|1|1", "c|5|2.6|1"},
         {"id|SG|C|R|MetaColumn|MetaRow|Column|Row", "a|6|3|2|2|2|3|2", "b|4|1|1|4|1|1|1", "c|5|2.6|1|1|2|3|1"}},
        // Into fields 2 to 5: only those the line has.
        {"sub-grid to meta, into fields",
         {{kToMeta, 2, {"1", "2", "3"}, {"4"}}},
         1,
         {"SG|C|R|x|y", "6|3|2|x", "6|3"},
         {"SG|MetaColumn|MetaRow|Column|Row", "6|2|2|3", "6|2"}},
        // The largest integer sub-grid: (2147483646 mod 4) + 1 = 3, 2147483646 div 4 + 1
        // = 536870912. Beyond the integer range (or no finite number) the meta cells are NA.
        {"sub-grid to meta, range",
         {{kToMeta, 0, {"2", "3", "4"}, {"4"}}},
         1,
         {"id|SG|C|R", "a|2147483647|1|1", "b|1e400|1|1", "c|3e9|2|2", "d|-3e9|1|1", "e|-2147483648|1|1"},
         {"id|SG|C|R|MetaColumn|MetaRow|Column|Row", "a|2147483647|1|1|3|536870912|1|1", "b|1e400|1|1|NA|NA|1|1",
          "c|3e9|2|2|NA|NA|2|2", "d|-3e9|1|1|NA|NA|1|1", "e|-2147483648|1|1|0|-536870911|1|1"}},
        {"meta to sub-grid",
         {{kToSubgrid, 0, {"2", "3", "4", "5"}, {"4"}}},
         1,
         {"id|MC|MR|C|R", "a|2|2|7|9"},
         {"id|MC|MR|C|R|Subgrid|Row|Column", "a|2|2|7|9|6|7|9"}},
        // A sub-grid beyond the integer range (or no finite number) is NA,
        // as code 201's meta cells are: (2 - 1) * 4 + 2147483643 is the largest.
        {"meta to sub-grid, range",
         {{kToSubgrid, 0, {"2", "3", "4", "5"}, {"4"}}},
         1,
         {"id|MC|MR|C|R", "a|1e400|1|1|1", "b|-1e400|2|1|1", "c|2147483643|2|1|1", "d|2147483644|2|1|1",
          "e|1|1e400|1|1"},
         {"id|MC|MR|C|R|Subgrid|Row|Column", "a|1e400|1|1|1|NA|1|1", "b|-1e400|2|1|1|NA|1|1",
          "c|2147483643|2|1|1|2147483647|1|1", "d|2147483644|2|1|1|NA|1|1", "e|1|1e400|1|1|NA|1|1"}},
        // A coordinate that no cell gives (NA, text, empty, a field the line
        // lacks) is NA, never a made-up 0.
        {"sub-grid to meta, missing cells",
         {{kToMeta, 0, {"2", "3", "4"}, {"4"}}},
         1,
         {"id|SG|C|R", "a|NA|3|2", "b|6|NA|x", "c|6||", "d|6"},
         {"id|SG|C|R|MetaColumn|MetaRow|Column|Row", "a|NA|3|2|NA|NA|3|2", "b|6|NA|x|2|2|NA|NA", "c|6|||2|2|NA|NA",
          "d|6|2|2|NA|NA"}},
        {"meta to sub-grid, missing cells",
         {{kToSubgrid, 0, {"2", "3", "4", "5"}, {"4"}}},
         1,
         {"id|MC|MR|C|R", "a|NA|2|7|9", "b|2|2|NA|", "c|2|2"},
         {"id|MC|MR|C|R|Subgrid|Row|Column", "a|NA|2|7|9|NA|7|9", "b|2|2|NA||6|NA|NA", "c|2|2|6|NA|NA"}},
    });
}

// Code 201 with P1 rounding below 1 has no sub-grids per meta row: a bad
// parameter, reported; nothing is computed.
TEST(ComputeText, SubgridsPerMetaRowBelowOneIsABadParameter) {
    for (const char* p1 : {"0", "0.4", "-2", ""}) {
        RecordingHost Host;
        TStringList L{"id\tSG", "a\t6"};
        tComputeRunState State;
        State.HeaderLines = 1;
        const tFilter F = MakeFilter({{"Sum", 0, {"2"}}, {kToMeta, 0, {"2", "2", "2"}, {p1}}});
        EXPECT_EQ(Compute_Single_File(L, "t", F, State, Host).Code, tStatusCode::BadInput) << p1;
        EXPECT_EQ(L[1], "a\t6");
        ASSERT_EQ(Host.Failures.size(), 1u);
        EXPECT_NE(Host.Failures[0].find("P1, the number of sub-grids per meta row, must be 1 or more"),
                  std::string::npos);
        EXPECT_EQ(Host.Boxes.size(), 1u);
    }
}

// Forcing a line to more than 10,000 columns (a line's limit) is a bad
// parameter; 10,000 itself is not.
TEST(ComputeText, ForcedColumnNumberAboveTheLimitIsABadParameter) {
    for (const char* p1 : {"10001", "1e12"}) {
        RecordingHost Host;
        TStringList L{"id	SG", "a	6"};
        tComputeRunState State;
        const tFilter F = MakeFilter({{"Sum", 0, {"2"}}, {kForce, 0, {}, {p1, "NA"}}});
        EXPECT_EQ(Compute_Single_File(L, "t", F, State, Host).Code, tStatusCode::BadInput) << p1;
        EXPECT_EQ(L[1], "a\t6");
        ASSERT_EQ(Host.Failures.size(), 1u);
        EXPECT_NE(Host.Failures[0].find("P1, the number of columns, must be at most 10000"), std::string::npos);
    }
    const auto out = RunTable(MakeFilter({{kForce, 0, {}, {"10000", ""}}}), {"a", "x"});
    EXPECT_EQ(std::count(out[1].begin(), out[1].end(), '|'), 9999);
}

TEST(ComputeText, RowConsistencyCheckLogsDifferingLines) {
    RecordingHost Host;
    const tFilter F = MakeFilter({{"Add constant (Col1 + P1", 0, {"2"}, {"1"}}, {kCount, 0, {"2-4"}}});
    const auto out = RunTable(F, {"id|A|a|A", "k| A |a|A ", "m|A|B|A", "n|A|B"}, 1, &Host);
    EXPECT_EQ(out[2], "m|A|B|A|        NA");  // nothing written by the check; "A" + 1 is missing
    // Line 3 once for each of its three columns, line 4 for each of two; the
    // line as it was before its first operation line.
    const std::vector<std::string> logged(Host.Log.begin(), Host.Log.end() - 2);  // before the elapsed time
    EXPECT_EQ(logged, (std::vector<std::string>{T("3 - m|A|B|A"), T("3 - m|A|B|A"), T("3 - m|A|B|A"), T("4 - n|A|B"),
                                                T("4 - n|A|B")}));
    // Without a pattern nothing is checked.
    RecordingHost Quiet;
    RunTable(MakeFilter({{kCount, 0, {"2"}}}), {"id|A|B"}, 1, &Quiet);
    EXPECT_EQ(Quiet.Log.size(), 2u);
}

TEST(ComputeText, ReplacingSubstrings) {
    EXPECT_EQ(Compute_ReplaceSubstring("HeLLo", "l", "L"), "HeLLo");  // "L" holds "l": each once
    EXPECT_EQ(Compute_ReplaceSubstring("aaab", "ab", "b"), "b");
    EXPECT_EQ(Compute_ReplaceEach("aaab", "ab", "b"), "aab");
    // A repetition that grows without end ("ab" -> "bba" doubles the b's for
    // every a) falls back to one replacement of each occurrence.
    const std::string Long = std::string(40, 'a') + "b";
    EXPECT_EQ(Compute_ReplaceSubstring(Long, "ab", "bba"), std::string(39, 'a') + "bba");
}
