// Tests of the preview grids: the head of a table file shown in a grid.
#include "pages/app/PreviewGrid.h"

#include <gtest/gtest.h>
#include <initializer_list>

#include <string>

#include "MainWindowFixture.h"

namespace lw {
namespace {

// A cell the grid should show: column, row and text.
struct tCell {
    int Col, Row;
    std::string Text;
};

// Each cell's text, the cell named where it differs.
void ExpectCells(const TStringGrid& Grid, std::initializer_list<tCell> Cells) {
    for (const tCell& C : Cells) EXPECT_EQ(Grid.Cells(C.Col, C.Row), C.Text) << "cell " << C.Col << "," << C.Row;
}

class PreviewGridTest : public lwtest::MainWindowTest {
protected:
    std::string Write(const std::string& Name, const std::string& Bytes) {
        WriteText(WorkFile(Name), Bytes);
        return WorkFile(Name);
    }
};

TEST_F(PreviewGridTest, HeadOfAFileInAGrid) {
    TStringGrid Grid;
    std::string Long;
    for (int I = 1; I <= 2000; ++I) Long += "r" + std::to_string(I) + "\tx\r\n";
    ASSERT_TRUE(PreviewFileInGrid(Write("long.txt", Long), Grid));
    EXPECT_EQ(Grid.RowCount(), 1002);
    EXPECT_EQ(Grid.ColCount(), 3);
    ExpectCells(Grid, {{1, 1001, "r1001"}, {0, 1001, "1001"}, {2, 1, "x"}, {1, 0, "1"}, {2, 0, "2"}});
    EXPECT_EQ(Grid.FixedRows, 1);
    EXPECT_EQ(Grid.FixedCols, 1);

    // Quotes do not protect TABs here; an empty line still fills column 1; the
    // last line without a line end is shown; rows of the earlier file go.
    ASSERT_TRUE(PreviewFileInGrid(Write("short.txt", "a\t\"b\tc\"\n\nlast\t\tz"), Grid));
    EXPECT_EQ(Grid.RowCount(), 4);
    EXPECT_EQ(Grid.ColCount(), 4);
    ExpectCells(Grid, {{2, 1, "\"b"}, {3, 1, "c\""}, {1, 2, ""}, {2, 2, ""}, {0, 2, "2"}, {3, 3, "z"}});

    // A missing file leaves the grid as it was.
    EXPECT_FALSE(PreviewFileInGrid(WorkFile("missing"), Grid));
    EXPECT_FALSE(PreviewFileInGrid("", Grid));
    EXPECT_EQ(Grid.RowCount(), 4);
    EXPECT_EQ(Grid.Cells(3, 3), "z");

    // Only the first 512,000 bytes are read: the line cut there is shown as it is.
    std::string Wide(511998, 'w');
    Wide += "\nsecond line\n";
    ASSERT_TRUE(PreviewFileInGrid(Write("wide.txt", Wide), Grid));
    EXPECT_EQ(Grid.RowCount(), 3);
    EXPECT_EQ(Grid.Cells(1, 2), "s");
}

// Lines that end in CR alone are lines too; a wide file shown before leaves
// nothing in the rows of the next one.
TEST_F(PreviewGridTest, CROnlyLinesAndAWideFileBefore) {
    TStringGrid Grid;
    std::string Wide;
    for (int L = 0; L < 3; ++L) {
        for (int C = 0; C < 5000; ++C) Wide += (C ? "\t" : "") + std::to_string(C);
        Wide += "\n";
    }
    ASSERT_TRUE(PreviewFileInGrid(Write("wide.txt", Wide), Grid));
    EXPECT_EQ(Grid.ColCount(), 5001);
    ASSERT_TRUE(PreviewFileInGrid(Write("cr.txt", "a\tb\rc\td\r\ne\r"), Grid));
    EXPECT_EQ(Grid.RowCount(), 4);
    EXPECT_EQ(Grid.ColCount(), 3);
    ExpectCells(Grid, {{1, 1, "a"}, {2, 2, "d"}, {1, 3, "e"}, {3, 1, ""}});
}

}  // namespace
}  // namespace lw
