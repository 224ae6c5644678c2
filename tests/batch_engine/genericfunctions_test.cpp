// Expanding multi-argument cells, and the list items without an operation.
#include <gtest/gtest.h>

#include <string>

#include "engines/batch/GenericFunctions.h"
#include "tests/support/TempDir.h"
#include "tests/table/RecordingHost.h"

namespace {

using namespace lw;

TEST(GenericFunctions, ExpandMultiArgumentCells) {
    lwtest::TempDir dir;
    lwtest::RecordingHost host;
    const std::string f = dir / "m.txt";
    lwtest::TempDir::Write(
        f, "ID\tList\tX\r\nid\ta;b;c\tx\r\nsolo\tq\ty\r\n\r\nshort\r\nempty\t\tz\r\n\"q\tr\"\t\"s;t\"\tu\r\n");
    ASSERT_TRUE(GenFun_ExpandMultiArgumentCells({f}, 2, ";", host));
    // TABs inside double quotes do not split; the heading moves with its
    // columns, so that "List" stands over the parts (issue 57); empty, short
    // and empty-cell lines are dropped.
    EXPECT_EQ(lwtest::TempDir::Read(f + "_gf"),
              "List\tID\tX\r\na\tid\tx\r\nb\tid\tx\r\nc\tid\tx\r\nq\tsolo\ty\r\n\"s;t\"\t\"q\tr\"\tu\r\n");

    const std::string one = dir / "one.txt";
    lwtest::TempDir::Write(one, "H\r\nu,v\r\n");
    ASSERT_TRUE(GenFun_ExpandMultiArgumentCells({one}, 1, ",;", host));  // the first character divides
    EXPECT_EQ(lwtest::TempDir::Read(one + "_gf"), "H\r\nu\t\r\nv\t\r\n");
}

// Column 2 of the reference replaces column 3 of each file, line by line; a
// file of another line count is said and keeps its extra lines; a short line
// keeps its fields; quotes protect TABs; the source stays.
TEST(GenericFunctions, ExchangeColumn) {
    lwtest::TempDir dir;
    lwtest::RecordingHost host;
    const std::string ref = dir / "ref.txt";
    lwtest::TempDir::Write(ref, "ID\tNew\r\nr1\tA\r\nr2\r\nr3\t\"C\tc\"\r\n");
    const std::string same = dir / "same.txt";
    lwtest::TempDir::Write(same, "id\tx\told\ty\r\n1\t2\t3\t4\r\n5\t6\t7\r\n8\t9\t10\t11\r\n");
    const std::string longer = dir / "long.txt";
    lwtest::TempDir::Write(longer, "h1\th2\th3\r\na\tb\r\nc\td\te\r\nf\tg\th\r\ni\tj\tk\r\n");
    ASSERT_TRUE(GenFun_ExchangeColumn(ref, 2, {same, longer}, 3, host));
    EXPECT_EQ(lwtest::TempDir::Read(same + "_GFUN"), "id\tx\tNew\ty\r\n1\t2\tA\t4\r\n5\t6\t\r\n8\t9\t\"C\tc\"\t11\r\n");
    EXPECT_EQ(lwtest::TempDir::Read(longer + "_GFUN"),
              "h1\th2\tNew\r\na\tb\r\nc\td\t\r\nf\tg\t\"C\tc\"\r\ni\tj\tk\r\n");
    EXPECT_EQ(host.Log, (std::vector<std::string>{"Differing row number in file " + longer}));
    EXPECT_EQ(lwtest::TempDir::Read(same).substr(0, 8), "id\tx\told");

    EXPECT_EQ(GenFun_ExchangeColumn("", 1, {same}, 1, host).Code, tStatusCode::BadInput);
    EXPECT_EQ(GenFun_ExchangeColumn(ref, 0, {same}, 1, host).Code, tStatusCode::BadInput);
    EXPECT_EQ(GenFun_ExchangeColumn(ref, 1, {same}, 0, host).Code, tStatusCode::BadInput);
    EXPECT_EQ(GenFun_ExchangeColumn(dir / "none.txt", 1, {same}, 1, host).Code, tStatusCode::ReadError);
}

TEST(GenericFunctions, BadParametersAndMissingOperations) {
    lwtest::TempDir dir;
    lwtest::RecordingHost host;
    const std::string f = dir / "m.txt";
    lwtest::TempDir::Write(f, "H\r\na;b\r\n");
    EXPECT_EQ(GenFun_ExpandMultiArgumentCells({f}, 1, "", host).Code, tStatusCode::BadInput);
    EXPECT_EQ(GenFun_ExpandMultiArgumentCells({f}, 0, ";", host).Code, tStatusCode::BadInput);
    EXPECT_FALSE(FileExists(f + "_gf"));
    EXPECT_EQ(GenFun_ExpandMultiArgumentCells({dir / "none.txt"}, 1, ";", host).Code, tStatusCode::ReadError);
    const tStatus s = GenFun_NotAvailable("Set cell");
    EXPECT_EQ(s.Code, tStatusCode::NotAvailable);
    EXPECT_NE(s.Text.find("Set cell"), std::string::npos);
}

}  // namespace
