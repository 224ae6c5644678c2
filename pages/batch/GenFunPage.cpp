/*
 * Runs one of the listed table operations over the files in the main form's file list. GO takes a
 * run start, matches the selected caption and calls the method for it; that method copies the file
 * names, passes them with the page's edit fields to an engine function and turns the returned
 * status into a stop report, a failure or a "Done" box. The Par fields have no fixed meaning: Par2
 * is read as text by one operation and as a number by the other.
 */
#include "pages/batch/GenFunPage.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pages/app/Form1Shared.h"
#include "engines/batch/BatchFiles.h"
#include "engines/batch/GenericFunctions.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {

namespace {

// The captions double as keys: GenFun_Button_GOClick and GenFun_Button_HelpOperationClick compare
// the selected text with these words. An operation's caption changed here alone falls through to
// GenFun_NotAvailable.
constexpr const char* kItems[] = {"Exchange column", "Exchange cell", "Set cell", "Expand multi argument cells"};

constexpr const char* kExchangeColumnHelp =
    "Exchange Column\n\nThis function can exchange a single column in all selected files.\nFile1: Specify reference "
    "file from which the colum shall originate.\n            Use \"...\" button to open a file selection "
    "dialog.\nPar1: Specify on the number of column in the reference file.\nPar2: Specify number of column which "
    "will be replaced selected files.\n\nClock GO button to start processing";

}  // namespace

TGenFunPage::TGenFunPage(TForm1Shared& form)
    : Form(form),
      GenFun_Edit_File1(&form),
      GenFun_Edit_File2(&form),
      GenFun_Button_Browse1(&form),
      GenFun_Button_Browse2(&form),
      GenFun_List_Operation(&form),
      GenFun_Button_HelpOperation(&form),
      GenFun_Edit_Par1(&form),
      GenFun_Edit_Par2(&form),
      GenFun_Edit_Par3(&form),
      GenFun_Edit_Par4(&form),
      GenFun_Edit_Par5(&form),
      GenFun_Edit_Par6(&form),
      GenFun_Edit_Par7(&form),
      GenFun_Edit_Par8(&form),
      GenFun_Edit_Par9(&form),
      GenFun_Button_GO(&form),
      OpenDialog1(&form) {
    GenFun_Edit_File1.Tag = 1;
    GenFun_Edit_File2.Text = "GenFun_Edit_File2";
    GenFun_Button_Browse1.Caption = "...";
    GenFun_Button_Browse2.Caption = "...";
    for (const char* item : kItems) GenFun_List_Operation.Items.Add(item);
    GenFun_Button_HelpOperation.Caption = "???";
    GenFun_Button_GO.Caption = "GO";
    GenFun_List_Operation.OnClick = [this](TObject* s) { GenFun_List_OperationClick(s); };
    GenFun_Button_GO.OnClick = [this](TObject* s) { GenFun_Button_GOClick(s); };
    Form.StartsARun(GenFun_Button_GO);
    // The reference file of "Exchange column" is chosen with its "...".
    GenFun_Button_Browse1.OnClick = [this](TObject* s) { GenFun_Button_Browse1Click(s); };
    GenFun_Button_HelpOperation.OnClick = [this](TObject* s) { GenFun_Button_HelpOperationClick(s); };
}

void TGenFunPage::GenFun_List_OperationClick(TObject* /*Sender*/) {}

void TGenFunPage::GenFun_Button_GOClick(TObject* /*Sender*/) {
    // Lives until the handler returns and so spans the whole operation; when it tests false the
    // click does nothing.
    const tRunStart runStart("Generic functions");
    if (!runStart) return;
    const int item = GenFun_List_Operation.ItemIndex;
    // With no item selected the index is negative, and Items[item] below must not be reached.
    if (item < 0 || item >= GenFun_List_Operation.Items.Count()) return;
    const std::string& name = GenFun_List_Operation.Items[item];
    if (name == "Expand multi argument cells") return Expand_multi_argument_cells();
    if (name == "Exchange column") return GenFun_Exchange_Column();
    // The items without an operation say so.
    Form.Fail(GenFun_NotAvailable(name));
}

void TGenFunPage::Expand_multi_argument_cells() {
    if (Form.List_Files.Items.Count() == 0) return MessageBeep();
    std::vector<std::string> files;
    // The engine gets its own copy of the names, so its work does not hang on the list box while
    // it runs.
    for (const std::string& f : Form.List_Files.Items) files.push_back(f);
    const tStatus s =
        GenFun_ExpandMultiArgumentCells(files, SetupInt(GenFun_Edit_Par1.Text), GenFun_Edit_Par2.Text, Form);
    // A stop is sorted out before the general failure test, so that it is reported as a stop and
    // not as an error.
    if (s == tStatusCode::Aborted) return Form.ReportStopped(s.Text);
    if (!s) return Form.Fail(s);
    MessageBox("Done", "Ledgerwick", MB_OK);
}

void TGenFunPage::GenFun_Exchange_Column() {
    if (Form.List_Files.Items.Count() == 0) return MessageBeep();
    std::vector<std::string> files;
    for (const std::string& f : Form.List_Files.Items) files.push_back(f);
    // With Par1 3 and Par2 5, column 3 of File1 goes into column 5 of the selected files.
    const tStatus s = GenFun_ExchangeColumn(GenFun_Edit_File1.Text, SetupInt(GenFun_Edit_Par1.Text), files,
                                            SetupInt(GenFun_Edit_Par2.Text), Form);
    if (s == tStatusCode::Aborted) return Form.ReportStopped(s.Text);
    if (!s) return Form.Fail(s);
    MessageBox("Done", "Ledgerwick", MB_OK);
}

void TGenFunPage::GenFun_Button_Browse1Click(TObject* /*Sender*/) {
    OpenDialog1.Title = "Select reference file";
    OpenDialog1.Filter = "Tab delimited text (*.txt)|*.txt|Any file (*.*)|*.*";
    OpenDialog1.FilterIndex = 1;
    // The dialog starts from the present name, and the edit changes only when Execute returns
    // true, so a cancel keeps it.
    OpenDialog1.FileName = GenFun_Edit_File1.Text;
    if (OpenDialog1.Execute()) GenFun_Edit_File1.Text = OpenDialog1.FileName;
}

void TGenFunPage::GenFun_Button_HelpOperationClick(TObject* /*Sender*/) {
    const int item = GenFun_List_Operation.ItemIndex;
    if (item < 0 || item >= GenFun_List_Operation.Items.Count()) return;
    const bool exchange = GenFun_List_Operation.Items[item] == "Exchange column";
    MessageBox(exchange ? kExchangeColumnHelp : "No help available", "Ledgerwick", MB_OK | MB_ICONINFORMATION);
}

}  // namespace lw
