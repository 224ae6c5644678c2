// The arrangements of the batch pages: every edit and spin edit on the
// Column CPU, Build Matrix, Splice files, Generic functions, Data view and
// SimChip pages stands right after the text that names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/batch/BuildMatrixPage.h"
#include "root/Display.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Controls.h"

namespace {

using namespace lw;

struct tBox {
    const TControl* Control;
    std::string Label;  // the text right before it in its row; empty: none
};

// The edits and spin edits of an arrangement, each with the text before it.
void CollectBoxes(const TArrangeNode& node, std::vector<tBox>& out) {
    for (std::size_t i = 0; i < node.Items.size(); ++i) {
        const TArrangeNode& item = node.Items[i];
        if (item.Kind == TArrangeNode::Control &&
            (dynamic_cast<const TEdit*>(item.Ctl) || dynamic_cast<const TSpinEdit*>(item.Ctl))) {
            std::string label;
            if (node.Kind == TArrangeNode::Row && i > 0 && node.Items[i - 1].Kind == TArrangeNode::Text)
                label = node.Items[i - 1].Caption;
            out.push_back({item.Ctl, label});
        }
        CollectBoxes(item, out);
    }
}

const TArrangeNode* NodeOf(const TArrangeNode& node, const TControl& control) {
    if (node.Kind == TArrangeNode::Control && node.Ctl == &control) return &node;
    for (const TArrangeNode& item : node.Items)
        if (const TArrangeNode* found = NodeOf(item, control)) return found;
    return nullptr;
}

class BatchLayoutsTest : public lwtest::MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        ArrangeMainWindow(*form_);
    }
};

// The source preview of Build Matrix shows the page's cell colours: a column
// assigned in the target grid grey, a header marked "->" red.
TEST_F(BatchLayoutsTest, BuildMatrixSourcePreviewColoursReachTheGrid) {
    TBuildMatrixPage& p = *form_->BuildMatrixPage;
    p.SG11.SetColCount(5);
    p.SG11.SetRowCount(5);
    const TArrangeNode* node = NodeOf(*form_->TabSheet8.Arrangement, p.SG11);
    ASSERT_TRUE(node && node->Look);
    EXPECT_EQ(node->Look(3, 2).Background, 0x00FFFFFFu);
    p.SG11.Selection.Left = 3;
    p.SG11Click(nullptr);
    p.SG12.Selection.Left = 1;
    p.SG12Click(nullptr);
    EXPECT_EQ(node->Look(3, 2).Background, MatrixAssignedColor);
    EXPECT_EQ(node->Look(3, 0).Background, MatrixMarkedHeaderColor);
    EXPECT_TRUE(node->Look(3, 2).Set);
}

TEST_F(BatchLayoutsTest, EveryEditOfTheSixPagesHasItsLabel) {
    struct tPage {
        const char* Name;
        TTabSheet* Sheet;
        std::vector<std::string> Labels;  // in arrangement order
    };
    TForm1& f = *form_;
    std::vector<std::string> colcpu = {"Target column"};
    for (int i = 1; i <= 12; ++i) colcpu.push_back("Col" + std::to_string(i));
    for (int i = 1; i <= 6; ++i) colcpu.push_back("P" + std::to_string(i));
    std::vector<std::string> splice = {"R1", "R2", "R3"};
    for (int i = 1; i <= 12; ++i) splice.push_back("P" + std::to_string(i));
    std::vector<std::string> genfun = {"File1", "File2"};
    for (int i = 1; i <= 9; ++i) genfun.push_back("Par" + std::to_string(i));
    std::vector<std::string> dataview;
    for (int i = 1; i <= 6; ++i) dataview.push_back("Col " + std::to_string(i));
    dataview.push_back("Row");
    for (int i = 1; i <= 6; ++i) dataview.push_back("Param " + std::to_string(i));
    const tPage pages[] = {
        {"Column CPU", &f.TabSheet11, colcpu},
        {"Build Matrix", &f.TabSheet8, {"P1 (key columns)", "P2", "P3", "P4", "P5"}},
        {"Splice files", &f.SliceFiles, splice},
        {"Generic functions", &f.GenFun_TS, genfun},
        {"Data view", &f.DataView_TS, dataview},
        {"SimChip",
         &f.SimChip,
         {"Base Name", "Perm Source", "Replicates", "Lines", "Cycles", "Mean", "SDev", "RepSDev", "Ratio Threshold",
          "RepSDev Threshold"}},
    };
    for (const tPage& p : pages) {
        ASSERT_TRUE(p.Sheet->Arrangement) << p.Name;
        std::vector<tBox> boxes;
        CollectBoxes(*p.Sheet->Arrangement, boxes);
        std::vector<std::string> labels;
        for (const tBox& b : boxes) labels.push_back(b.Label);
        EXPECT_EQ(labels, p.Labels) << p.Name;
    }
    // No edit of these pages is left out of its page's arrangement.
    std::vector<const TComponent*> sheets;
    for (int i = 0; i < f.PageControl1.PageCount(); ++i) sheets.push_back(f.PageControl1.Pages(i));
    for (const auto& [container, controls] : PlaceUnarranged(f, sheets))
        for (const TControl* c : controls)
            for (const tPage& p : pages)
                EXPECT_FALSE(container == p.Sheet &&
                             (dynamic_cast<const TEdit*>(c) || dynamic_cast<const TSpinEdit*>(c)))
                    << p.Name << " leaves an edit unarranged";
}

}  // namespace
