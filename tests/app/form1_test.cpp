// The main window: pages and their numbers, command line, settings store,
// View menu, keys and dropped files.
#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "app/FilesPage.h"
#include "services/TiffDec.h"
#include "toolkit/Registry.h"

using namespace lw;

namespace {

class Form1Test : public lwtest::MainWindowTest {};

// The page table in tab order: caption, number, View item, registry value, key.
TEST_F(Form1Test, EighteenPagesInTabOrderWithTheirNumbers) {
    TForm1 f(nullptr);
    const auto& pages = f.PageTable();
    ASSERT_EQ(pages.size(), 18u);
    const char* captions[] = {"Files",       "Merge tables", "Rearrange columns", "Row filter",        "Column Filter",
                              "Compute",     "Build Matrix", "Splice files",      "Column CPU",        "Preview",
                              "Data view",   "Script",       "Log",               "Server",            "SimChip",
                              "Edit_Old",    "Generic Functions", "Edit"};
    const int numbers[] = {1, 2, 3, 4, 6, 7, 8, 15, 11, 12, 13, 9, 5, 10, 0, 14, 0, 16};
    int withItem = 0;
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(pages[i].Sheet->Caption, captions[i]);
        EXPECT_EQ(pages[i].Number, numbers[i]) << captions[i];
        EXPECT_EQ(f.PageControl1.Pages(static_cast<int>(i)), pages[i].Sheet);
        EXPECT_TRUE(pages[i].Sheet->TabVisible);
        if (pages[i].ViewItem) ++withItem;
    }
    EXPECT_EQ(withItem, 15);
    EXPECT_EQ(f.TheTabSheet, 0);
    EXPECT_EQ(f.Caption, "Brindlecore - Ledgerwick");
    EXPECT_EQ(f.PageControl1.ActivePage(), &f.TabSheet1);
}

}  // namespace
