/*
 * Turns menu clicks, dropped files, macro steps and calls from other tools into work on one chart,
 * and reports the outcome. The reading, drawing and arithmetic are done by free functions of the
 * lw namespace; the methods here choose the chart, ask for missing input, and pass messages to the
 * log, a box or the status bar. Long operations share one frame: a tWindowRun that may refuse to
 * start, a tBusy for the status bar, and a poll that tells when to stop. Chart1, Overlays, Stack
 * and LogLines are the state these paths share, and file reading fills it only after the text has
 * proved usable.
 */
#include "profileviewer/ProfView.h"

#include "profileviewer/ProfCommands.h"
#include "profileviewer/ProfOps.h"
#include "profileviewer/ProfSegment.h"
#include "profileviewer/ProfState.h"
#include "profileviewer/ProfWindow.h"
#include "profileviewer/dParaDial.h"
#include "services/LoadCheck.h"
#include "services/dIn2Param.h"
#include "toolkit/core/Strings.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/WindowRun.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {

TProfileViewer* ProfileViewer = nullptr;

namespace {
constexpr const char* BoxTitle = "VEXO - ProfileViewer";
}  // namespace

// Wires the viewer together. The handlers capture this and look up Win, Mode and Overlays when
// they run, so they may be set before Win exists, but none that uses Win may run before the
// constructor has built it.
TProfileViewer::TProfileViewer(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Profile";
    KeyPreview = true;
    Chart1 = Adopt(std::make_unique<TChart>(this));
    Chart1->Color = clWhite;
    // The overlays are read at drawing time, so a changed marker needs a repaint and no further
    // hand-over to the chart.
    Chart1->OnBeforeDrawAxes = [this](TChart& c, TCanvas& cv) { DrawOverlays(c, cv, Overlays); };
    Overlays.MarkerDefaults = tMarkerDefaults{};  // x scale 1, everything else zero
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    OnRunMacro = [this](const std::string& fn) { return Macro_Run(fn); };
    // A table that arrives through File_OpenText is imported with mode 0, whatever the viewer's
    // Mode is; the window's own import command further down passes Mode as it stands at that
    // moment.
    OnImportTable = [this](const std::string& fn) { return File_ImportOneSeries(fn, 0, -1, -1, -1, -1); };
    // What the macro language reaches by name.
    Entries[EntryProfileOperations] = [this](int Tag, const std::string& Query, const std::string&) {
        // The entry delivers number before text while Profile_Operations takes text before number.
        // An empty Query makes the operation open its input dialog, also when a macro started it.
        Profile_Operations(Query, Tag);
    };
    Entries[EntrySegmentation] = [this](int, const std::string&, const std::string&) { DoSegmentation(); };
    Entries[EntryTransform] = [this](int Code, const std::string& Sel, const std::string& Params) {
        TransformData(*this, Code, Sel, Params);
    };
    Entries[EntryProcess] = [this](int Code, const std::string& Sel, const std::string& Params) {
        ProcessSeries(*this, Code, Sel, Params);
    };
    OnDropFiles = [this](TObject*, const std::vector<std::string>& files) { DropFiles(files); };
    // From here on the constructor reaches into Win's controls, so Win must be built before the
    // lines below.
    Win = std::make_unique<tProfWindow>(*this);
    // Until this call LogLines writes to a list of its own. Bind only redirects later lines and
    // copies nothing over, so anything logged earlier would not appear in the memo.
    LogLines.Bind(Win->Memo.Lines);
    Win->OnMacroStep = [this](const std::string& Command) { Macro_Step(Command); };
    Win->OnChartSave = [this](const std::string& FN, int Mode) { Chart_Save(FN, Mode); };
    Win->OnImport = [this] { File_ImportOneSeries("", Mode, -1, -1, -1, -1); };
    OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { Win->FormKeyDown(key, shift); };
}

