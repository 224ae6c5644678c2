/*
 * Shows a dialog with the present volumes of two channels and lets the user edit the new ones. The
 * caller fills the four volume fields before showing the form, because FormShow copies them into
 * the edits. OK parses the new volumes back into V1N and V2N, while Cancel leaves both untouched.
 */
#include "viewers/dVolComp.h"

#include <cstdio>

#include "numeric/CellValue.h"
#include "services/TextHelpers.h"

namespace lw {

namespace {

std::string Whole15(float v) { return FormatCellFixed(v, 15, 0); }

}  // namespace

TdVolumeCompensation::TdVolumeCompensation(TComponent* AOwner)
    : TForm(AOwner),
      Label_Channel1(this),
      Label_Channel2(this),
      Label_Present(this),
      Label_After(this),
      Edit_V1O(this),
      Edit_V2O(this),
      Edit_V1N(this),
      Edit_V2N(this),
      Button_OK(this),
      Button_Cancel(this),
      Button_Help(this) {
    Caption = "Volume compensation";
    Label_Channel1.Caption = "Channel 1 (red)";
    Label_Channel2.Caption = "Channel 2 (green)";
    Label_Present.Caption = "Present value";
    Label_After.Caption = "After compensation";
    Edit_V1O.ReadOnly = true;
    Edit_V2O.ReadOnly = true;
    Button_OK.Caption = "&OK";
    Button_OK.Default = true;
    Button_Cancel.Caption = "&Cancel";
    Button_Cancel.Cancel = true;
    Button_Help.Caption = "&Help";  // no action
    OnShow = [this](TObject* s) { FormShow(s); };
    Button_OK.OnClick = [this](TObject* s) { Button_OKClick(s); };
    Button_Cancel.OnClick = [this](TObject* s) { Button_CancelClick(s); };
}

void TdVolumeCompensation::FormShow(TObject*) {
    Edit_V1O.Text = Whole15(V1O);
    Edit_V2O.Text = Whole15(V2O);
    Edit_V1N.Text = Whole15(V1N);
    Edit_V2N.Text = Whole15(V2N);
}

void TdVolumeCompensation::Button_OKClick(TObject*) {
    // A text that is not a number reads as 0.
    double v = 0;
    TextToNumber(Edit_V1N.Text, v);
    V1N = float(v);
    // Cleared again so that channel 1's number cannot carry over into V2N when the second text
    // fails to parse.
    v = 0;
    TextToNumber(Edit_V2N.Text, v);
    V2N = float(v);
    aResult = 0;
    ModalResult = mrOk;
}

void TdVolumeCompensation::Button_CancelClick(TObject*) {
    // Set again here because an earlier OK on the same form object leaves 0 behind.
    aResult = -1;
    ModalResult = mrCancel;
}

}  // namespace lw
