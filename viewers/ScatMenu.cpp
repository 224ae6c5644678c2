// The scatter plot's menu bar and pop-up menus: every entry bound to its
// handler, the Ctrl keys of the menu entries, and the handlers that only the
// menus reach (the save dialogs, the transforms, printing, the script run).
#include <algorithm>

#include "services/TextHelpers.h"
#include "services/ViewerRecords.h"
#include "services/fLogwin.h"
#include "services/uDocu.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Printers.h"
#include "toolkit/windows/WindowRun.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "viewers/RatView.h"
#include "viewers/ScatMouse.h"
#include "viewers/ScatPlot.h"
#include "viewers/ScatTools.h"

namespace lw {

namespace {

// Item gets its caption and handler and goes to the end of Parent.
void Entry(TMenuItem& Parent, TMenuItem& Item, const char* Caption, TNotifyEvent Click = {}) {
    // Without a Click the item keeps whatever OnClick it already has, which suits headings that
    // only open a sub-menu. Add appends, so the order of the Entry and Place calls below is the
    // order on the screen.
    Item.Caption = Caption;
    if (Click) Item.OnClick = std::move(Click);
    Parent.Add(Item);
}

// A sub-menu already captioned (and bound) elsewhere goes to Parent.
void Place(TMenuItem& Parent, TMenuItem& Item) { Parent.Add(Item); }

}  // namespace

// Builds each menu from the top down: the heading goes into the bar first, then its entries go
// into the heading. Entry serves items captioned here, Place those whose caption and handler are
// set elsewhere, so a change to a placed item's text or action does not belong in this method.
// Each call adds every item again, so it must run once per window.
void TBrindle_ScatterPlot::BuildMenuBar() {
    TMenuItem& bar = MainMenu1.Items;

    Entry(bar, File_, "&File");
    Entry(File_, File_Open, "&Open data file", [this](TObject*) { OpenData(1); });
    Entry(File_, File_AppendData, "&Append data file", [this](TObject*) { OpenData(2); });
    Entry(File_, File_Save, "&Save");
    // The three flags choose X, Y and ratio in that order, as the captions show: "Ratios" sets the
    // last alone, "X/Y data" the first two and "All data" all three.
    Entry(File_Save, File_Save_Ratios, "&Ratios", [this](TObject*) { SaveDataClick("", false, false, true); });
    Entry(File_Save, File_Save_XYData, "&X/Y data", [this](TObject*) { SaveDataClick("", true, true, false); });
    Entry(File_Save, File_Save_AllData, "All data ((X/Y/Ratio)",
          [this](TObject*) { SaveDataClick("", true, true, true); });
    Entry(File_Save, File_Save_DataComments, "Data + Comments",
          [this](TObject*) { SaveDataClick("", true, true, true); });
    Entry(File_Save, File_Save_Fullfeaturelist1, "Full feature list",
          [this](TObject*) { File_Save_Fullfeaturelist(""); });
    Entry(File_Save, File_Save_Originalfile, "Original target file",
          [this](TObject* s) { File_Save_OriginalfileClick(s); });
    Entry(File_, File_PrinterSetup, "Printer set&up", [this](TObject* s) { File_PrinterSetupClick(s); });
    Entry(File_, File_Print, "&Print", [this](TObject* s) { File_PrintClick(s); });
    Entry(File_, File_Exit, "E&xit", [this](TObject*) { Close(); });

    Entry(bar, Edit_, "&Edit");
    Entry(Edit_, Edit_Paste, "&Paste");
    // The numbers match the modes of PasteData, where 1 stands for X values, 2 for Y values and 10
    // for spot names.
    Entry(Edit_Paste, Edit_Paste_X, "&X data", [this](TObject*) { Paste_Data(1); });
    Entry(Edit_Paste, Edit_Paste_Y, "&Y data", [this](TObject*) { Paste_Data(2); });
    Entry(Edit_Paste, Edit_Paste_Comments, "&Comments", [this](TObject*) { Paste_Data(10); });
    Entry(Edit_, Edit_CopyData, "Copy &data");
    // Modes 1 to 6 are the range CopyDataText knows; any other number gives empty lines there, so
    // a new entry needs its mode added to that function first.
    Entry(Edit_CopyData, Edit_CopyData_Full, "&Full table", [this](TObject*) { CopyData(1); });
    Entry(Edit_CopyData, Edit_CopyData_Differential, "&Differential ratios", [this](TObject*) { CopyData(2); });
    Entry(Edit_CopyData, Edit_CopyData_Ln, "&Ln ratios", [this](TObject*) { CopyData(3); });
    Entry(Edit_CopyData, Edit_CopyData_X, "X-data", [this](TObject*) { CopyData(4); });
    Entry(Edit_CopyData, Edit_CopyData_Y, "Y-data", [this](TObject*) { CopyData(5); });
    Entry(Edit_CopyData, Edit_CopyData_XY, "X/Y-data", [this](TObject*) { CopyData(6); });
    Entry(Edit_, Edit_SelectedGenes, "&Selected genes");
    Entry(Edit_SelectedGenes, Edit_SaveGenelist1, "&Save", [this](TObject*) { Edit_SaveGenelist(""); });
    Entry(Edit_SelectedGenes, Edit_ViewGenelist, "&View", [this](TObject* s) { Edit_ViewGenelistClick(s); });
    Entry(Edit_SelectedGenes, Edit_CopyGenelist, "&Copy", [this](TObject* s) { Edit_CopyGenelistClick(s); });
    Entry(Edit_, Edit_Copy, "&Copy view", [this](TObject* s) { Edit_CopyClick(s); });
    Entry(Edit_, Edit_AddToDocumentation, "Add view to documentation",
          [this](TObject* s) { Addviewtodocumentation1Click(s); });
    Entry(Edit_, Edit_SaveAsJPEG, "Save as &JPEG", [this](TObject* s) { Edit_SaveAsJPEGClick(s); });
    Entry(Edit_, Edit_Find, "&Find", [this](TObject* s) { Find1Click(s); });
    Entry(Edit_, Edit_Command, "&Command", [this](TObject*) { CommandLine(); });

    // "&Compensate" is the sub-menu of the methods; its first entry is the
    // dialog of reference spots and method (Ctrl+N), which then runs it.
    Place(bar, Normalisation_);
    Place(Normalisation_, Compute_Statistics);
    Place(Normalisation_, Compute_Compensate);
    // Drops a handler bound earlier, so that choosing this item only opens its sub-menu. The
    // handler stays reachable through the dialog entry added next, which calls
    // Compute_CompensateClick.
    Compute_Compensate.OnClick = {};
    Entry(Compute_Compensate, Compensate_Dialog, "&Normalisation dialog",
          [this](TObject* s) { Compute_CompensateClick(s); });
    Place(Compute_Compensate, Compensate_Selectspots);
    Compensate_Selectspots.OnClick = [this](TObject* s) { Compute_SelectspotsClick(s); };
    // Only the order inside the sub-menu is decided here. The list holds pointers because the menu
    // must link the window's own items, whose check marks and handlers are used elsewhere, and not
    // copies of them.
    for (TMenuItem* m : {&CompensateVolume, &CompensateMeanRatioCentering, &CompensateMedianRatioCentering,
                         &CompensateRegression, &Compensate_ControlIntensity, &Compensate_QuantileIntensity,
                         &Globalvariancenormalisation1})
        Place(Compute_Compensate, *m);
    Place(Normalisation_, Compute_Selectspots);
    Entry(Normalisation_, Compute_Weighted, "&Weighted", [this](TObject* s) { Compute_WeightedClick(s); });
    Entry(Normalisation_, Compute_Ratiothresholding, "Ratio &thresholding",
          [this](TObject* s) { Compute_RatiothresholdingClick(s); });
    Place(Normalisation_, Compute_Rescale);
    Place(Normalisation_, Compute_ViewHistory);

    Entry(bar, Transform_, "&Transform");
    // One method serves these three, told apart by number: 1 for log2, 2 for the square root, 3
    // for the cubic root. The entries after them have handlers of their own.
    Entry(Transform_, Transform_Log2, "&Log2 transform", [this](TObject*) { Transform(1, true); });
    Entry(Transform_, Transform_SquareRoot, "&Square root", [this](TObject*) { Transform(2, true); });
    Entry(Transform_, Transform_CubicRoot, "&Cubic root", [this](TObject*) { Transform(3, true); });
    Entry(Transform_, Transform_RatioRip, "-> Ratio / Ri&p", [this](TObject* s) { Transform_RatioRipClick(s); });
    Entry(Transform_, Transform_RatioIntensity, "-> Ratio / &Intensity",
          [this](TObject* s) { Transform_RatioIntensityClick(s); });
    Entry(Transform_, Transform_Quantileplot, "-> &Quantile plot",
          [this](TObject* s) { Transform_QuantileplotClick(s); });
    Entry(Transform_, Transform_RatioDistribution, "&Ratio Distribution",
          [this](TObject* s) { Transform_RatioDistributionClick(s); });
    Entry(Transform_, Transform_DynamicThresholding, "Dynamic data thresholding",
          [this](TObject* s) { Transform_DynamicdataThresholdingClick(s); });

    Place(bar, View_);
    for (TMenuItem* m : {&View_Cluster, &View_Lines, &View_NormLines, &View_Spots, &View_GeneNames, &View_Scaling,
                         &View_RIP})
        Place(View_, *m);

    Place(bar, Updatetable);
    Entry(bar, Window_, "&Window");
    Entry(Window_, Window_New, "&New", [this](TObject* s) { Window_NewClick(s); });
    Entry(bar, Tools_, "&Tools");
    Entry(Tools_, Tools_Cluster, "&Cluster", [this](TObject* s) { Toools_ClusterClick(s); });
    Entry(Tools_, Tools_Script, "Script");
    Entry(Tools_Script, Tools_Script_Edit, "&Edit", [this](TObject* s) { Tools_Script_EditClick(s); });
    Entry(Tools_Script, Tools_Script_Run, "&Run", [this](TObject* s) { Tools_Script_RunClick(s); });

    Place(bar, Preferences_);
    Place(Preferences_, Preferences_ViewFileNames);
    Entry(Preferences_, Preferences_Boxsize, "&Box size", [this](TObject* s) { Boxsize1Click(s); });
    Entry(Preferences_, Preferences_Markedboxsize, "&Marked box size", [this](TObject* s) { MarkedboxsizeClick(s); });
    Entry(Preferences_, Preferences_Boxpen, "Box pen width", [this](TObject* s) { Boxpen1Click(s); });
    Entry(Preferences_, Preferences_Linepen, "Line pen width", [this](TObject* s) { Linepenwidth1Click(s); });
    Entry(Preferences_, Preferences_Fontsize, "Font size", [this](TObject* s) { Preferences_FontsizeClick(s); });

    Place(bar, Help_);
    Entry(Help_, Help_Info, "&Info", [this](TObject* s) { Info1Click(s); });
    Entry(Help_, Help_Help, "Help", [this](TObject* s) { Help_HelpClick(s); });
    Place(Help_, Help_Hotkeys);
    Place(Help_, Help_Last);  // the last entry: "New 07.04.2005"

    // The plot's pop-up: data sets, axes, hint and the selected spots' marks.
    TMenuItem& fmt = POM_Format.Items;
    Place(fmt, POM_FormatDataSets);
    Entry(fmt, POM_FormatAxes, "Format &axes");
    // The pop-up entries pass the click on to the items of the View menu, so the switching of an
    // axis and its check mark are kept in one place. The font size entry has no such twin and
    // calls its handler directly.
    Entry(POM_FormatAxes, POM_FormatAxes_XLog, "&X-logarithmic", [this](TObject*) { Scaling_XLog.Click(); });
    Entry(POM_FormatAxes, POM_FormatAxes_YLog, "&Y-logarithmic", [this](TObject*) { Scaling_YLog.Click(); });
    Entry(POM_FormatAxes, POM_FormatAxes_Symmetric, "Symmetric", [this](TObject*) { Scaling_Symmetric.Click(); });
    Entry(POM_FormatAxes, POM_FormatAxes_FontSize, "&Font size", [this](TObject* s) { Preferences_FontsizeClick(s); });
    // The axes sub-menu shows the same check marks as the View menu.
    POM_Format.OnPopup = [this](TObject*) {
        // These entries have Checked flags of their own, which a change through the View menu or a
        // transform does not touch. Copying them each time the pop-up opens keeps them from
        // showing an old state.
        POM_FormatAxes_XLog.Checked = Scaling_XLog.Checked;
        POM_FormatAxes_YLog.Checked = Scaling_YLog.Checked;
        POM_FormatAxes_Symmetric.Checked = Scaling_Symmetric.Checked;
    };
    Place(fmt, POM_ShowHint);
    Entry(fmt, POM_SelectedSpots, "&Selected spots");
    // The argument is the mark given to the selected spots: 1 for low quality, 2 for empty, 0 to
    // take the mark away.
    Entry(POM_SelectedSpots, POM_DefineLowQuality, "Define &low quality", [this](TObject*) { Flag_SpotsClick(1); });
    Entry(POM_SelectedSpots, POM_DefineEmpty, "Define &empty", [this](TObject*) { Flag_SpotsClick(2); });
    Entry(POM_SelectedSpots, POM_Unflag, "&Unflag", [this](TObject*) { Flag_SpotsClick(0); });

    TMenuItem& axes = POM_Axes.Items;
    for (TMenuItem* m : {&POM_Axes_ChangeTitle, &POM_Axes_Histogram, &POM_Axes_ViewFileNames, &POM_Axes_FullFileNames})
        Place(axes, *m);
    Entry(axes, POM_Axes_FontSize, "&Font size", [this](TObject* s) { Preferences_FontsizeClick(s); });

    // The Ctrl keys of the menu entries (a screen serves them as shortcuts).
    struct Key {
        WORD key;
        TShiftState shift;
        TMenuItem* item;
    };
    // Each combination may stand here only once, since MenuKey runs a single item for it. X and Y
    // appear twice because Ctrl alone pastes a column while Ctrl+Alt switches that axis to
    // logarithmic. Ctrl+A and Ctrl+K are absent because ScatterKey handles them itself.
    const Key keys[] = {
        {'C', ssCtrl, &Edit_Copy},
        {'D', ssCtrl, &Edit_AddToDocumentation},
        {'F', ssCtrl, &Edit_Find},
        {'J', ssCtrl, &Edit_SaveAsJPEG},
        {'L', ssCtrl, &Edit_CopyData_Ln},
        {'N', ssCtrl, &Compensate_Dialog},
        {'P', ssCtrl, &File_Print},
        {'R', ssCtrl, &Transform_RatioDistribution},
        {'S', ssCtrl, &View_Spots},
        {'W', ssCtrl, &Window_New},
        {'X', ssCtrl, &Edit_Paste_X},
        {'Y', ssCtrl, &Edit_Paste_Y},
        {'X', ssCtrl | ssAlt, &Scaling_XLog},
        {'Y', ssCtrl | ssAlt, &Scaling_YLog},
    };
    // Key and shift state are packed into one value by the same ShortCut call that MenuKey uses
    // for its search, so the two compare equal only if both keep packing alike.
    for (const Key& k : keys) k.item->ShortCut = ShortCut(k.key, k.shift);
}

// Runs the main menu's entry for a key and tells whether there was one. A disabled or hidden entry
// counts as none, so false leaves the key to the caller. The mask removes other bits of the shift
// state, such as a held mouse button, which would otherwise make Ctrl+C differ from the stored
// shortcut.
bool TBrindle_ScatterPlot::MenuKey(WORD Key, TShiftState Shift) {
    TMenuItem* m = MainMenu1.Items.FindShortCut(ShortCut(Key, Shift & (ssCtrl | ssAlt | ssShift)));
    if (!m || !m->Enabled || !m->Visible) return false;
    m->Click();
    return true;
}

// Asks for a file name, proposing one made from the X set's name, and returns an empty string when
// the user cancels. Callers must test for that before they write. Ext is appended to or put in
// place of the old extension as it is, so it may carry a name suffix too.
std::string TBrindle_ScatterPlot::AskSaveName(const std::string& Ext, const std::string& Filter,
                                              const std::string& Title) {
    TSaveDialog sd(this);
    const std::string& name = Data[1].Name;
    // The set's name is a file name when a table or list was read; a pasted
    // or handed-over set proposes its name as it stands.
    sd.FileName = name.empty() ? "scatterplot" + Ext : ChangeFileExt(name, Ext);
    sd.InitialDir = ExtractFilePath(name);
    sd.Filter = Filter;
    sd.Title = Title;
    sd.DefaultExt = Ext.size() > 1 && Ext[0] == '.' ? Ext.substr(1) : Ext;
    if (!sd.Execute()) return {};
    return sd.FileName;
}

// The "extension" here includes a suffix, so a set read from "run.txt" proposes
// "run_ScatPlot.jpg", and a set without a name proposes "scatterplot_ScatPlot.jpg".
void TBrindle_ScatterPlot::Edit_SaveAsJPEGClick(TObject*) {
    const std::string fn = AskSaveName("_ScatPlot.jpg", "JPeg image (*.jpg)|*.jpg");
    if (!fn.empty()) SaveAsJPEGClick(fn);
}

// The view travels through the clipboard, so the copy must come first, and whatever the user had
// on the clipboard is replaced.
void TBrindle_ScatterPlot::Addviewtodocumentation1Click(TObject* Sender) {
    Edit_CopyClick(Sender);
    PasteIntoDocumentation();
}

void TBrindle_ScatterPlot::PasteIntoDocumentation() {
    // Without an open document the user is asked for one.
    if (Documentation.Mode != DocuModeDocument) {
        Docu_Init(Documentation);
        // Setting the mode lets the next call find a document and skip Docu_Init, so later views
        // are added to the same one.
        Documentation.Mode = DocuModeDocument;
    }
    Docu_PasteClipboard(Documentation);
}

// The check mark itself is the setting; nothing is computed or repainted here.
void TBrindle_ScatterPlot::Compute_WeightedClick(TObject*) { Compute_Weighted.Checked = !Compute_Weighted.Checked; }

// The second argument of the transform picks the plot: true for ratio against Rip, false for ratio
// against intensity. The check marks and the axis modes are read from the window's fields after
// the transform, so this order matters: done earlier, menu and axes would show the state before
// it. Set_LinLog takes 1 for a logarithmic axis and 0 for a linear one, X first.
void TBrindle_ScatterPlot::Transform_RatioRipClick(TObject*) {
    ScatterRatioTransform(*this, true);
    View_RIP.Checked = Rip[1];
    Scaling_Symmetric.Checked = SymmetricScaling;
    Set_LinLog(LinLog[1] ? 1 : 0, LinLog[2] ? 1 : 0);
    Invalidate();
}

void TBrindle_ScatterPlot::Transform_RatioIntensityClick(TObject*) {
    ScatterRatioTransform(*this, false);
    View_RIP.Checked = Rip[1];
    Scaling_Symmetric.Checked = SymmetricScaling;
    Set_LinLog(LinLog[1] ? 1 : 0, LinLog[2] ? 1 : 0);
    Invalidate();
}

void TBrindle_ScatterPlot::Transform_QuantileplotClick(TObject*) {
    ScatterQuantilePlot(*this);
    Invalidate();
}

void TBrindle_ScatterPlot::Transform_DynamicdataThresholdingClick(TObject*) {
    {
        // The inner block limits the life of the run object, so the run has ended before the
        // messages go out and the window is repainted. If the run does not start or the
        // thresholding returns false, the method leaves without doing either.
        const tWindowRun run(*this, "Dynamic data thresholding");
        if (!run || !DynamicDataThresholding(*this)) return;
    }
    NotifyMarked();
    Invalidate();
}

void TBrindle_ScatterPlot::Tools_Script_RunClick(TObject*) { Script_Run(1); }

// Messages go to the Tiffs window, and only while Calling_Application is 0; otherwise the call
// does nothing. SendMessage returns after the receiver has handled the message, so a series of
// codes arrives strictly in the order sent.
void TBrindle_ScatterPlot::Notify(int code, int arg) {
    if (Calling_Application == 0) SendMessage(HWND(Tiffs.Handle), LW_COMMAND_MESSAGE, WPARAM(code), LPARAM(arg));
}

// Sends the whole selection anew: 4003 opens the series, one 4012 follows for each selected spot,
// and 4021 closes it with the number after the last spot. With 5 spots of which 2 and 4 are
// selected, the calls are (4003, 0), (4012, 2), (4012, 4), (4021, 6). ScatterMouseUp sends the
// same pattern, so a change to it concerns both.
void TBrindle_ScatterPlot::NotifyMarked() {
    Notify(4003, 0);
    const int n = Data[1].DP;
    for (int s = 1; s <= n; ++s)
        if (IsSelected(*this, s)) Notify(4012, s);
    Notify(4021, n + 1);
}

}  // namespace lw

namespace lw {

// "&Print" prints the view with the window's print scaling (fit to the page
// at first); "Printer set&up" switches it to proportional and prints when
// the print dialog is confirmed.
void TBrindle_ScatterPlot::File_PrintClick(TObject*) {
    TBitmap image;
    ViewImage(image);
    // On failure the user gets the printer's error text, and the early return keeps TellPrintFile
    // from reporting a print that did not happen.
    if (!PrintPicture(image, "Brindlecore - Scatterplot", PrintScale)) {
        MessageBox("Could not print: " + Printer().LastError(), "Brindlecore - Scatterplot", MB_OK | MB_ICONERROR);
        return;
    }
    TellPrintFile("The view was printed into ", "Brindlecore - Scatterplot");
}

void TBrindle_ScatterPlot::File_PrinterSetupClick(TObject* Sender) {
    // Set before the dialog opens and not restored on cancel, so a later "&Print" also uses
    // proportional scaling.
    PrintScale = poProportional;
    TPrintDialog d(this);
    if (d.Execute()) File_PrintClick(Sender);
}

}  // namespace lw