void TProfileViewer::DropFiles(const std::vector<std::string>& Files) {
    if (Files.empty()) return;
    const std::string& f = Files.back();
    // The memo's end is noted before the file is opened, because opening can add log lines;
    // EndConsoleLine below is given this earlier position.
    const tProfWindow::tMemoEnd before = Win->MemoEnd();
    // The length test protects the subtraction: for a two-character name, size() - 4 would wrap to
    // a huge position and compare would throw. The comparison is case-sensitive, so "a.TEE" goes
    // to File_OpenText.
    if (f.size() >= 4 && f.compare(f.size() - 4, 4, ".tee") == 0) {
        File_OpenTee(f);
    } else {
        File_OpenText(f);
    }
    Win->EndConsoleLine(before);
    Chart1->Invalidate();
}

// Defined here and not in the header, where tProfWindow is only declared: the unique_ptr needs the
// complete type to delete it.
TProfileViewer::~TProfileViewer() = default;

void TProfileViewer::FormCreate(TObject* /*Sender*/) { Win->FormCreate(); }

// Built afresh for each hand-over, so changes to ZeroBased or ShowLegend count from the next
// series on. Names is passed by address, not copied, so the result must not outlive the viewer.
tHandOver TProfileViewer::HandOver() const {
    tHandOver h;
    h.ZeroBased = ZeroBased;
    h.Names = &Names;
    h.ShowLegend = ShowLegend;
    return h;
}

// Marks both the single chart and the stack panel, so callers need not know which of them is
// showing.
void TProfileViewer::Repaint1() {
    Chart1->Invalidate();
    Win->StackPanel.Invalidate();
}

// FileName is accepted but not used, here and in the variants below. The series goes to Chart1
// even while the charts are stacked; Get_LineXY_2 is the variant that addresses a stacked chart.
TChartSeries& TProfileViewer::Get_Line(int ProfileID, int XDim, tSingles SA, const std::string& ProfileName,
                                       const std::string& /*FileName*/) {
    return lw::Get_Line(*Chart1, HandOver(), ProfileID, XDim, SA, ProfileName);
}

TChartSeries& TProfileViewer::Get_Line1(int ProfileID, int XDim, tSingles SA, const std::string& ProfileName,
                                        const std::string& /*FileName*/, TColor Color, TPenStyle TheBrush,
                                        const std::vector<std::string>* SL) {
    return lw::Get_Line1(*Chart1, HandOver(), ProfileID, XDim, SA, ProfileName, Color, TheBrush, SL);
}

TChartSeries& TProfileViewer::Get_Line2(int ProfileID, int XDim, tSingles SA, const std::string& ProfileName,
                                        const std::string& /*FileName*/) {
    return lw::Get_Line2(*Chart1, HandOver(), ProfileID, XDim, SA, ProfileName);
}

TChartSeries& TProfileViewer::Get_LineXY(int ProfileID, int XDim, tSingles SA1, tSingles SA2,
                                         const std::string& ProfileName, const std::string& /*FileName*/, TColor aColor,
                                         TPenStyle TheBrush, const std::vector<std::string>* SL, tAbortPoll* Poll) {
    return lw::Get_LineXY(*Chart1, HandOver(), ProfileID, XDim, SA1, SA2, ProfileName, aColor, TheBrush, SL, Poll);
}

TChartSeries& TProfileViewer::Get_LineXY_1(int Dim, tSingles X, tSingles Y, const std::string& ProfileName,
                                           const std::string& /*FileName*/, TColor aColor, TPenStyle TheBrush) {
    return lw::Get_LineXY_1(*Chart1, HandOver(), Dim, X, Y, ProfileName, aColor, TheBrush);
}

bool TProfileViewer::Get_LineXY_2(int aChart, int Dim, tSingles X, tSingles Y, const std::string& ProfileName,
                                  const std::string& /*FileName*/, TColor aColor, TPenStyle TheBrush) {
    // With three stacked charts, 1 to 3 are accepted and 3 becomes index 2; 0 and 4 return false
    // before anything is indexed.
    if (aChart < 1 || aChart > MultiChartNum()) return false;
    lw::Get_LineXY_2(*Stack.Charts[ix(aChart - 1)], HandOver(), Dim, X, Y, ProfileName, aColor, TheBrush);
    return true;
}

