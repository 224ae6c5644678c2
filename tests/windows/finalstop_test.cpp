// Once a close or a signal asked the runs to stop, no box, question, input
// box, file dialog or modal form waits for a person: each takes its stopping
// answer at once, and its text goes to the log. An Esc leaves them asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/AbortFlag.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"

using namespace lw;

namespace {

struct FinalStopTest : ::testing::Test {
    std::vector<std::string> logged;
    void SetUp() override {
        Application.ResetForTest();
        ResetAbortForTest();
        ClearShownBoxes();
        SetBoxEcho(false);
        SetUnaskedBoxLog([this](const std::string& l) { logged.push_back(l); });
    }
    void TearDown() override {
        SetUnaskedBoxLog(nullptr);
        SetAnswerer(nullptr);
        SetBoxEcho(true);
        ResetAbortForTest();
        Application.ResetForTest();
    }
};

TEST_F(FinalStopTest, EveryKindOfBoxTakesItsStoppingAnswerUnasked) {
    int asked = 0;
    SetAnswerer([&](const TBoxRequest&) -> std::optional<TBoxAnswer> {
        ++asked;
        return TBoxAnswer::Button(mrYes);
    });
    const tRunStart run("Merge tables");
    RequestFinalAbort();
    EXPECT_EQ(MessageBox("Done.", "Ledgerwick", MB_OK), IDOK);
    EXPECT_EQ(MessageBox("Continue anyway ?", "Ledgerwick", MB_YESNO | MB_ICONWARNING), IDNO);
    EXPECT_EQ(MessageBox("Replace ?", "Ledgerwick", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageDlg("Resume script ?", mtConfirmation, mbYesNo, 0), mrNo);
    EXPECT_EQ(MessageDlg("Save ?", mtConfirmation, mbYesNoCancel, 0), mrCancel);
    std::string value = "typed";
    EXPECT_FALSE(InputQuery("Rename", "New name", value));
    EXPECT_EQ(value, "typed");
    TOpenDialog open(nullptr);
    EXPECT_FALSE(open.Execute());
    TForm form;
    form.Caption = "Import";
    form.ModalHandler = [&](TForm&) {
        ++asked;
        return mrOk;
    };
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(asked, 0) << "nobody was asked";
    ASSERT_GE(logged.size(), 5u);
    EXPECT_EQ(logged[0], "Ledgerwick: Done.");
    for (const TBoxRecord& b : ShownBoxes()) EXPECT_TRUE(b.Unasked) << b.Text;
}

// A close that comes while a box is open ends it with its stopping answer,
// whatever the box gave.
TEST_F(FinalStopTest, ACloseWhileABoxIsOpenGivesItsStoppingAnswer) {
    SetAnswerer([&](const TBoxRequest&) -> std::optional<TBoxAnswer> {
        RequestFinalAbort();  // the close arrives while the box waits
        return TBoxAnswer::Button(IDYES);
    });
    const tRunStart run("Build Matrix");
    EXPECT_EQ(MessageBox("Continue anyway ?", "Ledgerwick", MB_YESNO), IDNO);
}

TEST_F(FinalStopTest, AnEscLeavesTheBoxesAsked) {
    int asked = 0;
    SetAnswerer([&](const TBoxRequest&) -> std::optional<TBoxAnswer> {
        ++asked;
        return TBoxAnswer::Button(IDYES);
    });
    const tRunStart run("Build Matrix");
    RequestAbort();
    EXPECT_EQ(MessageBox("Continue anyway ?", "Ledgerwick", MB_YESNO), IDYES);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(logged.empty());
}

}  // namespace
