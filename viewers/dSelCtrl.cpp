/*
 * Lets the user choose which spot groups, quality classes and kinds of spot are selected, and how
 * spots are normalised. The public fields hold the settings: FormCreate gives them defaults during
 * construction, the caller may then change them, FormShow copies them into the controls, and
 * Button_ApplyClick copies the controls back. OK runs through the same apply step, while Cancel
 * copies nothing. Mode decides which page and buttons appear and whether applying notifies the
 * parent window.
 */
#include "viewers/dSelCtrl.h"

#include "services/TextHelpers.h"
#include "toolkit/core/Index.h"

namespace lw {

TdSelectControls::TdSelectControls(TComponent* AOwner)
    : TForm(AOwner),
      PageControl1(this),
      TS_SelectGroups(this),
      TS_Normalisation(this),
      Button_AllGroups(this),
      Button_NoGroups(this),
      GB_Quality(this),
      Button_AllQuality(this),
      Button_NoQuality(this),
      CB_NormalSpots(this),
      CB_EmptySpots(this),
      Button_AllSpots(this),
      GB_Method(this),
      SE_FrameNumber(this),
      SE_FrameOverlap(this),
      SE_Window(this),
      CB_GridWise(this),
      Button_OK(this),
      Button_Apply(this),
      Button_Cancel(this),
      Button_Help(this) {
    Caption = "Select spots";
    // Room for both pages whole: the groups with the quality box beside them,
    // and the two method columns with the frame settings.
    SetBounds(Left, Top, 620, 430);
    TS_SelectGroups.Caption = "Select groups";
    TS_Normalisation.Caption = "Normalisation";
    PageControl1.AddPage(TS_SelectGroups);
    PageControl1.AddPage(TS_Normalisation);
    Button_AllGroups.Caption = "All groups";
    Button_NoGroups.Caption = "No groups";
    GB_Quality.Caption = "Select quality groups";
    const char* const q[6] = {"", "SNR1 (Q1)", "SNR2 (Q2)", "Geo score (Q3)", "Rep Sdev (Q4)", "Manual (Q5)"};
    // The quality boxes count from 1, as do the group boxes, so slot 0 of the captions is only a
    // filler.
    for (int i = 1; i <= 5; ++i) CB_Quality[ix(i)].Caption = q[i];
    Button_AllQuality.Caption = "All quality";
    Button_NoQuality.Caption = "No quality";
    CB_NormalSpots.Caption = "Normal spots";
    CB_EmptySpots.Caption = "Empty spots";
    Button_AllSpots.Caption = "All spots";
    GB_Method.Caption = "Method";
    // Entry i is the caption of RB_Method[i], whose code is MethodCodes[i], so the three must keep
    // the same order. Captions repeat, as "Mean ratio centering" does at 1 and 6, so only the
    // index identifies a method.
    const char* const names[11] = {
        "     Total volume",         "     Mean ratio centering", "     Median ratio centering",
        "     Mode ratio centering", "     Linear regression",    "     Lowess",
        "     Mean ratio centering", "     Linear regression",    "     Median ratio centering",
        "     Volume normalisation", "     Mode ratio centering"};
    for (int i = 0; i < 11; ++i) RB_Method[ix(i)].Caption = names[i];
    // The method buttons are one group: the method box is their owner.
    for (TRadioButton& r : RB_Method) r.Owner = &GB_Method;
    // The range has to reach below zero because a grid-wise apply stores the frame number and
    // window negated, and FormShow loads the stored values into these edits.
    for (TSpinEdit* e : {&SE_FrameNumber, &SE_FrameOverlap, &SE_Window}) {
        e->MinValue = -1000000;
        e->MaxValue = 1000000;
    }
    CB_GridWise.Caption = "Grid wise";
    Button_OK.Caption = "Ok";
    Button_OK.Default = true;
    Button_Apply.Caption = "&Apply";
    Button_Cancel.Caption = "&Cancel";
    Button_Cancel.Cancel = true;
    Button_Help.Caption = "&Help";

    // The button handlers take copies of these two lambdas, since the locals are gone once the
    // constructor returns; the copies still reach the boxes through this.
    auto setGroups = [this](bool on) {
        for (int i = 1; i <= 15; ++i) CB_Group[ix(i)].Checked = on;
    };
    auto setQuality = [this](bool on) {
        for (int i = 1; i <= 5; ++i) CB_Quality[ix(i)].Checked = on;
    };
    Button_AllGroups.OnClick = [setGroups](TObject*) { setGroups(true); };
    Button_NoGroups.OnClick = [setGroups](TObject*) { setGroups(false); };
    Button_AllQuality.OnClick = [setQuality](TObject*) { setQuality(true); };
    Button_NoQuality.OnClick = [setQuality](TObject*) { setQuality(false); };
    Button_AllSpots.OnClick = [setGroups, setQuality](TObject*) {
        setGroups(true);
        setQuality(true);
    };
    Button_OK.OnClick = [this](TObject* s) { Button_OKClick(s); };
    Button_Apply.OnClick = [this](TObject* s) { Button_ApplyClick(s); };
    Button_Cancel.OnClick = [this](TObject* s) { Button_CancelClick(s); };
    Button_Help.OnClick = [this](TObject* s) { Button_HelpClick(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    // Called directly to set the field defaults. It must not run again later, as it would
    // overwrite what the caller has set.
    FormCreate(this);
}

void TdSelectControls::FormCreate(TObject*) {
    // Stand as captions of the group boxes until the caller puts in its own names, which FormShow
    // picks up.
    for (int i = 1; i <= 15; ++i) ControlNames[ix(i)] = "Control" + std::to_string(i);
    // Clears all entries first, then selects index 1, the normal spots; index 2, the empty spots,
    // stays off.
    NormalSpots.fill(false);
    NormalSpots[1] = true;
    Control.fill(true);
    Quality.fill(true);
    aResult = -1;
    aTitle.clear();
    ParentHandle = 0;
    Mode = 0;
    NormMethod = 1;
    NormSEQITWindow = 250;
    NormFrameNumber = 0;
    NormFrameOverlap = 0;
    NeedleSpecificNormalisation = false;
}

void TdSelectControls::FormShow(TObject*) {
    // Without a title from the caller, the caption given by the constructor stays.
    if (!aTitle.empty()) Caption = aTitle;
    for (int i = 1; i <= 15; ++i) {
        CB_Group[ix(i)].Caption = ControlNames[ix(i)];
        CB_Group[ix(i)].Checked = Control[ix(i)];
    }
    for (int i = 1; i <= 5; ++i) CB_Quality[ix(i)].Checked = Quality[ix(i)];
    CB_NormalSpots.Checked = NormalSpots[1];
    CB_EmptySpots.Checked = NormalSpots[2];

    // Mode 3 opens the normalisation page and any other mode the groups page. Mode 2 hides the
    // quality controls, and mode 1 is the one that can offer Apply. With Mode 1 and ApplyAllowed
    // set, the user sees groups, quality and the Apply button.
    const bool normPage = Mode == 3;
    TS_Normalisation.TabVisible = normPage;
    TS_Normalisation.Enabled = normPage;
    GB_Method.Visible = normPage;
    PageControl1.SetActivePage(normPage ? &TS_Normalisation : &TS_SelectGroups);
    const bool quality = Mode != 2;
    GB_Quality.Visible = quality;
    for (int i = 1; i <= 5; ++i) CB_Quality[ix(i)].Visible = quality;
    Button_AllQuality.Visible = quality;
    Button_NoQuality.Visible = quality;
    Button_Apply.Visible = Mode == 1 && ApplyAllowed;

    // Codes without a button of their own (1, 8 and any other) check
    // "Total volume".
    int checked = 0;
    for (int i = 0; i < isize(MethodCodes); ++i)
        if (MethodCodes[ix(i)] == NormMethod && NormMethod != 8) checked = i;
    // Sets every button, not just the chosen one, so exactly one is checked whatever an earlier
    // show left behind.
    for (int i = 0; i < isize(MethodCodes); ++i) RB_Method[ix(i)].Checked = i == checked;
    SE_FrameNumber.Value = NormFrameNumber;
    SE_FrameOverlap.Value = NormFrameOverlap;
    SE_Window.Value = NormSEQITWindow;
    CB_GridWise.Checked = NeedleSpecificNormalisation;
}

// Reads the controls of both pages, including hidden ones, which FormShow has filled from the same
// fields.
void TdSelectControls::Button_ApplyClick(TObject*) {
    for (int i = 1; i <= 15; ++i) Control[ix(i)] = CB_Group[ix(i)].Checked;
    for (int i = 1; i <= 5; ++i) Quality[ix(i)] = CB_Quality[ix(i)].Checked;
    NormalSpots[1] = CB_NormalSpots.Checked;
    NormalSpots[2] = CB_EmptySpots.Checked;
    for (int i = 0; i < isize(MethodCodes); ++i)
        if (RB_Method[ix(i)].Checked) NormMethod = MethodCodes[ix(i)];
    NormFrameNumber = SE_FrameNumber.Value;
    NormFrameOverlap = SE_FrameOverlap.Value;
    NormSEQITWindow = SE_Window.Value;
    NeedleSpecificNormalisation = CB_GridWise.Checked;
    // The grid-wise choice is carried by the sign as well as by the flag: frame number 4 and
    // window 250 are stored as -4 and -250, and the overlap is dropped to 0. This must follow the
    // plain copies above, which it modifies.
    if (CB_GridWise.Checked) {
        NormFrameNumber = -NormFrameNumber;
        NormSEQITWindow = -NormSEQITWindow;
        NormFrameOverlap = 0;
    }
    // Comes last so that the parent finds all fields updated when the message arrives.
    if (Mode == 1 && ApplyAllowed) SendMessage(ParentHandle, LW_COMMAND_MESSAGE, 10000, 1);
}

void TdSelectControls::Button_OKClick(TObject* Sender) {
    // Must precede the apply step: with Mode at 0 its condition fails and the parent gets no
    // message, as the caller learns of OK from the result. Mode remains 0 afterwards, so it has to
    // be set again before another show.
    Mode = 0;
    Button_ApplyClick(Sender);
    aResult = 0;
    ModalResult = mrOk;
}

void TdSelectControls::Button_CancelClick(TObject*) {
    // Only the results are set; the settings keep the values they had at show or after the last
    // Apply.
    aResult = -1;
    ModalResult = mrCancel;
}

void TdSelectControls::Button_HelpClick(TObject*) { ShowWebHelp("normalisation.htm"); }

}  // namespace lw