TChartSeries& TProfileViewer::AddXY(tSingles xd, tSingles yd, int DNum, const std::string& Name, TColor aColor) {
    return lw::AddXY(*Chart1, xd, yd, DNum, Name, aColor);
}

TChartSeries& TProfileViewer::BuildHistogram(tSingles data, int DNum, int CNum, double aMin, double aMax, double Res,
                                             bool AutoScale, const std::string& HName, const std::string& PName,
                                             TColor aColor) {
    return lw::BuildHistogram(*Chart1, data, DNum, CNum, aMin, aMax, Res, AutoScale, HName, PName, aColor);
}

void TProfileViewer::aChangeSeriesType(int ID, int SType) {
    if (Stack.Stacked) {
        // Stack.Charts holds owning pointers, while the function takes a span of plain ones. This
        // vector lends them for the length of the call and owns nothing.
        std::vector<TChart*> charts;
        for (auto& c : Stack.Charts) charts.push_back(c.get());
        lw::aChangeSeriesType(std::span<TChart* const>(charts), ID, SType);
    } else {
        lw::aChangeSeriesType(*Chart1, ID, SType);
    }
}

void TProfileViewer::Progress(const std::string& ns, int i, int j) { SetStatusText(ProgressText(ns, i, j)); }

tAbortPoll TProfileViewer::RunPoll() { return tAbortPoll(); }

void TProfileViewer::SetStatusText(const std::string& Text) {
    // The text is kept even when the bar has no second panel; index 1 needs at least two panels,
    // hence the count test.
    StatusText = Text;
    TStatusBar& bar = Win->StatusBar1;
    if (bar.Panels.Count() > 1) bar.Panels[1].Text = Text;
    // Drawn as the run lets the events through next (its poll).
    bar.Invalidate();
}

// Busy states nest through BusyDepth. The first object finds 0 and becomes the outer one; a
// second, made while it lives, finds 1 and leaves the colour alone.
TProfileViewer::tBusy::tBusy(TProfileViewer& V) : V_(V), Outer_(V.BusyDepth++ == 0) {
    if (Outer_) V_.Win->StatusBar1.Color = ProfBusyColor;
}

TProfileViewer::tBusy::~tBusy() {
    --V_.BusyDepth;
    // An inner object only counts down, so the colour and progress text of the operation around it
    // survive. With two nested objects the depth goes 2, 1, 0, and the bar is reset at 0.
    if (!Outer_) return;
    V_.Win->StatusBar1.Color = clBtnFace;
    V_.SetStatusText("");
}

void TProfileViewer::CommandInterpreter(const std::string& hs) {
    lw::CommandInterpreter(Overlays, hs);
    Repaint1();
}

void TProfileViewer::SetMarker(int Tag, const std::string& Answer) {
    if (Tag < 1 || Tag > 4) return;
    std::string a = LowerCaseAscii(Answer);
    if (a == "help") {
        MessageBox(Tag == 1 ? "Vertical line: position in x units, or with % as a fraction of the x axis; "
                              "y1 and y2 the lower and upper end; pencolor by name or rgb(); penwidth in pixels; "
                              "penstyle solid, dash, dot or dashdot."
                            : "",
                   "VEXO-ProfileView - Set marker", MB_ICONINFORMATION);
        return;
    }
    // The answer goes on as typed; the lower-case copy serves only the test for "help", so
    // capitals in the answer reach the interpreter.
    CommandInterpreter(std::string(MarkerKind(Tag)) + Answer);
}

bool TProfileViewer::SaveChart_Data(const std::string& FN) {
    const std::string name = WithTxtExtension(FN);
    // Logged before the write, and with the name after WithTxtExtension, so the log shows which
    // file was tried even when saving fails.
    LogLines.push_back("Saving data to \"" + name + "\" ...");
    if (const tStatus st = lw::SaveChart_Data(*Chart1, Overlays, name); !st) {
        MessageBox(st.Text, BoxTitle, MB_ICONERROR);
        return false;
    }
    return true;
}

