/*
 * Edits up to ten named parameters in two columns and can remember them between runs. FormCreate
 * clears all slots, the caller then fills in names and proposals, and FormShow reveals the slots
 * in use. Button_OKClick reads the edits back into the parameter arrays and stores them under
 * aRegKey when one is given. Loops over parameters run from 1 to 10; slot 0 is created but stays
 * hidden.
 */
#include "services/dProcParm.h"

#include <cstdio>

#include "services/TextHelpers.h"
#include "services/fLogwin.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Registry.h"

namespace lw {

namespace {

std::string ValueName(int i) { return "Parameter_" + std::to_string(i); }

}  // namespace

TdProcessParameter::TdProcessParameter(TComponent* AOwner)
    : TForm(AOwner), Button_Help(this), Button_Cancel(this), Button_OK(this) {
    Position = poOwnerFormCenter;
    for (int i = 0; i < ProcParamSlots; ++i) {
        Label_Param[i].Owner = this;
        Edit_Param[i].Owner = this;
        Label_Param[i].Name = "Label_Param" + std::to_string(i);
        Edit_Param[i].Name = "Edit_Param" + std::to_string(i);
        // Odd parameters in the left column, even ones in the right.
        const int col = (i - 1) % 2, row = (i - 1) / 2;
        // Parameter 4 has col 1 and row 1: its label lies at 208, 56 and its edit 16 pixels below,
        // at 208, 72. Slot 0 gets col -1 and so lies left of the window.
        Label_Param[i].SetBounds(8 + col * 200, 8 + row * 48, 180, 16);
        Edit_Param[i].SetBounds(8 + col * 200, 24 + row * 48, 180, 24);
    }
    Button_Help.Caption = "&Help";
    Button_Cancel.Caption = "&Cancel";
    Button_Cancel.Cancel = true;
    Button_OK.Caption = "&OK";
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnDropFiles = [this](TObject* s, const std::vector<std::string>& f) { FormDropFiles(s, f); };
    Button_OK.OnClick = [this](TObject* s) { Button_OKClick(s); };
    Button_Cancel.OnClick = [this](TObject* s) { Button_CancelClick(s); };
    Button_Help.OnClick = [this](TObject* s) { Button_HelpClick(s); };
    FormCreate(this);
}

// Wipes names and proposals too, so the caller must fill them in after this has run.
void TdProcessParameter::FormCreate(TObject*) {
    aTitle.clear();
    Info.clear();
    aRegKey.clear();
    for (int i = 0; i < ProcParamSlots; ++i) {
        PAramName[i].clear();
        StringParam[i].clear();
        RealPAram[i] = 0;
        LongintParam[i] = 0;
        ParamIsNumber[i] = false;
        Label_Param[i].Caption.clear();
        Label_Param[i].Visible = false;
        Edit_Param[i].Text.clear();
        Edit_Param[i].Visible = false;
    }
    Result = -1;
    aResult = -100;
}

void TdProcessParameter::FormShow(TObject*) {
    if (!aTitle.empty()) Caption = aTitle;
    TRegistry reg;
    const bool regOpen = !aRegKey.empty() && reg.OpenKey(aRegKey, true);
    // The first source that has a text wins: the remembered value, then StringParam, then the
    // numbers. Without a key, or when it can't be opened, the remembered value is skipped.
    for (int i = 1; i <= 10; ++i) {
        std::string text;
        if (regOpen && !reg.TryReadString(ValueName(i), text)) text.clear();
        if (text.empty()) text = StringParam[i];
        if (text.empty()) {
            if (LongintParam[i] != 0) text = std::to_string(LongintParam[i]);
            // A non-zero real replaces the integer's text: 3 and 2.5 together propose "2.500"
            // behind 5 spaces.
            if (RealPAram[i] != 0) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%10.3f", RealPAram[i]);
                text = buf;
            }
        }
        // A slot with neither value nor name stays hidden; one with a name but no value shows "0".
        if (text.empty() && PAramName[i].empty()) continue;
        Edit_Param[i].Text = text.empty() ? "0" : text;
        Label_Param[i].Caption = PAramName[i];
        Edit_Param[i].Visible = true;
        Label_Param[i].Visible = true;
    }
    Button_OK.Default = true;
}

// Each dropped file goes into the first empty edit of the left column (1, 3, 5, 7, 9). Files that
// find none empty are ignored.
void TdProcessParameter::FormDropFiles(TObject*, const std::vector<std::string>& Files) {
    for (const std::string& file : Files) {
        for (int i = 1; i <= 9; i += 2) {
            if (Edit_Param[i].Text.empty()) {
                Edit_Param[i].Text = file;
                break;
            }
        }
    }
}

void TdProcessParameter::Button_OKClick(TObject*) {
    for (int i = 1; i <= 10; ++i) {
        StringParam[i] = Edit_Param[i].Text;
        double v = 0;
        ParamIsNumber[i] = TextToNumber(StringParam[i], v);
        RealPAram[i] = v;
        LongintParam[i] = RoundToInt(v);
    }
    if (!aTitle.empty()) Caption = aTitle;
    if (!aRegKey.empty()) {
        TRegistry reg;
        bool ok = reg.OpenKey(aRegKey, true);
        // Stops at the first failed write. An empty text isn't written, so a value remembered
        // earlier stays. A failure is only logged: the dialog still closes with OK, and the caller
        // has its values.
        for (int i = 1; ok && i <= 10; ++i)
            if (!StringParam[i].empty()) ok = reg.WriteString(ValueName(i), StringParam[i]);
        if (!ok) Log_Line("Could not store the parameters under " + aRegKey);
    }
    Result = 0;
    aResult = 0;
    ModalResult = mrOk;
}

// Sets only the two result codes; the parameter arrays keep what they held before the dialog was
// shown.
void TdProcessParameter::Button_CancelClick(TObject*) {
    Result = -1;
    aResult = -100;
    ModalResult = mrCancel;
}

void TdProcessParameter::Button_HelpClick(TObject*) {
    if (!Info.empty())
        MessageBox(Info, Caption, MB_OK);
    else
        MessageBox("Generic parameter dialog\nPart of Ledgerwick.", Caption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace lw
