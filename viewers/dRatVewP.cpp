/*
 * Edits the channel count and resolution of a ratio view. FormShow loads the spin edits from the
 * public fields and remembers the starting values, so the caller must set the fields before
 * showing the form. OK and Apply copy the edits back into the fields, Apply also sends them to
 * HandleParent, and Cancel returns the fields to the remembered values.
 */
#include "viewers/dRatVewP.h"

#include "toolkit/windows/Dialogs.h"

namespace lw {

TdRatioViewPreferences::TdRatioViewPreferences(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Brindlecore - Ratio view preferences";
    TS_Histogram.Caption = "Histogram settings";
    PageControl1.AddPage(TS_Histogram);
    Label_Channels.Caption = "Number of channels ";
    // By this caption the number counts hundredths: the default of 10 reads as 0.10.
    Label_Resolution.Caption = "Resolution ( x 0.01)";
    // The spin edits have no limits.
    SE_Channels.MinValue = SE_Channels.MaxValue = 0;
    SE_Resolution.MinValue = SE_Resolution.MaxValue = 0;
    Button_OK.Caption = "&OK";
    Button_OK.Default = true;
    Button_Cancel.Caption = "&Cancel";
    Button_Cancel.Cancel = true;
    Button_Apply.Caption = "&Apply";
    Button_Help.Caption = "&Help";
    OnShow = [this](TObject* s) { FormShow(s); };
    Button_OK.OnClick = [this](TObject* s) { Button_OKClick(s); };
    Button_Cancel.OnClick = [this](TObject* s) { Button_CancelClick(s); };
    Button_Apply.OnClick = [this](TObject* s) { Button_ApplyClick(s); };
    Button_Help.OnClick = [this](TObject* s) { Button_HelpClick(s); };
}

void TdRatioViewPreferences::FormShow(TObject*) {
    SE_Channels.Value = Channels;
    SE_Resolution.Value = Resolution;
    // Remembered at each show and not changed by Apply. Opened with 40 channels, set to 60 and
    // applied, the form still gives back 40 on Cancel.
    OldChannels = Channels;
    OldResolution = Resolution;
}

void TdRatioViewPreferences::Button_OKClick(TObject*) {
    Channels = SE_Channels.Value;
    Resolution = SE_Resolution.Value;
    aResult = 0;
    ModalResult = mrOk;
}

void TdRatioViewPreferences::Button_CancelClick(TObject*) {
    // The view takes the old values back, undoing what "&Apply" did.
    Channels = OldChannels;
    Resolution = OldResolution;
    // The same result as after OK, so a caller going by aResult takes the restored fields;
    // ModalResult tells the two endings apart.
    aResult = 0;
    ModalResult = mrCancel;
}

void TdRatioViewPreferences::Button_ApplyClick(TObject*) {
    Channels = SE_Channels.Value;
    Resolution = SE_Resolution.Value;
    // Each value travels in its own message, told apart by the first parameter; the two messages
    // without a value follow once both have been delivered.
    SendMessage(HandleParent, LW_COMMAND_MESSAGE, 1000, LPARAM(Channels));
    SendMessage(HandleParent, LW_COMMAND_MESSAGE, 1001, LPARAM(Resolution));
    SendMessage(HandleParent, LW_COMMAND_MESSAGE, 1099, 0);
    SendMessage(HandleParent, LW_COMMAND_MESSAGE, 0, 0);
}

void TdRatioViewPreferences::Button_HelpClick(TObject*) {
    MessageBox("Ratio view Preferences V1.0\nfrom 14.05.2002", "Brindlecore", MB_OK);
}

}  // namespace lw
