/*
 * Checks how boxes and dialogs get their answers when nobody is there to give them. An answer is
 * taken first from the queue filled by PushAnswer, then from the callback set by SetAnswerer, and
 * last from the box's own default. Each box also leaves a record in ShownBoxes, in the order
 * shown, which the tests read by index. Queue and records are shared by the whole program, so the
 * fixture clears them around every test.
 */
#include <gtest/gtest.h>

#include "toolkit/windows/Dialogs.h"

using namespace lw;

namespace {
struct DialogsTest : ::testing::Test {
    void SetUp() override {
        ClearAnswers();
        ClearShownBoxes();
        SetBoxEcho(false);
    }
    void TearDown() override {
        ClearAnswers();
        ClearShownBoxes();
        SetBoxEcho(true);
    }
};
}  // namespace

TEST_F(DialogsTest, HeadlessDefaults) {
    Application.Title = "Ledgerwick";
    // The array's initialisers run from top to bottom, so these eight boxes are records 0 to 7 in
    // the checks by index below.
    struct Case {
        int got;
        int expect;
    } cases[] = {
        {MessageDlg("a", mtConfirmation, mbYesNo), mrYes},
        {MessageDlg("b", mtWarning, mbYesNoCancel | mbOK), mrOk},
        {MessageDlg("c", mtError, mbAbortRetryIgnore), mrAbort},
        {MessageDlg("d", mtInformation, mbNo | mbCancel), mrNo},
        {MessageBox("e", "Cap", MB_YESNO | MB_ICONQUESTION), IDYES},
        {MessageBox("f", "Cap", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL},
        {MessageBox("g", "Cap", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL},
        {Application.MessageBox("h", "Cap", MB_OK), IDOK},
    };
    // Without an answer, a box with an OK button gives OK, otherwise Yes, and No comes before
    // Cancel. An MB_DEFBUTTON flag chooses by position instead: DEFBUTTON3 of Yes, No, Cancel
    // gives Cancel.
    for (auto& c : cases) EXPECT_EQ(c.got, c.expect);
    ShowMessage("Done.");
    EXPECT_EQ(InputBox("Cap", "Lines", "3"), "3");
    std::string v = "x";
    EXPECT_TRUE(InputQuery("Cap", "Name", v));
    EXPECT_EQ(v, "x");
    TOpenDialog od;
    od.FileName = "/tmp/keep.txt";
    // An unanswered file dialog counts as cancelled and leaves the file name it was given.
    EXPECT_FALSE(od.Execute());
    EXPECT_EQ(od.FileName, "/tmp/keep.txt");
    TSaveDialog sd;
    EXPECT_FALSE(sd.Execute());
    std::string dir = "/old";
    EXPECT_FALSE(SelectDirectory("Folder", "", dir));
    EXPECT_EQ(dir, "/old");
    TFontDialog fd;
    EXPECT_FALSE(fd.Execute());
    TColorDialog cd;
    EXPECT_FALSE(cd.Execute());

    const auto& shown = ShownBoxes();
    // Eight boxes from the table, one message, two inputs and five dialogs make 16. Refused
    // dialogs are recorded too.
    ASSERT_EQ(shown.size(), 16u);
    EXPECT_EQ(shown[0].Kind, TBoxKind::MessageDlg);
    EXPECT_EQ(shown[0].Caption, "Confirmation");
    EXPECT_EQ(shown[1].Caption, "Warning");
    EXPECT_EQ(shown[4].Kind, TBoxKind::MessageBox);
    EXPECT_EQ(shown[4].Caption, "Cap");
    EXPECT_EQ(shown[4].Text, "e");
    EXPECT_EQ(shown[8].Kind, TBoxKind::Message);
    EXPECT_EQ(shown[8].Caption, "Ledgerwick");
    EXPECT_EQ(shown[8].Text, "Done.");
    EXPECT_EQ(shown[11].Kind, TBoxKind::OpenDialog);
    EXPECT_EQ(shown[12].Kind, TBoxKind::SaveDialog);
    EXPECT_EQ(shown[15].Kind, TBoxKind::ColorDialog);
}

TEST_F(DialogsTest, ScriptedAnswersQueueFirstThenCallback) {
    int asked = 0;
    SetAnswerer([&](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        ++asked;
        if (r.Kind == TBoxKind::MessageDlg && r.Text == "Overwrite?") return TBoxAnswer::Button(mrNo);
        // An empty optional means the callback has no answer, and the box falls back to its
        // default.
        return std::nullopt;
    });
    PushAnswer(mrCancel);
    PushAnswer(TBoxAnswer::Input("42"));
    EXPECT_EQ(MessageDlg("Overwrite?", mtConfirmation, mbYesNoCancel), mrCancel);  // from the queue
    EXPECT_EQ(InputBox("Cap", "Lines", "3"), "42");
    EXPECT_EQ(PendingAnswers(), 0);
    // The queue answered both boxes, so the callback was not consulted at all.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(MessageDlg("Overwrite?", mtConfirmation, mbYesNoCancel), mrNo);  // from the callback
    EXPECT_EQ(MessageDlg("Other", mtConfirmation, mbYesNo), mrYes);            // callback declined: default
    EXPECT_EQ(asked, 2);
    PushAnswer(TBoxAnswer::Cancel());
    std::string v = "old";
    EXPECT_FALSE(InputQuery("Cap", "Name", v));
    // A cancelled query must leave the caller's variable untouched.
    EXPECT_EQ(v, "old");
    // The queue is empty again and the callback declines input boxes, so the proposed "3" comes
    // back.
    EXPECT_EQ(InputBox("Cap", "Lines", "3"), "3");
    ASSERT_EQ(ShownBoxes().size(), 6u);
    EXPECT_EQ(ShownBoxes()[1].Answer, "42");
    EXPECT_EQ(ShownBoxes()[2].Result, mrNo);
}

TEST_F(DialogsTest, FileDialogsTakeScriptedFiles) {
    TSaveDialog sd;
    sd.DefaultExt = "lw_bat";
    PushAnswer(TBoxAnswer::File("/data/run"));
    ASSERT_TRUE(sd.Execute());
    EXPECT_EQ(sd.FileName, "/data/run.lw_bat");  // the default extension is added
    PushAnswer(TBoxAnswer::File("/data/run.txt"));
    ASSERT_TRUE(sd.Execute());
    // A name that already has an extension keeps it, so DefaultExt is not appended.
    EXPECT_EQ(sd.FileName, "/data/run.txt");

    TOpenDialog od;
    od.Options |= ofAllowMultiSelect;
    TBoxAnswer many;
    many.Files = {"/a/1.txt", "/a/2.txt"};
    PushAnswer(many);
    ASSERT_TRUE(od.Execute());
    EXPECT_EQ(od.Files.Count(), 2);
    // With several files chosen, FileName is the first of them.
    EXPECT_EQ(od.FileName, "/a/1.txt");

    std::string dir;
    PushAnswer(TBoxAnswer::File("/chosen"));
    EXPECT_TRUE(SelectDirectory("Folder", "", dir));
    EXPECT_EQ(dir, "/chosen");

    // A callback can fill the dialog itself.
    SetAnswerer([](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        // The request carries the dialog that is asking. The cast gives null for other kinds, so
        // only a font dialog is filled in, and its fields keep these values after Execute.
        if (auto* f = dynamic_cast<TFontDialog*>(r.Dialog)) {
            f->FontSize = 14;
            f->Bold = true;
        }
        return TBoxAnswer::Button(mrOk);
    });
    TFontDialog fd;
    EXPECT_TRUE(fd.Execute());
    EXPECT_EQ(fd.FontSize, 14);
    EXPECT_TRUE(fd.Bold);
    EXPECT_EQ(ShownBoxes().back().Kind, TBoxKind::FontDialog);
}
