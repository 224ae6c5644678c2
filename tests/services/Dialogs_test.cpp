// The generic input and parameter dialogs, driven as a user would: a modal
// driver fills the controls and presses the buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "services/TextHelpers.h"
#include "services/dIn2Param.h"
#include "services/dInput1.h"
#include "services/dProcParm.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Registry.h"

namespace lw {
namespace {

// Drives three modal dialogs without a screen user. Each test sets the proposals on the dialog
// object and installs a ModalHandler, which gets the form during ShowModal, reads what the
// controls show, types into them and clicks a button. Returning mrNone leaves the result to the
// clicked button, while returning mrCancel stands for the close box. After ShowModal the same
// public fields that carried the proposals hold the answers, so the checks read them there.
// Message boxes are recorded and read back through ShownBoxes.
class DialogTest : public lwtest::WindowsTest {
protected:
    void TearDown() override {
        // Echo is on after each test, whatever the test did with it, before the base fixture takes
        // down its own state.
        SetBoxEcho(true);
        WindowsTest::TearDown();
    }
};

// ---- TInputDialog1 ----

TEST_F(DialogTest, InputDialogOkWithANewTextPutsItFirst) {
    TInputDialog1 d;
    d.aTitle = "Find";
    d.aInfo = "Text to find";
    d.aString = "abc";
    d.aDropDownList.Add("one");
    d.aDropDownList.Add("two");
    d.ModalHandler = [](TForm& f) {
        auto& dlg = static_cast<TInputDialog1&>(f);
        EXPECT_EQ(dlg.Caption, "Find");
        EXPECT_EQ(dlg.Label1.Caption, "Text to find");
        EXPECT_EQ(dlg.CB.Text, "abc");
        EXPECT_EQ(dlg.CB.Items.Count(), 2);
        EXPECT_FALSE(dlg.CB_WholeWord.Visible);
        // The typed text is not in the list, so OK puts it in front of "one" and "two" and reports
        // drop-down ID 0. The same text is also converted: 2.5 as the single, 2 as the integer.
        dlg.CB.SetTextByUser("2.5");
        dlg.Button_OK.Click();
        return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.aResult, 0);
    EXPECT_EQ(d.aString, "2.5");
    EXPECT_FLOAT_EQ(d.aSingle, 2.5f);
    EXPECT_EQ(d.aLongInt, 2);  // halves go to the even neighbour
    EXPECT_TRUE(d.aIsNumber);
    EXPECT_EQ(d.aDropDownID, 0);
    EXPECT_EQ(d.aDropDownList.Lines(), (std::vector<std::string>{"2.5", "one", "two"}));
}

// Choosing an entry that the list already has must neither move nor duplicate it. SelectItem
// counts from 0 but aDropDownID from 1, so item 1 ("two") comes back as ID 2, and 0 stays free to
// mean a new text.
TEST_F(DialogTest, InputDialogKnownTextKeepsTheOrderAndReportsItsPlace) {
    TInputDialog1 d;
    d.aDropDownList.Add("one");
    d.aDropDownList.Add("two");
    d.ModalHandler = [](TForm& f) {
        auto& dlg = static_cast<TInputDialog1&>(f);
        EXPECT_EQ(dlg.Caption, "Enter new value");
        dlg.CB.SelectItem(1);
        dlg.Button_OK.Click();
        return mrNone;
    };
    d.ShowModal();
    EXPECT_EQ(d.aDropDownID, 2);
    EXPECT_EQ(d.aDropDownList.Lines(), (std::vector<std::string>{"one", "two"}));
    // Not a number: a defined 0, and the caller can tell.
    EXPECT_FALSE(d.aIsNumber);
    EXPECT_EQ(d.aSingle, 0);
    EXPECT_EQ(d.aLongInt, 0);
}

// Order of the proposals: a nonzero integer wins, then a nonzero single, then the text. Zero
// counts as not set, so {"name", 0, 0} shows "name". A single is written 10 characters wide with
// four decimals, which gives 1.5 its four leading blanks.
TEST_F(DialogTest, InputDialogProposals) {
    struct Case {
        std::string text;
        float single;
        int longint;
        std::string shown;
    } cases[] = {
        {"name", 0, 0, "name"},
        {"name", 1.5f, 0, "    1.5000"},
        {"name", 1.5f, 5, "5"},  // the integer wins over the text and the number
        {"", 0, -7, "-7"},
    };
    for (const auto& c : cases) {
        TInputDialog1 d;
        d.aString = c.text;
        d.aSingle = c.single;
        d.aLongInt = c.longint;
        std::string shown;
        d.ModalHandler = [&](TForm& f) {
            shown = static_cast<TInputDialog1&>(f).CB.Text;
            // Only the text shown on opening matters here, so each case is cancelled at once.
            return mrCancel;
        };
        d.ShowModal();
        EXPECT_EQ(shown, c.shown) << c.text << " " << c.single << " " << c.longint;
    }
}

// Leaving without OK gives aResult -1, by the button or by the close box. The edited text stays in
// the control: aString is still "keep" although "changed" was typed.
TEST_F(DialogTest, InputDialogCancelAndCloseBox) {
    TInputDialog1 d;
    d.aString = "keep";
    d.ModalHandler = [](TForm& f) {
        auto& dlg = static_cast<TInputDialog1&>(f);
        dlg.CB.SetTextByUser("changed");
        dlg.Button_Cancel.Click();
        return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), mrCancel);
    EXPECT_EQ(d.aResult, -1);
    EXPECT_EQ(d.aString, "keep");

