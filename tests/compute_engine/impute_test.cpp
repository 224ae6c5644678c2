// Whole-table imputation: the four methods on small tables, the cells that
// must not change, and the run's dispatch to the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "ComputeTestSupport.h"
#include "engines/compute/ComputeRun.h"
#include "engines/compute/Impute.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"

using namespace lw;
using namespace lwtest;

namespace {

std::vector<std::string> Impute(int Code, const std::vector<std::string>& Rows, std::string P1 = "0",
                                std::string First = "1", RecordingHost* Host = nullptr) {
    TStringList L;
    for (const std::string& r : Rows) L.Add(T(r));
    RecordingHost Own;
    EXPECT_TRUE(Compute_Impute(L, Code, 1, P1, First, Host ? *Host : Own).Ok());
    std::vector<std::string> Out;
    for (const std::string& l : L) Out.push_back(Bars(l));
    return Out;
}

}  // namespace

TEST(Impute, MethodsOnSmallTables) {
    struct Case {
        int Code;
        std::vector<std::string> In;
        std::string P1;
        std::vector<std::string> Out;
    };
    const Case Cases[] = {
        {301, {"h|h|h", "1|NA|3"}, "0", {"h|h|h", "1|0|3"}},
        {301, {"h|h|h", "1|2|3", "1|2"}, "9", {"h|h|h", "1|2|3", "1|2|9"}},  // a short line
        {302, {"h|h|h", "1||3", "2|4|6"}, "0", {"h|h|h", "1|2|3", "2|4|6"}},
        {302, {"h|h|h", "1|2|x"}, "0", {"h|h|h", "1|2|1.500"}},
        {302, {"h|h|h", "||"}, "0", {"h|h|h", "0|0|0"}},  // nothing present: 0
        // -9191919 marks a missing cell: in a flagged row it is filled, in a
        // complete row it is no value for a distance or a neighbours' mean.
        {302, {"h|h|h", "-9191919|NA|1"}, "0", {"h|h|h", "1|1|1"}},
        {302, {"h|h|h", "-9191919|2|1"}, "0", {"h|h|h", "-9191919|2|1"}},
        // Neighbours of (1,3,NA): (1,2,6) at 1 and (2,2,marker) at 1.41; of
        // (2,marker,NA): (1,2,6) at 1 only (the other is at 0).
        {303,
         {"h|h|h", "1|2|6", "2|2|-9191919", "1|3|NA", "2|-9191919|NA"},
         "0",
         {"h|h|h", "1|2|6", "2|2|-9191919", "1|3|6", "2|2|6"}},
        // Decimal commas are numbers; present values keep their text.
        {302, {"h|h|h|h", "1,5|NA|2,5|0.123456"}, "0", {"h|h|h|h", "1,5|1.374|2,5|0.123456"}},
        // Most similar rows, P1 of them (10 for 0), against impute 1.72:
        // X <- rbind(c(1,2,3), c(2,3,7), c(10,20,30), c(4,1,11), c(1.2,2.1,NA))
        // impute.knn(X, k=2)$data[5,3] = 5; k=3: 7; k=4 (all complete rows): 12.75
        {303,
         {"h|h|h", "1|2|3", "2|3|7", "10|20|30", "4|1|11", "1.2|2.1|NA"},
         "2",
         {"h|h|h", "1|2|3", "2|3|7", "10|20|30", "4|1|11", "1.2|2.1|5"}},
        {303,
         {"h|h|h", "1|2|3", "2|3|7", "10|20|30", "4|1|11", "1.2|2.1|NA"},
         "3",
         {"h|h|h", "1|2|3", "2|3|7", "10|20|30", "4|1|11", "1.2|2.1|7"}},
        {303,
         {"h|h|h", "1|2|3", "2|3|7", "10|20|30", "4|1|11", "1.2|2.1|NA"},
         "0",
         {"h|h|h", "1|2|3", "2|3|7", "10|20|30", "4|1|11", "1.2|2.1|12.750"}},
        // A row sharing no column with any complete row has no neighbour.
        {303, {"h|h|h", "1|2|3", "x|x|x"}, "0", {"h|h|h", "1|2|3", "0|0|0"}},
        {304, {"h|h|h", "5|NA|NA"}, "0", {"h|h|h", "5|5|5"}},
        {304, {"h|h", "x|y"}, "0", {"h|h", "0|0"}},
    };
    for (const Case& c : Cases) EXPECT_EQ(Impute(c.Code, c.In, c.P1), c.Out) << c.Code << " " << c.In.back();
}

TEST(Impute, FieldsBeforeTheValueBlockKeepTheirTextAndTheLogCounts) {
    RecordingHost Host;
    EXPECT_EQ(Impute(302, {"id|a|b", "g1|1.0|NA", "g,2|2.54321|2", "g3|7"}, "0", "2", &Host),
              (std::vector<std::string>{"id|a|b", "g1|1.0|1", "g,2|2.54321|2", "g3|7|7"}));
    // The elapsed time in whole seconds, whatever the machine took.
    ASSERT_EQ(Host.Log.size(), 5u);
    EXPECT_TRUE(std::regex_match(Host.Log[3], std::regex(" *[0-9]+s elapsed time\\."))) << Host.Log[3];
    Host.Log[3] = "elapsed";
    EXPECT_EQ(Host.Log,
              (std::vector<std::string>{"     3 lines scanned.", "     2 lines containing missing values processed.",
                                        "     2 missing values imputed.", "elapsed", ""}));
    TStringList L;
    L.Add("a");
    EXPECT_EQ(Compute_Impute(L, 301, 1, "0", "0", Host).Code, tStatusCode::BadInput);
}

