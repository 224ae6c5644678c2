/*
 * Asks for one value in a combo box that also offers earlier entries. FormShow fills in the
 * proposal and the history; Button_OKClick reads the entry back as text and number, finds its
 * place in the history and returns the updated list. The caller can pass that list to the next
 * dialog.
 */
#include "services/dInput1.h"

#include <cstdio>

#include "services/InputDialog.h"
#include "services/TextHelpers.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

TInputDialog1::TInputDialog1(TComponent* AOwner)
    : TForm(AOwner),
      Label1(this),
      CB(this),
      CB_WholeWord(this),
      Button_Help(this),
      Button_Cancel(this),
      Button_OK(this) {
    Caption = "Enter new value";
    Label1.Caption = "Enter new value";
    CB.DropDownCount = 10;
    CB_WholeWord.Caption = "Whole word";
    CB_WholeWord.Visible = false;
    SetUpInputDialog(*this);
}

void TInputDialog1::FormCreate(TObject*) {
    aTitle.clear();
    aInfo.clear();
    aString.clear();
    aSingle = 0;
    aLongInt = 0;
    aIsNumber = false;
    aDropDownList.Clear();
    aDropDownID = 0;
    aHelpText.clear();
    aHelpID = 0;
    aResult = -1;
}

void TInputDialog1::FormShow(TObject*) {
    if (!aTitle.empty()) Caption = aTitle;
    if (!aInfo.empty()) Label1.Caption = aInfo;
    // Later assignments win: the text gives way to a non-zero aSingle, and both to a non-zero
    // aLongInt. An aSingle of 2.5 shows as "2.5000" behind 4 spaces.
    std::string proposed = aString;
    if (aSingle != 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%10.4f", static_cast<double>(aSingle));
        proposed = buf;
    }
    if (aLongInt != 0) proposed = std::to_string(aLongInt);
    if (!proposed.empty()) CB.Text = proposed;
    CB.Items.AddStrings(aDropDownList);
}

void TInputDialog1::Button_OKClick(TObject*) {
    aResult = 0;
    aString = CB.Text;
    double v = 0;
    aIsNumber = TextToNumber(aString, v);
    aSingle = static_cast<float>(v);
    aLongInt = RoundToInt(v);
    aDropDownID = 0;
    for (int i = 0; i < CB.Items.Count(); ++i)
        if (CB.Items[i] == aString) {
            aDropDownID = i + 1;
            break;
        }
    // Inserted only after the search, so that aDropDownID refers to the list as the user saw it.
    // With the history a, b the entry b gives 2 and changes nothing; c gives 0 and leads the new
    // list.
    if (aDropDownID == 0) CB.Items.Insert(0, aString);
    aDropDownList = CB.Items;
    ModalResult = mrOk;
}

void TInputDialog1::Button_CancelClick(TObject*) { CancelInputDialog(*this, aResult); }

void TInputDialog1::Button_HelpClick(TObject*) {
    if (aHelpID != 0) return;
    ShowInputDialogHelp(aHelpText, "Generic Input Dialog V0.9\nPart of Ledgerwick.");
}

}  // namespace lw