    TInputDialog1 closed;  // the close box: no button pressed
    closed.ModalHandler = [](TForm&) { return mrCancel; };
    closed.ShowModal();
    EXPECT_EQ(closed.aResult, -1);
}

// Three clicks give two boxes. With nothing set the generic text appears, aHelpText replaces it,
// and a nonzero aHelpID suppresses the box even though aHelpText is still set.
TEST_F(DialogTest, InputDialogHelp) {
    TInputDialog1 d;
    d.Button_Help.Click();
    d.aHelpText = "Type a value";
    d.Button_Help.Click();
    d.aHelpID = 3;
    d.Button_Help.Click();  // nothing
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Input Dialog");
    EXPECT_NE(ShownBoxes()[0].Text.find("Generic Input Dialog V0.9"), std::string::npos);
    EXPECT_EQ(ShownBoxes()[1].Text, "Type a value");
}

// ---- TdInput_2Parameter ----

TEST_F(DialogTest, TwoParameterProposalsAndOk) {
    TdInput_2Parameter d;
    d.aLabel1 = "From";
    d.aText1 = "text one";  // ali1 and as1 are 0: the text is shown
    // A nonzero number outranks the text of its parameter, so aText2 never reaches the second
    // edit. The number is shown 20 characters wide with three decimals: 15 blanks and "2.250".
    d.as2 = 2.25f;
    d.aText2 = "ignored";
    d.ModalHandler = [](TForm& f) {
        auto& dlg = static_cast<TdInput_2Parameter&>(f);
        EXPECT_EQ(dlg.Caption, "Set parameters");
        EXPECT_EQ(dlg.Label1.Caption, "From");
        EXPECT_EQ(dlg.Label2.Caption, "Input 2");
        EXPECT_EQ(dlg.Edit1.Text, "text one");
        EXPECT_EQ(dlg.Edit2.Text, std::string(15, ' ') + "2.250");
        EXPECT_FALSE(dlg.Button_Apply.Visible);
        dlg.Edit1.SetTextByUser("3.5");
        // The trailing letter makes the whole text no number, although "1,5" alone would be one.
        // The text is still returned, but as2 drops from its proposed 2.25 to 0 and aIsNumber2 is
        // false.
        dlg.Edit2.SetTextByUser("1,5x");
        dlg.Button_OK.Click();
        return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.aResult, 0);
    EXPECT_EQ(d.aText1, "3.5");
    EXPECT_FLOAT_EQ(d.as1, 3.5f);
    // 3.5 lies halfway and goes to the even neighbour, here upwards to 4.
    EXPECT_EQ(d.ali1, 4);
    EXPECT_TRUE(d.aIsNumber1);
    EXPECT_EQ(d.aText2, "1,5x");
    EXPECT_EQ(d.as2, 0);
    EXPECT_EQ(d.ali2, 0);
    EXPECT_FALSE(d.aIsNumber2);
}

TEST_F(DialogTest, TwoParameterIntegerProposalAndCancel) {
    TdInput_2Parameter d;
    d.aCaption = "Range";
    // Both numbers are set for the first parameter: the integer 12 is shown, not 9.5. The second
    // has neither number nor text, and its edit stays empty instead of showing 0.
    d.ali1 = 12;
    d.as1 = 9.5f;
    // A nonzero parent handle makes the Apply button visible; in the test before, without one, it
    // is hidden.
    d.aParentHandle = 4;
    d.ModalHandler = [](TForm& f) {
        auto& dlg = static_cast<TdInput_2Parameter&>(f);
        EXPECT_EQ(dlg.Caption, "Range");
        EXPECT_EQ(dlg.Edit1.Text, "12");
        EXPECT_EQ(dlg.Edit2.Text, "");
        EXPECT_TRUE(dlg.Button_Apply.Visible);
        dlg.Edit1.SetTextByUser("99");
        dlg.Button_Cancel.Click();
        return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), mrCancel);
    EXPECT_EQ(d.aResult, -1);
    EXPECT_EQ(d.ali1, 12);
    d.Button_Help.Click();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_NE(ShownBoxes()[0].Text.find("Generic 2-parameter Dialog V1.0"), std::string::npos);
}