bool TProfileViewer::SaveMarker(const std::string& FN) {
    const std::string name = WithTxtExtension(FN);
    LogLines.push_back("Saving marker to \"" + name + "\" ...");
    if (const tStatus st = SaveMarkerFile(Overlays, name); !st) {
        MessageBox(st.Text, "VEXO - ProfileViewer : save marker", MB_ICONERROR);
        return false;
    }
    MessageBox("Done.", "VEXO - ProfileViewer : save marker", MB_ICONINFORMATION);
    return true;
}

bool TProfileViewer::File_OpenProfileViewer(const std::string& FN, bool aNew, int Mode) {
    const tStatus st = lw::File_OpenProfileViewer(*Chart1, Overlays, FN, aNew, Mode);
    if (!st) {
        LogLines.push_back(st.Text);
        MessageBox(st.Text, BoxTitle, MB_ICONERROR);
    }
    // Repainted after a failure too; the result of the read is still returned to the caller.
    Repaint1();
    return st.Ok();
}

bool TProfileViewer::LoadChart(const std::string& FN, bool Tee) {
    // The overlays go with the chart, once the new one has loaded.
    if (Tee) {
        if (!File_OpenTee(FN)) return false;
        Overlays.ClearAll();
        Repaint1();
        return true;
    }
    return File_OpenProfileViewer(FN, true, 1);
}

// Neither clears the overlays nor repaints on success. LoadChart and DropFiles do what they need
// of this themselves, and a new caller has to do the same.
bool TProfileViewer::File_OpenTee(const std::string& FN) {
    if (const tStatus st = lw::File_OpenTee(*Chart1, FN); !st) {
        LogLines.push_back(st.Text);
        MessageBox(st.Text, BoxTitle, MB_ICONERROR);
        return false;
    }
    return true;
}

// Opens a text by its first line, tested in this order: marker file, profile file, macro,
// sectioned text, and otherwise a table. A file name takes precedence over aSL; with both given,
// the lines of aSL are used only for a sectioned text, where they follow the file's lines.
bool TProfileViewer::File_OpenText(const std::string& FN, const std::vector<std::string>* aSL) {
    std::vector<std::string> lines;
    std::string head;
    // A named pipe is never waited on.
    TRegularFileStream f(FN);
    if (!FN.empty()) {
        // The kind of file from its head: the whole file is read only when
        // it is a sectioned text, and then line by line.
        if (!f) {
            MessageBox("Cannot open \"" + FN + "\": " + FileErrorText(f.Error()), BoxTitle, MB_ICONERROR);
            return false;
        }
        char buf[100];
        f.read(buf, sizeof buf);
        // At most 100 bytes are looked at, and gcount keeps a shorter file from bringing in unset
        // buffer bytes. The next lines cut the head at the first line end and drop the CR of a CR
        // LF pair.
        head.assign(buf, std::size_t(f.gcount()));
        head = head.substr(0, head.find('\n'));
        std::erase(head, '\r');
        // A file shorter than the buffer leaves the stream in a failed state, in which seekg would
        // do nothing and the later getline loop would read no line.
        f.clear();
        f.seekg(0);
    } else if (aSL) {
        lines = *aSL;
        if (!lines.empty()) head = lines[0].substr(0, 100);
    } else {
        MessageBox("Specify some data / datafile", BoxTitle, MB_ICONERROR);
        return false;
    }
    // Profile and marker files (also dropped ones) go to their reader.
    if (!FN.empty() && LowerCaseAscii(head).find("vexo_profileviewer_marker_v1.00a") != std::string::npos) {
        return File_OpenProfileViewer(FN, false, 2);
    }
    if (!FN.empty() && LowerCaseAscii(head).find("vexo_profileviewer_v1.00a") != std::string::npos) {
        return File_OpenProfileViewer(FN, true, 1);
    }
    if (IsMacroHead(head)) return OnRunMacro && OnRunMacro(FN);
    if (IsSectionedHead(head)) {
        if (!FN.empty()) {
            // Esc stops the reading; what was read is dropped.
            const tWindowRun runStart(*this, "Profile viewer reading " + FN);
            if (!runStart) return false;
            std::string line;
            long count = 0;
            tAbortPoll poll = RunPoll();
            while (std::getline(f, line)) {
                std::erase(line, '\r');
                // Taken before the line is moved into the list, since its size cannot be relied on
                // afterwards. The 1 stands for the line end: a line of 4 characters counts as 5
                // bytes.
                const std::size_t bytes = line.size() + 1;
                lines.push_back(std::move(line));
                line.clear();
                if (++count % 10000 == 0)
                    SetStatusText("Reading \"" + FN + "\" " + std::to_string(count / 1000) + "k lines ...");
                // Stopping here is harmless to the chart, because so far the lines have gone only
                // into a local list.
                if (poll(bytes)) {
                    SetStatusText("");
                    LogLines.push_back("Reading \"" + FN + "\" stopped by the user after " + std::to_string(count) +
                                       " lines.");
                    return false;
                }
            }
            if (count >= 10000) SetStatusText("");
            if (aSL) lines.insert(lines.end(), aSL->begin(), aSL->end());
        }
        // Read into a chart and overlays of their own: a text that gives no
        // value leaves the chart and its overlays as they were.
        TChart read;
        // The scratch chart takes over the viewer's colours and o starts as a copy of its
        // overlays, so the reader adds to the present state without touching it.
        read.Color = Chart1->Color;
        read.ChartColor = Chart1->ChartColor;
        tProfileOverlays o = Overlays;
        tSectionedResult r = ReadSectionedText(read, o, lines);
        LogLines.Append(r.Log);
        // The reader's log was appended just before, so its messages remain when this check
        // rejects the text.
        if (const tStatus st = CheckValuesRead(FN, r.Values); !st) {
            LogLines.push_back(st.Text);
            MessageBox(st.Text, BoxTitle, MB_ICONERROR);
            return false;
        }
        // The series are cloned because the scratch chart ends with this function. A text that
        // does not replace series leaves those of Chart1 in place, while the overlays are taken
        // over in either case.
        if (r.ReplacesSeries) {
            Chart1->FreeAllSeries();
            for (int i = 0; i < read.SeriesCount(); ++i) Chart1->CloneSeries(read.Series(i));
        }
        Overlays = std::move(o);
        // Texts that number their sections are stepped through by the
        // navigation buttons.
        if (r.SectionNumber && Win) Win->ProfileNavigation_View(true);
        Repaint1();
        return true;
    }
    return OnImportTable && OnImportTable(FN);
}

