// Expanding multi-argument cells, and the list items without an operation.
#include <gtest/gtest.h>

#include <string>

#include "engines/batch/GenericFunctions.h"
#include "tests/table/RecordingHost.h"
#include "tests/support/TempDir.h"

namespace {

using namespace lw;

TEST(GenericFunctions, ExpandMultiArgumentCells) {
    lwtest::TempDir dir;
    lwtest::RecordingHost host;
    const std::string f = dir / "m.txt";
    lwtest::TempDir::Write(f, "ID\tList\tX\r\nid\ta;b;c\tx\r\nsolo\tq\ty\r\n\r\nshort\r\nempty\t\tz\r\n\"q\tr\"\t\"s;t\"\tu\r\n");
    ASSERT_TRUE(GenFun_ExpandMultiArgumentCells({f}, 2, ";", host));
    // TABs inside double quotes do not split; the header is copied; empty,
    // short and empty-cell lines are dropped.
    EXPECT_EQ(lwtest::TempDir::Read(f + "_gf"),
              "ID\tList\tX\r\na\tid\tx\r\nb\tid\tx\r\nc\tid\tx\r\nq\tsolo\ty\r\n\"s;t\"\t\"q\tr\"\tu\r\n");

    const std::string one = dir / "one.txt";
    lwtest::TempDir::Write(one, "H\r\nu,v\r\n");
    ASSERT_TRUE(GenFun_ExpandMultiArgumentCells({one}, 1, ",;", host));  // the first character divides
    EXPECT_EQ(lwtest::TempDir::Read(one + "_gf"), "H\r\nu\t\r\nv\t\r\n");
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
