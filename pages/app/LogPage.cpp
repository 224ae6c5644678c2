/*
 * Runs the Log page's buttons, which clear, copy or save the text of the form's memo; the page
 * holds no text of its own. The constructor ties the buttons and the tab sheet to the handlers.
 */
#include "pages/app/LogPage.h"

#include "pages/app/Form1Shared.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"

namespace lw {

// The handlers capture this object's address, so it must neither move nor end while the form can
// still call them.
TLogPage::TLogPage(TForm1Shared& form)
    : Form(form), Log_Button_Clear(&form), Log_Button_Copy(&form), Log_Button_SaveAs(&form) {
    Log_Button_Clear.Caption = "&Clear";
    Log_Button_Copy.Caption = "&Copy";
    Log_Button_SaveAs.Caption = "&Save as";
    form.TabSheet5.OnShow = [this](TObject* s) { TabSheet5Enter(s); };
    form.TabSheet5.OnEnter = [this](TObject* s) { TabSheet5Enter(s); };
    Log_Button_Clear.OnClick = [this](TObject* s) { Log_Button_ClearClick(s); };
    Log_Button_Copy.OnClick = [this](TObject* s) { Log_Button_CopyClick(s); };
    Log_Button_SaveAs.OnClick = [this](TObject* s) { Log_Button_SaveAsClick(s); };
}

void TLogPage::TabSheet5Enter(TObject* /*Sender*/) { Form.TheTabSheet = 5; }

void TLogPage::Log_Button_ClearClick(TObject* /*Sender*/) { Form.Memo1.Clear(); }

void TLogPage::Log_Button_CopyClick(TObject* /*Sender*/) { Clipboard().SetAsText(Form.Memo1.Lines.Text()); }

void TLogPage::Log_Button_SaveAsClick(TObject* /*Sender*/) {
    TSaveDialog dlg(&Form);
    dlg.Title = "Select text file";
    if (!dlg.Execute()) return;
    // The memo's text (every line ended by CR LF) followed by a line end.
    if (!WriteFileAtomic(dlg.FileName, Form.Memo1.Lines.Text() + "\r\n")) {
        // The failure line goes into the same memo, but after its text was read, so it was not
        // part of what was to be saved.
        std::string text = "Could not write " + dlg.FileName;
        Form.LogLine(text);
        MessageBox(text, "Ledgerwick", MB_OK | MB_ICONERROR);
    }
}

}  // namespace lw
