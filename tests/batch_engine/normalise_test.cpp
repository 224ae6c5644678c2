// The two-channel normalisation of tables: result columns, blocks per pin,
// the spots left out of the factors and the feature keys.
#include "engines/batch/Normalise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engines/batch/ColCPU.h"
#include "tests/support/TempDir.h"
#include "tests/table/RecordingHost.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {
namespace {

// Columns: id, desc, flag, ch1, ch2.
TStringList Table(const std::vector<std::string>& Data) {
    TStringList t;
    t.Add("id\tdesc\tflag\tR\tG");
    for (const std::string& l : Data) t.Add(l);
    return t;
}

tNormaliseCall Call(const std::string& Method = "LL-M", const std::string& Filter = "") {
    tNormaliseCall c;
    c.FirstColumn = 3;
    c.SecondColumn = 4;
    c.FlagColumn = 2;
    c.FeatureColumn = 1;
    c.Window = 200;
    c.Method = Method;
    c.FeatureFilter = Filter;
    return c;
}

// Titles of the four columns; the log ratio is a true log2 ratio; the second
// channel is the value as read; the factors come only from usable spots
// (flag "p"/"P", no key in the description; keys match in any case).
TEST(Normalise, ResultColumnsAndExcludedSpots) {
    TStringList t = Table({"a\tspot\tP\t200\t100", "b\tspot\tp\t400\t200", "c\tControl-cy3\tP\t50\t100",
                           "d\tspot\tA\t10\t100", "e\tspot\t\t30\t100"});
    tNormaliseCall c = Call("LL-M", "Cont cy5");
    lwtest::RecordingHost host;
    ASSERT_TRUE(Normalise(t, c, host));
    EXPECT_EQ(t[0], "id\tdesc\tflag\tR\tG\tR_NormC1\tG_NormC2\tR/G_NormRatio\tR/G_NormLogRatio");
    // The usable spots a and b have ratio 2: every first channel is halved.
    EXPECT_EQ(t[1], "a\tspot\tP\t200\t100\t100.000\t100.000\t1.000\t0.000");
    EXPECT_EQ(t[3], "c\tControl-cy3\tP\t50\t100\t25.000\t100.000\t0.250\t-2.000");
    EXPECT_EQ(t[5], "e\tspot\t\t30\t100\t15.000\t100.000\t0.150\t-2.737");  // log2(0.15)
    ASSERT_FALSE(host.Log.empty());
    EXPECT_EQ(host.Log.back(),
              "     Spot number=6 Good=3 (50.0%), Total filtered=3 (50.0%), Flagged=2 (33.3%), Feature-ID=1 (16.7%)");
}

// The log ratio is log2 of the normalised ratio (R: log2(8) = 3), not
// ln(ratio) x ln 2 (1.441), which is no logarithm to any base.
TEST(Normalise, LogRatioIsLog2OfTheRatio) {
    TStringList t = Table({"a\tspot\tP\t200\t100", "b\tspot\tp\t400\t200", "x\tspot\t\t1600\t100"});
    tNormaliseCall c = Call("LL-M", "Cont cy5");
    lwtest::RecordingHost host;
    ASSERT_TRUE(Normalise(t, c, host));
    EXPECT_EQ(t[3], "x\tspot\t\t1600\t100\t800.000\t100.000\t8.000\t3.000");
    EXPECT_EQ(t[1], "a\tspot\tP\t200\t100\t100.000\t100.000\t1.000\t0.000");
}

// A table as R's write.table writes it by default (quoted text, NA), from
// tests/data/make-r-quoted-flags.R: the quoted flag "p" is the flag p, a
// missing channel is missing in every result it enters.
//   usable <- tolower(d$flag) == "p" & !grepl("cont", tolower(d$desc)) & complete.cases(d$R, d$G)
//   sum(tolower(d$flag) != "p") 2; sum(usable) 3, their R / G all 2
//   n1 <- ifelse(complete.cases(d$R, d$G), round(d$R / 2), NA); ratio <- n1 / d$G; log2(ratio)
TEST(Normalise, RWrittenTableWithQuotedFlagsAndMissingChannels) {
    TStringList t;
    ASSERT_TRUE(t.LoadFromFile(std::string(LW_SOURCE_DIR) + "/tests/data/r_two_channel.txt"));
    tNormaliseCall c = Call("LL-M", "cont");
    lwtest::RecordingHost host;
    ASSERT_TRUE(Normalise(t, c, host));
    const char* const want[] = {
        "\"s01\"\t\"spot\"\t\"p\"\t200\t100\t100.000\t100.000\t1.000\t0.000",
        "\"s02\"\t\"spot\"\t\"P\"\t400\t200\t200.000\t200.000\t1.000\t0.000",
        "\"s03\"\t\"Control-cy3\"\t\"p\"\t50\t100\t25.000\t100.000\t0.250\t-2.000",
        "\"s04\"\t\"spot\"\t\"A\"\t10\t100\t5.000\t100.000\t0.050\t-4.322",
        "\"s05\"\t\"spot\"\t\"p\"\tNA\t436.6\tNA\t436.600\tNA\tNA",
        "\"s06\"\t\"spot\"\t\"p\"\t80\tNA\tNA\tNA\tNA\tNA",
        "\"s07\"\t\"spot\"\t\"\"\t30\t100\t15.000\t100.000\t0.150\t-2.737",
        "\"s08\"\t\"spot\"\t\"p\"\t120\t60\t60.000\t60.000\t1.000\t0.000",
    };
    ASSERT_EQ(t.Count(), 9);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t[i + 1], want[i]) << i;
    ASSERT_FALSE(host.Log.empty());
    EXPECT_EQ(host.Log.back(),
              "     Spot number=9 Good=6 (66.7%), Total filtered=3 (33.3%), Flagged=2 (22.2%), Feature-ID=1 (11.1%)");
}