TEST(Impute, TheRunHandsLineOneToTheEngine) {
    TempFolder Dir;
    const std::string File = Dir.File("t.txt");
    TempFolder::Write(File, "id\ta\tb\nx\t1\t\n");
    tFilter F = MakeFilter({{"Impute row average", 0, {"2"}}});
    TStringList Variable;
    tComputeRunState State;
    State.HeaderLines = 1;
    RecordingHost Host;
    EXPECT_TRUE(Compute_RunFiles({File}, F, {}, Variable, State, Host).Status.Ok());
    EXPECT_EQ(TempFolder::Read(File + "_cpu"), "id\ta\tb\r\nx\t1\t1\r\n");
}

TEST(Impute, TheRunHasEveryWholeFileEngine) {
    // Line 1 of each group operator and of tagged text reaches its engine.
    TempFolder Dir;
    const std::string File = Dir.File("g.txt");
    TempFolder::Write(File, "id\ta\tb\tc\td\nx\t1\t2\t5\t7\n");
    struct Case {
        OpDef Op;
        std::string Heading;  // the start of the result's line 1
    };
    const Case Cases[] = {
        {{"Single factor ANOVA (double click for setup)", 0, {"2,3", "4,5"}, {"2", "Distribution"}}, "id\tG1_Mean"},
        {{"Multiclass t-Test (double click for setup)", 0, {"2-3", "4-5"}, {"2", "Distribution"}}, "id\tG1_Mean"},
        {{"SAM", 0, {"2,3", "4,5"}}, "id\ta\tb"},
        {{"Tagged text to columns (Col1,P1,P2,P3)", 0, {"2"}, {"#", "|"}},
         "id\tb\tc\td\r\n"},  // "1" holds no pair: no key column
    };
    for (const Case& c : Cases) {
        tFilter F = MakeFilter({c.Op});
        TStringList Variable;
        tComputeRunState State;
        State.HeaderLines = 1;
        RecordingHost Host;
        EXPECT_TRUE(Compute_RunFiles({File}, F, {}, Variable, State, Host).Status.Ok()) << c.Op.Operator;
        EXPECT_EQ(TempFolder::Read(File + "_cpu").rfind(c.Heading, 0), 0u) << c.Op.Operator;
    }
}

// The Khan table of R's impute package (tests/data/make-khan.R): free-text
// descriptions with a quote that pairs with none stay one field, so every
// line keeps its 2 + 63 fields, the present values their text, and each
// missing cell is the mean of the nearest complete rows as computed in R.
TEST(Impute, MostSimilarOnTheKhanTable) {
    const std::vector<std::string> In = DataLines("khan_excerpt.txt");
    const std::vector<std::string> Ref = DataLines("khan_impute_reference.txt");
    TStringList L;
    for (const std::string& l : In) L.Add(l);
    RecordingHost Host;
    ASSERT_TRUE(Compute_Impute(L, 303, 2, "0", "3", Host).Ok());
    ASSERT_EQ(L.Count(), isize(In));
    std::size_t next = 0;  // the reference line of the next row with missing values
    for (int i = 2; i < L.Count(); ++i) {
        const auto Was = Tabs(In[ix(i)]);
        const auto Now = Tabs(L[i]);
        ASSERT_EQ(Now.size(), 65u) << Was[0];
        if (In[ix(i)].find("\tNA") == std::string::npos) {
            EXPECT_EQ(L[i], In[ix(i)]);  // a complete row is written as it was
            continue;
        }
        ASSERT_LT(next, Ref.size());
        const auto R = Tabs(Ref[next++]);
        ASSERT_EQ(R.size(), 64u);
        EXPECT_EQ(R[0], Was[0]);
        EXPECT_EQ(Now[0], Was[0]);
        EXPECT_EQ(Now[1], Was[1]);
        for (std::size_t v = 2; v < 65; ++v) {
            if (Was[v] != "NA") {
                EXPECT_EQ(Now[v], Was[v]) << Was[0] << " column " << v + 1;
            } else {
                EXPECT_NEAR(std::stod(Now[v]), std::stod(R[v - 1]), 6e-4) << Was[0] << " column " << v + 1;
            }
        }
    }
    EXPECT_EQ(next, Ref.size());
    EXPECT_EQ(Host.Log.at(1), "     6 lines containing missing values processed.");
}

// The run says once for the file how many of its lines had a quote that
// pairs with none (8 lines of the Khan excerpt: awk -F'"' 'NF%2==0').
TEST(Impute, TheRunSaysOnceHowManyLinesHadAnUnpairedQuote) {
    TempFolder Dir;
    const std::string File = Dir.File("khan.txt");
    std::string Text;
    for (const std::string& l : DataLines("khan_excerpt.txt")) Text += l + "\n";
    TempFolder::Write(File, Text);
    tFilter F = MakeFilter({{"Most similar, P1=# of similar", 0, {"3"}}});
    TStringList Variable;
    tComputeRunState State;
    State.HeaderLines = 2;
    RecordingHost Host;
    ASSERT_TRUE(Compute_RunFiles({File}, F, {}, Variable, State, Host).Status.Ok());
    const std::string Said =
        "File \"" + File + "\": 8 lines have a double quote that pairs with none; it was read as an ordinary character";
    EXPECT_EQ(std::count(Host.Log.begin(), Host.Log.end(), Said), 1);
    EXPECT_FALSE(TempFolder::Read(File + "_cpu").empty());
}
