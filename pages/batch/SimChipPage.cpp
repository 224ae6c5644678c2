/*
 * Connects the controls of the SimChip tab to the simulation engine. The Go and Permutate handlers
 * take the same path: ReadSetup copies the edits into the shared record Chip, the engine works on
 * that record, and the outcome is kept in LastRun and shown in a box. The dump handler skips
 * ReadSetup and writes whatever Chip holds at that moment. The remaining handlers fill edits or
 * show the help text.
 */
#include "pages/batch/SimChipPage.h"

#include "pages/app/Form1Shared.h"
#include "numeric/CellValue.h"
#include "table/NumberRead.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Registry.h"

namespace lw {

namespace {

// A number of an edit: "." or "," as the decimal point.
bool ReadNumber(const std::string& Text, double& Value) { return ReadCellValue(Text, Value, true); }

}  // namespace

// The lambdas capture a bare this, and one of them is stored in Form.SimChip, a sheet that belongs
// to the form. The page object must therefore stay alive, at the same address, for as long as
// these events can fire.
TSimChipPage::TSimChipPage(TForm1Shared& form)
    : Form(form),
      Button_SimChip_Dump(&form),
      Edit_SimChip_RatioThres(&form),
      Edit_SimChip_RepSDevThres(&form),
      RGroup_SimChip_FilterMode(&form),
      Button_SimChip_Permutator(&form),
      Button_SimChip_Help(&form),
      Edit_SimChip_BaseName(&form),
      Edit_SimChip_PermSource(&form),
      Edit_SimChip_Replicates(&form),
      Edit_SimChip_Lines(&form),
      Edit_SimChip_Cycles(&form),
      Button_SimChip_BaseName(&form),
      Button_SimChip_GetPermSource(&form),
      Edit_SimChip_Mean(&form),
      Edit_SimChip_SDev(&form),
      Edit_SimChip_RepSDev(&form),
      Button_SimChip_Go(&form),
      SaveDialog1(&form),
      OpenDialog1(&form) {
    Form.SimChip.Caption = "SimChip";
    Button_SimChip_Dump.Caption = "Dump->File";
    Edit_SimChip_RatioThres.Text = "1";
    Edit_SimChip_RepSDevThres.Text = "1";
    // The order of these items is part of the interface: ReadSetup stores the chosen index as
    // Chip's FilterMode, so "Ratio <= t" is passed on as 1. Append new modes at the end.
    RGroup_SimChip_FilterMode.Items.Add("Ratio >= t");
    RGroup_SimChip_FilterMode.Items.Add("Ratio <= t");
    RGroup_SimChip_FilterMode.Items.Add("Ratio >= | t |");
    RGroup_SimChip_FilterMode.ItemIndex = 0;
    Button_SimChip_Permutator.Caption = "Permutate";
    Button_SimChip_Help.Caption = "?";
    Edit_SimChip_Cycles.Text = "1";
    Button_SimChip_BaseName.Caption = "...";
    Button_SimChip_GetPermSource.Caption = "...";
    Button_SimChip_Go.Caption = "Go !";
    Button_SimChip_Go.OnClick = [this](TObject* s) { Button_SimChip_GoClick(s); };
    Button_SimChip_Permutator.OnClick = [this](TObject* s) { Button_SimChip_PermutatorClick(s); };
    // Go and Permutate are the two buttons whose handlers build a tRunStart; a new button that
    // starts a run needs both.
    Form.StartsARun(Button_SimChip_Go);
    Form.StartsARun(Button_SimChip_Permutator);
    Button_SimChip_Dump.OnClick = [this](TObject* s) { Button_SimChip_DumpClick(s); };
    Button_SimChip_GetPermSource.OnClick = [this](TObject* s) { Button_SimChip_GetPermSourceClick(s); };
    Button_SimChip_Help.OnClick = [this](TObject* s) { Button_SimChip_HelpClick(s); };
    Form.SimChip.OnShow = [this](TObject* s) { SimChipShow(s); };
}

// Reads the ini file again on each call. The fallback path is built even when the key exists, so
// ConfigFolder() is called either way.
std::string TSimChipPage::DefaultDumpFile() const {
    return TIniFile(Form.IniFileName).ReadString("SimChip", "DumpFile", ConfigFolder() + "/simchip.txt");
}

std::string TSimChipPage::DefaultPermSource() const {
    return TIniFile(Form.IniFileName).ReadString("SimChip", "PermSource", ConfigFolder() + "/permsource.txt");
}

// Puts these seven edits back to their defaults whenever the sheet's OnShow fires, replacing what
// was typed there. Cycles, both thresholds and the filter mode are set in the constructor instead
// and keep the user's values.
void TSimChipPage::SimChipShow(TObject* /*Sender*/) {
    Edit_SimChip_BaseName.Text = DefaultDumpFile();
    Edit_SimChip_PermSource.Text = DefaultPermSource();
    Edit_SimChip_Replicates.Text = "4";
    Edit_SimChip_Lines.Text = "25000";
    Edit_SimChip_Mean.Text = "0";
    Edit_SimChip_SDev.Text = "0.357098725";
    Edit_SimChip_RepSDev.Text = "0.73651589";
}

// Works in two passes: all eight numbers are parsed first, and only then is Chip written. A bad
// number thus leaves the previous setup whole; the first one found is reported here, so callers
// just return on false.
bool TSimChipPage::ReadSetup() {
    struct tNum {
        const TEdit& Edit;
        const char* Name;
        double Value;
    };
    // The row order must match the indexes n[0] to n[7] used below.
    tNum n[] = {{Edit_SimChip_Replicates, "Replicates", 0},
                {Edit_SimChip_Lines, "Lines", 0},
                {Edit_SimChip_Cycles, "Cycles", 0},
                {Edit_SimChip_Mean, "Mean", 0},
                {Edit_SimChip_SDev, "SDev", 0},
                {Edit_SimChip_RepSDev, "RepSDev", 0},
                {Edit_SimChip_RepSDevThres, "RepSDev Threshold", 0},
                {Edit_SimChip_RatioThres, "Ratio Threshold", 0}};
    for (tNum& k : n)
        if (!ReadNumber(k.Edit.Text, k.Value)) {
            LastRun = {tStatusCode::BadInput, std::string("SimChip: \"") + k.Name + "\" is not a number."};
            Form.Fail(LastRun);
            return false;
        }
    tSimChip& c = *Chip;
    // The cast drops the fraction: "4,9" is read as 4.9 and gives 4 replicates. Ranges are not
    // tested in this method.
    c.Replicates = static_cast<int>(n[0].Value);
    c.Lines = static_cast<int>(n[1].Value);
    c.Cycles = static_cast<int>(n[2].Value);
    c.GaussMean = static_cast<float>(n[3].Value);
    c.GaussSDev = static_cast<float>(n[4].Value);
    c.RepSDev = static_cast<float>(n[5].Value);
    c.RepSDevThreshold = static_cast<float>(n[6].Value);
    c.RatioThreshold = static_cast<float>(n[7].Value);
    c.BaseName = Edit_SimChip_BaseName.Text;
    // With no radio item selected ItemIndex is -1, which becomes 0, "Ratio >= t".
    c.FilterMode = std::max(RGroup_SimChip_FilterMode.ItemIndex, 0);
    return true;
}

void TSimChipPage::Button_SimChip_GoClick(TObject* /*Sender*/) {
    // Lives until the handler returns, so the run also covers the closing message box.
    const tRunStart runStart("SimChip");
    if (!runStart) return;
    if (!ReadSetup()) return;
    LastRun = SimChip_Generate(*Chip, Form);
    // Tested before the general failure, so that a stopped run goes to ReportStopped and reaches
    // neither Fail nor the result box.
    if (LastRun == tStatusCode::Aborted) return Form.ReportStopped(LastRun.Text);
    if (!LastRun) return Form.Fail(LastRun);
    Form.Box(SimChip_ResultText(*Chip, -1), "SimChip", MB_OK);
}

void TSimChipPage::Button_SimChip_PermutatorClick(TObject* /*Sender*/) {
    const tRunStart runStart("SimChip permutator");
    if (!runStart) return;
    if (!ReadSetup()) return;
    // Checked before the source file is read, because Replicates is handed to the reader.
    if (tStatus s = SimChip_CheckSetup(*Chip, true); !s) {
        LastRun = s;
        return Form.Fail(s);
    }
    std::vector<std::vector<float>> columns;
    int lines = 0;
    LastRun = SimChip_ReadPermSource(Edit_SimChip_PermSource.Text, Chip->Replicates, columns, lines, Form);
    // Runs only when the read succeeded; otherwise LastRun still holds the read's status, and the
    // tests below serve both steps.
    if (LastRun) LastRun = SimChip_Permutate(*Chip, columns, Form);
    if (LastRun == tStatusCode::Aborted) return Form.ReportStopped(LastRun.Text);
    if (!LastRun) return Form.Fail(LastRun);
    Form.Box(SimChip_ResultText(*Chip, lines), "SimChip", MB_OK);
}

// Edits changed since the last ReadSetup have no effect on the dump. Leaving the file dialog
// without a choice keeps LastRun as it was.
void TSimChipPage::Button_SimChip_DumpClick(TObject* /*Sender*/) {
    SaveDialog1.Title = "Select target file";
    SaveDialog1.Filter = "Tab delimited (*.txt)|*.txt";
    SaveDialog1.FilterIndex = 1;
    if (!SaveDialog1.Execute()) return;
    const std::string target = SimChip_DumpName(*Chip, SaveDialog1.FileName);
    // The forced ".txt" may name another file than the one chosen.
    if (target != SaveDialog1.FileName && FileExists(target) &&
        Form.Box(target + " exists. Replace it?", "Ledgerwick - Dump file", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // Declining is recorded in LastRun but not passed to Fail, so no error is shown.
        LastRun = {tStatusCode::Cancelled, "SimChip: dump cancelled"};
        return;
    }
    LastRun = SimChip_WriteFile(*Chip, 1, 1, SaveDialog1.FileName);
    if (!LastRun) return Form.Fail(LastRun);
    Form.Box("Done.", "Ledger wick - Dump file", MB_OK);
}

void TSimChipPage::Button_SimChip_GetPermSourceClick(TObject* /*Sender*/) {
    OpenDialog1.Title = "Select permutation source file";
    OpenDialog1.Filter = "Tab delimited (*.txt)|*.txt";
    OpenDialog1.FilterIndex = 1;
    // Only the path is taken over here; the file is read when Permutate is clicked.
    if (OpenDialog1.Execute()) Edit_SimChip_PermSource.Text = OpenDialog1.FileName;
}

// Returns a string literal, which lives as long as the program and must not be freed.
const char* TSimChipPage::HelpText() {
    return "SimChip - Permutator\n\nThis tools generates virtual chips based on real experiments.\nTherefore, a tab "
           "delimited textfile (->Perm Source) is read.\nThe file should contain several columns (->Replicates).\nEach "
           "column should contain ratios from a single hybridisation.\nThe number of values per column should be the "
           "same (->Lines).\nEmpty tabs (=missing values) are ignored.\n\nFor each simulation cycle, the ratios from "
           "each single replicate\nare randomly shuffled. After the reshuffling, average ratio and\nand standard "
           "deviation of average are calculated for each simulated\ngene.\n\nNext the \"Genes\" are filtered using "
           "->\"Ratio threshold\" and\n->\"RepSDev threshold\". The \"genes\" matching the filter are counted.\n\n"
           "Finally, the average of the filtered genes from all simulation\n->\"Cycles\" is calculated and displayed.";
}

void TSimChipPage::Button_SimChip_HelpClick(TObject* /*Sender*/) {
    Form.Box(HelpText(), "Ledgerwick - Simchip", MB_OK);
}

}  // namespace lw