// Comma decimals and exponents are numbers; everything else is not.
TEST(DialogNumbers, TextToNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"3.5", true, 3.5}, {" -2 ", true, -2}, {"1,5", true, 1.5},   {"1e3", true, 1000},
                 {"", false, 0},     {"abc", false, 0},  {"1.5x", false, 0},   {"1.2.3", false, 0},
                 {"0x10", false, 0}, {"inf", false, 0},  {"1,000.5", false, 0}};
    for (const auto& c : cases) {
        // Starts at -1 so that a failed conversion has to write its 0: a value left untouched
        // would fail the check below.
        double v = -1;
        EXPECT_EQ(TextToNumber(c.text, v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(3.5), 4);
    EXPECT_EQ(RoundToInt(-2.5), -2);
    // Values beyond the int range are clamped to its ends instead of wrapping.
    EXPECT_EQ(RoundToInt(1e12), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // plain int literal.
    EXPECT_EQ(RoundToInt(-1e12), -2147483647 - 1);
}

// ---- TdProcessParameter ----

class ProcParamTest : public DialogTest {
protected:
    // Gives each test an empty registry of its own: LEDGERWICK_HOME points to a fresh directory,
    // and the reload must follow setenv so that the values come from there.
    void SetUp() override {
        DialogTest::SetUp();
        // The process ID keeps test programs that run at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("lw_procparm_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const char* old = std::getenv("LEDGERWICK_HOME");
        // Remembered apart from the text, because a variable that was set but empty must be
        // restored as empty, not removed.
        hadHome_ = old != nullptr;
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (old) oldHome_ = old;
        setenv("LEDGERWICK_HOME", dir_.c_str(), 1);
        ReloadRegistry();
    }
    // Undoes SetUp in reverse: the variable first, then the reload, so the registry has left the
    // directory before it is deleted.
    void TearDown() override {
        if (hadHome_)
            setenv("LEDGERWICK_HOME", oldHome_.c_str(), 1);
        else
            unsetenv("LEDGERWICK_HOME");
        ReloadRegistry();
        std::filesystem::remove_all(dir_);
        DialogTest::TearDown();
    }
    std::filesystem::path dir_;
    bool hadHome_ = false;
    std::string oldHome_;
};

TEST_F(ProcParamTest, ShowingAndOk) {
    TdProcessParameter d;
    d.aTitle = "Smoothing";
    // The parameter arrays are used from index 1; the same number selects the name, the three
    // values, the edit and the label.
    d.PAramName[1] = "Window";
    d.LongintParam[1] = 7;
    d.PAramName[2] = "Name only";
    d.StringParam[3] = "text";
    d.PAramName[4] = "Real";
    d.LongintParam[4] = 3;
    d.RealPAram[4] = 0.25;  // replaces the integer text
    d.RealPAram[6] = 2;     // a value without a name is shown too
    d.ModalHandler = [](TForm& f) {
        auto& dlg = static_cast<TdProcessParameter&>(f);
        EXPECT_EQ(dlg.Caption, "Smoothing");
        EXPECT_EQ(dlg.Edit_Param[1].Text, "7");
        EXPECT_EQ(dlg.Label_Param[1].Caption, "Window");
        // A slot with a name but no value opens with the integer's "0", not empty.
        EXPECT_EQ(dlg.Edit_Param[2].Text, "0");
        EXPECT_TRUE(dlg.Edit_Param[2].Visible);
        EXPECT_EQ(dlg.Edit_Param[3].Text, "text");
        EXPECT_EQ(dlg.Edit_Param[4].Text, "     0.250");
        EXPECT_EQ(dlg.Edit_Param[6].Text, "     2.000");
        EXPECT_TRUE(dlg.Label_Param[6].Visible);
        // Slots with neither a name nor a value are hidden, label and edit alike.
        for (int i : {5, 7, 8, 9, 10}) {
            EXPECT_FALSE(dlg.Edit_Param[i].Visible) << i;
            EXPECT_FALSE(dlg.Label_Param[i].Visible) << i;
        }
        EXPECT_TRUE(dlg.Button_OK.Default);
        dlg.Edit_Param[1].SetTextByUser("12.5");
        dlg.Edit_Param[3].SetTextByUser("abc");
        dlg.Button_OK.Click();
        return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.Result, 0);
    EXPECT_EQ(d.aResult, 0);
    EXPECT_EQ(d.StringParam[1], "12.5");
    EXPECT_DOUBLE_EQ(d.RealPAram[1], 12.5);
    // 12.5 is a half again and goes to the even 12.
    EXPECT_EQ(d.LongintParam[1], 12);
    EXPECT_TRUE(d.ParamIsNumber[1]);
    EXPECT_EQ(d.StringParam[3], "abc");
    EXPECT_EQ(d.RealPAram[3], 0);
    EXPECT_FALSE(d.ParamIsNumber[3]);
    EXPECT_DOUBLE_EQ(d.RealPAram[4], 0.25);
    // OK reads back untouched slots as well. Slot 4 showed "     0.250", so its real stays 0.25,
    // while its integer becomes that value rounded, 0 in place of the proposed 3.
    EXPECT_EQ(d.LongintParam[4], 0);
    EXPECT_EQ(d.StringParam[5], "");
}

// Both ways out without OK report -1 in Result but -100 in aResult, and the typed "changed" does
// not reach StringParam.
TEST_F(ProcParamTest, CancelLeavesTheArrays) {
    TdProcessParameter d;
    d.PAramName[1] = "A";
    d.StringParam[1] = "x";
    d.RealPAram[2] = 1.5;
    d.LongintParam[3] = 4;
    d.ModalHandler = [](TForm& f) {
        auto& dlg = static_cast<TdProcessParameter&>(f);
        dlg.Edit_Param[1].SetTextByUser("changed");
        dlg.Button_Cancel.Click();
        return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), mrCancel);
    EXPECT_EQ(d.Result, -1);
    EXPECT_EQ(d.aResult, -100);
    EXPECT_EQ(d.StringParam[1], "x");
    EXPECT_EQ(d.RealPAram[2], 1.5);
    EXPECT_EQ(d.LongintParam[3], 4);

    TdProcessParameter closed;
    closed.ModalHandler = [](TForm&) { return mrCancel; };
    closed.ShowModal();
    EXPECT_EQ(closed.Result, -1);
    EXPECT_EQ(closed.aResult, -100);
}

// The left column holds the odd slots. Each dropped file takes the next empty edit there, so three
// files go to 1, 3 and 5, and slot 2 is passed over.
TEST_F(ProcParamTest, DroppedFilesFillTheLeftColumn) {
    TdProcessParameter d;
    d.PAramName[1] = "In";
    d.StringParam[1] = "";
    d.ModalHandler = [](TForm& f) {
        auto& dlg = static_cast<TdProcessParameter&>(f);
        // Needed because a slot with only a name opens with "0", and the drop looks for empty
        // edits.
        dlg.Edit_Param[1].Text.clear();  // emptied by the user
        dlg.DropFiles({"/data/a.txt", "/data/b.txt", "/data/c.txt"});
        EXPECT_EQ(dlg.Edit_Param[1].Text, "/data/a.txt");
        EXPECT_EQ(dlg.Edit_Param[3].Text, "/data/b.txt");
        EXPECT_EQ(dlg.Edit_Param[5].Text, "/data/c.txt");
        EXPECT_EQ(dlg.Edit_Param[2].Text, "");
        dlg.DropFiles({"/d", "/e", "/f"});  // 7 and 9 take two; the third is ignored
        EXPECT_EQ(dlg.Edit_Param[7].Text, "/d");
        EXPECT_EQ(dlg.Edit_Param[9].Text, "/e");
        dlg.Button_OK.Click();
        return mrNone;
    };
    d.ShowModal();
    // Slots 5 and 9 have no name, yet OK returns the paths dropped into them.
    EXPECT_EQ(d.StringParam[5], "/data/c.txt");
    EXPECT_EQ(d.StringParam[9], "/e");
}

// With aRegKey set, OK stores the entered values under that key and the next dialog with the same
// key opens with them. A stored value beats the caller's proposal: 21 is shown, not 7.
TEST_F(ProcParamTest, RegistryRemembersTheValues) {
    const std::string key = "SOFTWARE\\Ledgerwick\\Test parameters";
    {
        TdProcessParameter d;
        d.aRegKey = key;
        d.PAramName[1] = "Window";
        d.LongintParam[1] = 7;
        d.PAramName[2] = "Label";
        d.ModalHandler = [](TForm& f) {
            auto& dlg = static_cast<TdProcessParameter&>(f);
            dlg.Edit_Param[1].SetTextByUser("21");
            dlg.Edit_Param[2].SetTextByUser("");
            dlg.Button_OK.Click();
            return mrNone;
        };
        d.ShowModal();
    }
    // Read directly from the registry, so that storing is checked apart from the dialog's own
    // reading back.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, false));
    EXPECT_EQ(reg.ReadString("Parameter_1"), "21");
    EXPECT_FALSE(reg.ValueExists("Parameter_2"));  // empty values are not written

    TdProcessParameter again;
    again.aRegKey = key;
    again.PAramName[1] = "Window";
    again.LongintParam[1] = 7;
    again.PAramName[2] = "Label";
    again.StringParam[2] = "proposed";
    std::string shown1, shown2;
    again.ModalHandler = [&](TForm& f) {
        auto& dlg = static_cast<TdProcessParameter&>(f);
        shown1 = dlg.Edit_Param[1].Text;
        shown2 = dlg.Edit_Param[2].Text;
        return mrCancel;
    };
    again.ShowModal();
    EXPECT_EQ(shown1, "21");
    // Nothing was stored for the emptied slot 2, so the caller's proposal comes through.
    EXPECT_EQ(shown2, "proposed");
}

TEST_F(ProcParamTest, Help) {
    TdProcessParameter d;
    d.aTitle = "T";
    d.ModalHandler = [](TForm& f) {
        auto& dlg = static_cast<TdProcessParameter&>(f);
        dlg.Button_Help.Click();
        // Set while the dialog is open: the text is looked up at each click, so the second box
        // already shows it, under the dialog's title.
        dlg.Info = "Explains the parameters";
        dlg.Button_Help.Click();
        return mrCancel;
    };
    d.ShowModal();
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_NE(ShownBoxes()[0].Text.find("Generic parameter dialog"), std::string::npos);
    EXPECT_EQ(ShownBoxes()[1].Text, "Explains the parameters");
    EXPECT_EQ(ShownBoxes()[1].Caption, "T");
}

}  // namespace
}  // namespace lw