TEST(Normalise, ColumnChoiceAndMethodText) {
    const std::pair<const char*, const char*> cases[] = {
        {"cl,cr", "id\tdesc\tflag\tR\tG\tR_NormC1\tR/G_NormLogRatio"},
        {"x", "id\tdesc\tflag\tR\tG"},
        {"0", "id\tdesc\tflag\tR\tG\tR_NormC1\tG_NormC2\tR/G_NormRatio\tR/G_NormLogRatio"},
    };
    for (const auto& [codes, title] : cases) {
        TStringList t = Table({"a\ts\tp\t20\t10"});
        tNormaliseCall c = Call("ll-l");  // not a method: channel 1 stays as it is
        c.ResultColumns = codes;
        lwtest::RecordingHost host;
        ASSERT_TRUE(Normalise(t, c, host));
        EXPECT_EQ(t[0], title);
        if (std::string(codes) == "cl,cr") {
            EXPECT_EQ(t[1], "a\ts\tp\t20\t10\t20.000\t1.000");
        }
    }
}

// Pins: the last block runs to the end of the table, so every data line gets
// its result cells; an empty line gets none and shifts nothing; lines are
// cut or padded to the title's fields.
TEST(Normalise, BlocksEmptyAndUnevenLines) {
    std::vector<std::string> data;
    for (int i = 1; i <= 10; ++i)
        data.push_back("s" + std::to_string(i) + "\tx\tp\t" + std::to_string(20 * i) + "\t" + std::to_string(10 * i));
    data[4] = "";                         // line 6 of the table
    data[2] = "s3\tx\tp\t60\t30\textra";  // longer than the title line
    data[7] = "s8\tx";                    // shorter: channels read as 0
    TStringList t = Table(data);
    tNormaliseCall c = Call("LL-M");
    c.Pins = 3;
    c.ResultColumns = "cr";
    lwtest::RecordingHost host;
    ASSERT_TRUE(Normalise(t, c, host));
    EXPECT_EQ(t[5], "");
    EXPECT_EQ(t[3], "s3\tx\tp\t60\t30\t30.000");
    EXPECT_EQ(t[8], "s8\tx\t\t\t\t0.000");
    EXPECT_EQ(t[10], "s10\tx\tp\t200\t100\t100.000");  // the tenth data line
    EXPECT_EQ(c.Window, 200);
}

TEST(Normalise, FeatureKeys) {
    tFeatureKeys k;
    FeatureKeys_Parse("cont  cy3", k);
    EXPECT_TRUE(FeatureKeys_Contain(k, "CONTROL"));
    EXPECT_FALSE(FeatureKeys_Contain(k, "cy3"));  // the empty second key ends the keys
    FeatureKeys_Parse(" cont", k);
    EXPECT_FALSE(FeatureKeys_Contain(k, "cont"));
    FeatureKeys_Parse("\"h2o empty\" Cy5", k);
    EXPECT_TRUE(FeatureKeys_Contain(k, "x cy5"));

    lwtest::TempDir dir("lw-keys");
    lwtest::TempDir::Write(dir / "keys.txt", "Empty\r\nh2o\r\n");
    ASSERT_TRUE(FeatureKeys_LoadFile("file=" + dir / "keys.txt", k));
    EXPECT_TRUE(FeatureKeys_Contain(k, "empty well"));
    EXPECT_EQ(FeatureKeys_LoadFile("file=" + dir / "none.txt", k), tStatusCode::ReadError);
}

// Through the Column CPU run: an unreadable key file fails the run, writes
// no result for the file and is reported.
TEST(Normalise, ColumnCPURunAndUnreadableKeyFile) {
    for (const bool keysExist : {true, false}) {
        lwtest::TempDir dir("lw-norm");
        if (keysExist) lwtest::TempDir::Write(dir / "keys.txt", "cont\n");
        const std::string src = dir / "chip.txt";
        lwtest::TempDir::Write(src, "id\tdesc\tflag\tR\tG\na\tx\tp\t40\t10\nb\tcont\tp\t5\t10\n");
        tFilter f;
        f.FilterNumber = 1;
        tFilterLine& l = f.Line[1];
        l.Operator = "Normalisation";
        l.Col1 = "4";
        l.Col2 = "5";
        l.Col3 = "3";
        l.Col4 = "2";
        l.Par1 = "LL-M";
        l.Par2 = "200";
        l.Par6 = "file=" + dir / "keys.txt";
        tColCPURunSetup setup;
        setup.Files = {src};
        TStringList var;
        tmySingleArray sd;
        int lines = 0;
        lwtest::RecordingHost host;
        const tStatus s = ColCPU_Run(f, setup, var, sd, lines, host);
        if (keysExist) {
            ASSERT_TRUE(s);
            EXPECT_EQ(lwtest::TempDir::Read(src + "_ccp"),
                      "id\tdesc\tflag\tR\tG\tR_NormC1\tG_NormC2\tR/G_NormRatio\tR/G_NormLogRatio\r\n"
                      "a\tx\tp\t40\t10\t10.000\t10.000\t1.000\t0.000\r\n"
                      "b\tcont\tp\t5\t10\t1.000\t10.000\t0.100\t-3.322\r\n");
            EXPECT_EQ(host.Log[4], "Brindlecore/Ledgerwick Normalisation");
        } else {
            EXPECT_EQ(s, tStatusCode::ReadError);
            EXPECT_FALSE(FileExists(src + "_ccp"));
            EXPECT_EQ(host.Failures.size(), 1u);
        }
    }
}

}  // namespace
}  // namespace lw
