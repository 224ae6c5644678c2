// Tests of the parameter dialog and the colour texts.
#include "profileviewer/dParaDial.h"

#include <gtest/gtest.h>

#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"

namespace lw {
namespace {

// A TColor holds red in its low byte and blue in its high one, so rgb(0,128,255) is 0xFF8000. In
// "rgb(256,1x,-1)" the parts come to 0x00, 0x01 and 0xFF, which gives 0xFF0100.
TEST(ColourTexts, FromText) {
    const std::pair<const char*, TColor> cases[] = {
        {"rgb(0,128,255)", 0xFF8000},
        {"#0080FF", 0xFF8000},
        {"silver ", 0xC0C0C0},
        {" Red", 0x0000FF},
        {"none", 0x1FFFFFFF},
        {"rgb(256,1x,-1)", 0xFF0100},  // low bytes; digits before a bad character
        {"rgb($10,0,0)", 0x10},
        {"mauve", 0},
        {"#0080", 0},
        {"#12", 0},
        {"#0080FG", 0},
        {"", 0},
    };
    // Text that can't be read gives 0, the same value as black; only the result of
    // TryColorFromText tells the two apart.
    for (auto [text, colour] : cases) EXPECT_EQ(ColorFromText(text), colour) << text;
    // Starts at a value no case produces, to show that a refused text leaves the variable as it
    // was.
    TColor c = 7;
    EXPECT_FALSE(TryColorFromText("#12", c));  // a short "#" colour is refused
    EXPECT_EQ(c, 7u);
    EXPECT_TRUE(TryColorFromText("#ffffff", c));
    EXPECT_EQ(c, 0xFFFFFFu);
}

TEST(ColourTexts, ToText) {
    EXPECT_EQ(ColorToName(0xFF8000), "rgb(0,128,255)");
    EXPECT_EQ(ColorToName(0x1FFFFFFF), "none");
    EXPECT_EQ(ColorToName(0x808080), "gray");
    // Gives the rgb form even for the colour that " Red" reads as.
    EXPECT_EQ(ColorToRGBText(0x0000FF), "rgb(255,0,0)");
}

// The token comes out with its escapes resolved, but the rest of the source keeps them. Were
// "c\|d|e" unescaped too early, the next cut would stop after "c".
TEST(ColourTexts, CutParamToken) {
    std::string src = "a\\|b|c\\|d|e", tok;
    CutParamToken(src, "|", tok);
    EXPECT_EQ(tok, "a|b");
    EXPECT_EQ(src, "c\\|d|e");
    CutParamToken(src, "|", tok);
    EXPECT_EQ(tok, "c|d");
    // With no separator left, the whole rest is the token and the source becomes empty.
    CutParamToken(src, "|", tok);
    EXPECT_EQ(tok, "e");
    EXPECT_EQ(src, "");
    // A separator of two characters is matched as a whole, so no "|" stays in front of "y".
    src = "x||y";
    CutParamToken(src, "||", tok);
    EXPECT_EQ(tok, "x");
    EXPECT_EQ(src, "y");
}

struct DialogFixture : ::testing::Test {
    void SetUp() override {
        Application.ResetForTest();
        ClearAnswers();
        SetBoxEcho(false);
    }
    void TearDown() override {
        ClearAnswers();
        Application.ResetForTest();
    }
    static TfParameterDialog& Dialog() {
        auto* d = Application.CreateForm<TfParameterDialog>();
        // Rows count from 1. In OptionsText "||" ends a row's list and "|" an entry, so row 1
        // offers a and b, row 2 offers "1|2" and 3, and row 3 nothing.
        d->ParamNum = 3;
        d->LabelsText = "Name|Value|File";
        d->OptionsText = "a|b||1\\|2|3||";
        d->Defaults = "x|2.5|";
        d->HelpTexts = "|Help for value|";
        d->IsFileText = "0|01|1";
        d->IsHiddenText = "0|01";
        return *d;
    }
};

TEST_F(DialogFixture, RowsFromTheLists) {
    TfParameterDialog& d = Dialog();
    d.Init();
    ASSERT_EQ(d.Edits.size(), 5u);
    EXPECT_EQ(d.Labels[1]->Caption, "Name");
    EXPECT_EQ(d.Edits[1]->Text, "x");
    EXPECT_EQ(d.Edits[2]->Text, "2.5");
    // The escaped bar is a plain "|" in the suggestion; every list ends empty.
    EXPECT_EQ(d.Edits[2]->Items.Count(), 3);
    EXPECT_EQ(d.Edits[2]->Items[0], "1|2");
    EXPECT_EQ(d.Edits[2]->Items[2], "");
    EXPECT_EQ(d.Edits[1]->Items.Count(), 3);
    // "01" hides row 2 but does not make it a file row.
    EXPECT_TRUE(d.IsHidden[2]);
    EXPECT_FALSE(d.Edits[2]->Visible);
    EXPECT_FALSE(d.IsFile[2]);
    EXPECT_TRUE(d.IsFile[3]);
    EXPECT_TRUE(d.Mores[3] && d.Clears[3] && d.Views[3]);
    EXPECT_FALSE(d.Helps[1]->Visible);
    EXPECT_EQ(d.HelpEntries[2], "Help for value");
    // Positions in a row's list count from 1, which leaves 0 for a text that isn't found.
    EXPECT_EQ(d.IsIndex("b", 1), 2);
    EXPECT_EQ(d.IsIndex("zz", 1), 0);
    EXPECT_EQ(d.IsIndex("a", 9), 0);
    EXPECT_EQ(d.GetText(99), "");  // row 3, clamped
    EXPECT_FLOAT_EQ(d.GetNumber(2), 2.5f);
    // The colour is kept as text in the row's edit and parsed again when read.
    d.SetColor(1, 0x808080);
    EXPECT_EQ(d.GetText(1), "gray");
    EXPECT_EQ(d.TextToColor(1), 0x808080u);
}

TEST_F(DialogFixture, OkStoresTheResultsAndASecondShowingHasItsTexts) {
    TfParameterDialog& d = Dialog();
    std::string transfer;
    d.TransferString = &transfer;
    // The handler stands in for the user. It returns mrNone, so the mrOk below has to come from
    // the button's click.
    d.ModalHandler = [](TForm& f) {
        static_cast<TfParameterDialog&>(f).Button_OK.Click();
        return mrNone;
    };
    ASSERT_EQ(d.ShowModal(), mrOk);
    // Each value is followed by a bar, so the empty third one adds a second bar at the end.
    EXPECT_EQ(d.Defaults, "x|2.5||");
    EXPECT_EQ(d.ParameterString, "x|2.5||");
    EXPECT_EQ(transfer, "x|2.5||");
    EXPECT_EQ(d.values[1], "x");
    EXPECT_FLOAT_EQ(d.SingleValues[2], 2.5f);
    EXPECT_EQ(d.IntValues[2], 2);  // 2.5 to the even neighbour
    // "x" is not among the entries a and b.
    EXPECT_EQ(d.IndexValues[1], 0);
    // Shown again: the labels, lists and help texts are still there.
    d.ModalHandler = [](TForm& f) {
        // Here the handler picks the result itself, to report whether row 1 had its text while the
        // dialog was up.
        return static_cast<TfParameterDialog&>(f).Edits[1]->Text == "x" ? mrOk : mrCancel;
    };
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.Labels[2]->Caption, "Value");
    EXPECT_EQ(d.Edits[2]->Items[0], "1|2");
    EXPECT_EQ(d.HelpEntries[2], "Help for value");
}

TEST_F(DialogFixture, PasteChangesOnlyItsRowAndLeavesTheClipboard) {
    TfParameterDialog& d = Dialog();
    d.Init();
    Clipboard().SetAsText("first  line\r\nsecond\nthird");
    WORD key = 'V';
    d.EditKeyDown(1, key, ssCtrl);
    // The key is passed by reference and zeroed once the paste is handled; other keys keep their
    // value.
    EXPECT_EQ(key, 0);
    // Line breaks and runs of blanks each shrink to one space, since a row holds a single line.
    EXPECT_EQ(d.Edits[1]->Text, "first line second third");
    EXPECT_EQ(d.Edits[2]->Text, "2.5");
    EXPECT_EQ(Clipboard().AsText(), "first  line\r\nsecond\nthird");
    key = VK_INSERT;
    d.EditKeyDown(2, key, ssShift);
    EXPECT_EQ(d.Edits[2]->Text, "first line second third");
    key = 'C';
    d.EditKeyDown(3, key, ssCtrl);  // not a paste
    EXPECT_EQ(key, 'C');
    EXPECT_EQ(d.Edits[3]->Text, "");
}

TEST_F(DialogFixture, FileRowsTakeDialogsAndDroppedFiles) {
    TfParameterDialog& d = Dialog();
    d.Init();
    // The answer must be queued before the click that opens the file dialog.
    PushAnswer(TBoxAnswer::File("/data/a.txt"));
    d.Mores[3]->Click();
    EXPECT_EQ(d.Edits[3]->Text, "/data/a.txt");
    // Dropped files are added after the present text, joined by semicolons.
    d.DropFiles({"/b.txt", "/c.txt"}, 3);
    EXPECT_EQ(d.Edits[3]->Text, "/data/a.txt;/b.txt;/c.txt");
    d.DropFiles({"/d.txt"}, 1);  // not a file row
    EXPECT_EQ(d.Edits[1]->Text, "x");
    d.Clears[3]->Click();
    EXPECT_EQ(d.Edits[3]->Text, "");
    d.Button_ClearAll.Click();
    EXPECT_EQ(d.Edits[1]->Text, "");
    EXPECT_EQ(d.Edits[2]->Text, "");
}

}  // namespace
}  // namespace lw