void TProfileViewer::Script_Run(const std::string& /*hs*/) {
    for (const std::string& l : Script) {
        if (LowerCaseAscii(l.substr(0, 4)) != "file") continue;
        // For "file1.open=run.tee" the dot is at index 5, the four characters after it are "open",
        // and what follows the "=" at index 10, "run.tee", is the file to open.
        const std::size_t dot = l.find('.');
        if (dot != std::string::npos && LowerCaseAscii(l.substr(dot + 1, 4)) == "open") {
            const std::size_t eq = l.find('=');
            if (eq != std::string::npos) File_OpenTee(l.substr(eq + 1));
        }
        return;
    }
}

// Works in three stages: ask for the series when Query is empty, run the operation on the shown
// charts, then report. Cancelling a dialog leaves before anything has changed. The zero rule is
// filled only by the correlation dialog, so a correlation called with a Query passes it on empty.
void TProfileViewer::Profile_Operations(const std::string& Query, int Tag) {
    std::string query = Query, zeroRule;
    if (query.empty()) {
        if (Tag == poCorrelation) {
            TdInput_2Parameter dlg(this);
            dlg.aCaption = BoxTitle;
            dlg.aLabel1 = "Selected series (e.g. \"all\")";
            dlg.aText1 = "1,2";
            dlg.aLabel2 = "Exclude zeros (\"common\",\"any\",\"none\"";
            dlg.aText2 = "any";
            dlg.ShowModal();
            if (dlg.aResult != 0) return;
            query = dlg.aText1;
            zeroRule = dlg.aText2;
        } else {
            const bool pair = Tag == poDifference || Tag == poRatio;
            const std::string caption = pair ? "VEXO _ ProfileViewer" : BoxTitle;
            const std::string prompt = Tag == poAverage ? "Selected series to average (e.g. \"all\")"
                                       : pair           ? "Select serie's ID to be processed (e.g. \"1,2)\""
                                                        : "Selected series to be processed (e.g. \"1\")";
            std::string answer = Tag == poAverage ? "all" : pair ? "1,2" : "1";
            if (!InputQuery(caption, prompt, answer)) return;
            query = answer;
        }
    }
    // A run: Esc, a close or a signal stops it; a stopped operation keeps the
    // series as they were (on the stacked charts, those not reached yet too).
    static const std::pair<int, const char*> names[] = {{poAverage, "Add average profile"},
                                                        {poDifference, "Profile difference"},
                                                        {poRatio, "Profile ratio"},
                                                        {poDuplicate, "Duplicate profile"},
                                                        {poDespike, "Despike"},
                                                        {poCorrelation, "Correlation"}};
    std::string what = "Profile operation";
    for (const auto& [tag, name] : names)
        if (tag == Tag) what = name;
    tProfOpResult r;
    bool stopped = false;
    {
        // The enclosing block ends the busy state and the run before the code below logs or opens
        // a box.
        const tWindowRun run(*this, Tag == poAverage ? "Add average profile" : "Profile operation");
        if (!run) return;
        tBusy busy(*this);
        tAbortPoll poll = RunPoll();
        OnShownCharts([&](TChart& chart) {
            // OnShownCharts cannot be left early from inside, so after a stop the calls for
            // further charts return at once. Otherwise r is overwritten on each call, and the
            // report below describes the last chart worked on.
            if (stopped) return;
            r = ProfileOperation(
                chart, Tag, query, zeroRule, [this](int j) { Progress("Computing ratio", 1, j); }, &poll);
            stopped = r.Stopped;
        });
    }
    if (stopped) {
        LogLines.push_back(what + " stopped by the user.");
        Repaint1();
        return;
    }
    // A Tag that ProfileOperation does not know ends here without log, box or repaint.
    if (!r.Known) return;
    LogLines.Append(r.Info);
    if (!r.Valid) MessageBox("Invalid series selection !!\n\nTry again.", BoxTitle, MB_ICONWARNING);
    Repaint1();
}

