/*
 * Asks for two values in a modal dialog whose public fields carry data both ways. FormShow turns
 * the proposals into edit texts, and Button_OKClick writes the entered texts back into the same
 * fields as text, float and rounded integer. Cancelling leaves the entered values unread.
 */
#include "services/dIn2Param.h"

#include <cstdio>

#include "services/InputDialog.h"
#include "services/TextHelpers.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

namespace {

// Picks the proposal: a non-zero integer wins over a non-zero float, and the text comes last. With
// li 0 and s 2.5 the result is "2.500" behind 15 spaces. A proposed zero has to be passed as text,
// because 0 counts as not set.
std::string Proposed(std::int32_t li, float s, const std::string& text) {
    if (li != 0) return std::to_string(li);
    if (s != 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%20.3f", static_cast<double>(s));
        return buf;
    }
    return text;
}

}  // namespace

TdInput_2Parameter::TdInput_2Parameter(TComponent* AOwner)
    : TForm(AOwner),
      Label1(this),
      Label2(this),
      Edit1(this),
      Edit2(this),
      Button_Apply(this),
      Button_Help(this),
      Button_Cancel(this),
      Button_OK(this) {
    Caption = "Set parameters";
    Label1.Caption = "Input 1";
    Label2.Caption = "Input 2";
    Button_Apply.Caption = "&Apply";
    Button_Apply.Visible = false;
    SetUpInputDialog(*this);
}

// Resets all the exchange fields, so a caller's values must be set after this has run.
void TdInput_2Parameter::FormCreate(TObject*) {
    aCaption.clear();
    aLabel1.clear();
    aLabel2.clear();
    aText1.clear();
    aText2.clear();
    ali1 = ali2 = 0;
    as1 = as2 = 0;
    aIsNumber1 = aIsNumber2 = false;
    aHelpText.clear();
    aParentHandle = 0;
    aResult = -1;
}

void TdInput_2Parameter::FormShow(TObject*) {
    if (!aCaption.empty()) Caption = aCaption;
    if (!aLabel1.empty()) Label1.Caption = aLabel1;
    if (!aLabel2.empty()) Label2.Caption = aLabel2;
    Edit1.Text = Proposed(ali1, as1, aText1);
    Edit2.Text = Proposed(ali2, as2, aText2);
    Button_Apply.Visible = aParentHandle > 0;
}

void TdInput_2Parameter::Button_OKClick(TObject*) {
    double v = 0;
    aText1 = Edit1.Text;
    aIsNumber1 = TextToNumber(aText1, v);
    as1 = static_cast<float>(v);
    // Rounds the float, not the double that was parsed: 16777217 becomes 16777216, as a float
    // can't hold it.
    ali1 = RoundToInt(as1);
    aText2 = Edit2.Text;
    aIsNumber2 = TextToNumber(aText2, v);
    as2 = static_cast<float>(v);
    ali2 = RoundToInt(as2);
    aResult = 0;
    ModalResult = mrOk;
}

void TdInput_2Parameter::Button_CancelClick(TObject*) { CancelInputDialog(*this, aResult); }

void TdInput_2Parameter::Button_HelpClick(TObject*) {
    ShowInputDialogHelp(aHelpText, "Generic 2-parameter Dialog V1.0\nPart of Ledgerwick.");
}

}  // namespace lw