// The stored texts become the dialog's defaults, and the accepted answers are stored and converted
// before the segmentation starts.
void TProfileViewer::Segmentation1Click() {
    const std::string key = RegKey.empty() ? std::string(ProfileViewerRegKey) : RegKey;
    LoadSegmentationTexts(key, SegmentationTexts);
    TfParameterDialog dlg(this);
    dlg.DoCreate();
    dlg.Caption = "VEXO - Segmentation";
    dlg.ParamNum = 5;
    dlg.LabelsText = "Method|Sample mode|Filter width|Window shift|Threshold";
    // A double bar separates the parameters and a single bar the choices of one: four methods, two
    // sample modes, then 20 for the filter width, 1 for the window shift and 5 for the threshold,
    // in the order of LabelsText.
    dlg.OptionsText =
        "2-class t-test|Sen & Srivastava,1975|Maximun likelihood|CBS, Olshen 2004||Interlace|All||20||1||5";
    dlg.Defaults = JoinSegmentationTexts(SegmentationTexts);
    // The answers are read from index 1 to 5, so the list must hold at least six entries.
    if (dlg.ShowModal() != mrOk || isize(dlg.values) < 6) return;
    SegmentationTexts = tSegmentationTexts{at(dlg.values, 1), at(dlg.values, 2), at(dlg.values, 3), at(dlg.values, 4),
                                           at(dlg.values, 5)};
    // Failure to store is only logged; the new settings still apply to this run.
    if (!SaveSegmentationTexts(key, SegmentationTexts)) LogLines.push_back("Settings could not be stored.");
    // DoSegmentation reads SegmentationParams and not the texts, so this conversion has to come
    // first.
    ApplySegmentationTexts(SegmentationTexts, SegmentationParams);
    DoSegmentation();
}

void TProfileViewer::DoSegmentation() {
    std::vector<std::string> log;
    bool done = false;
    {
        const tWindowRun run(*this, "Segmentation");
        if (!run) return;
        tBusy busy(*this);
        tAbortPoll poll = RunPoll();
        OnShownCharts([&](TChart& chart) {
            // The call stands left of the "||" on purpose: with done first, one successful chart
            // would keep the remaining ones from being segmented. Once the poll has stopped,
            // further charts are skipped.
            if (!poll.Stopped()) done = lw::DoSegmentation(chart, SegmentationParams, log, &poll) || done;
        });
    }
    LogLines.Append(log);
    if (done) Repaint1();
}

void TProfileViewer::MultichartClick() {
    Stack.Stack(*Chart1, Chart1->Width, Chart1->Height);
    Win->StackChanged();
}

void TProfileViewer::StackedchartMultiiseries1Click() {
    Stack.Unstack(*Chart1);
    Win->StackChanged();
}

void TProfileViewer::OnShownCharts(const std::function<void(TChart&)>& Op) {
    // Read before the operation, so the window is told according to the state at the start,
    // whatever OnShown does to the flag meanwhile.
    const bool stacked = Stack.Stacked;
    Stack.OnShown(*Chart1, Op);
    if (stacked) Win->StackChanged();
}

void TProfileViewer::FormShow() {
    // Position, grid, legend and colour are loaded at the first showing only; later showings keep
    // what the user has changed since.
    if (Starting) {
        Settings = LoadProfViewSettings(RegKey, DesktopWidth(), DesktopHeight());
        SetBounds(Settings.Left, Settings.Top, Settings.Width, Settings.Height);
        ShowGrid = Settings.ShowGrid;
        ShowLegend = Settings.ShowLegend;
        Chart1->LeftAxis.GridVisible = Chart1->BottomAxis.GridVisible = ShowGrid;
        Chart1->Legend.Visible = ShowLegend;
        if (Settings.HasChartColor) Chart1->ChartColor = Settings.ChartColor;
    }
    Win->ApplySettings(Settings, Starting);
    // Cleared after ApplySettings, which is told whether this is the first showing.
    Starting = false;
    // Reset at every showing, so a caller that wants an import without the settings dialog has to
    // set it after Show.
    ImportSeries_AutoSettings = false;
    if (Mode == 1) Caption = "Histogram";
}

void TProfileViewer::FormClose() {
    // Without a settings key nothing is stored. Otherwise the window adds its own part to Settings
    // before the whole is saved.
    if (!RegKey.empty()) {
        Settings.Left = Left;
        Settings.Top = Top;
        Settings.Width = Width;
        Settings.Height = Height;
        Settings.ShowGrid = ShowGrid;
        Settings.ShowLegend = ShowLegend;
        Settings.ChartColor = Chart1->ChartColor;
        Win->StoreSettings(Settings);
        if (!SaveProfViewSettings(RegKey, Settings)) {
            LogLines.push_back("Settings could not be stored.");
        }
    }
    // Closing discards the series, so whatever is still needed must be saved or copied beforehand.
    // The parent is notified last, when the chart is already empty.
    Chart1->FreeAllSeries();
    if (ParentHandle) SendMessage(ParentHandle, LW_COMMAND_MESSAGE, 0, ParentChild_ID);
}

void TProfileViewer::InternalMessage(int code, int arg) {
    if (code == 0 && arg == 0) Close();
}

void TProfileViewer::ForgetDataView() {
    Chart1->ResetZoom();
    Chart1->Title = "  ";  // as a new viewer has it
    if (Win) Win->Edit_Chart_Title.Text.clear();
}

// Copies the series of Chart1 only; overlays and the labels in Names stay behind. The returned
// pointer is for use, not for deleting, as this viewer owns the copy.
TProfileViewer* TProfileViewer::New1Click() {
    auto* v = Adopt(std::make_unique<TProfileViewer>(this));
    v->OwnedByOpener = true;  // the copy belongs to this viewer
    v->DoCreate();
    for (int i = 0; i < Chart1->SeriesCount(); ++i) v->Chart1->CloneSeries(Chart1->Series(i));
    // At its stored place, or a step from this one where that is taken.
    v->Show();
    return v;
}

}  // namespace lw
