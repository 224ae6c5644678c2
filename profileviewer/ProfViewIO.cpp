// The viewer's import, export and image commands: the dialogs and reports
// around ProfImport and ProfExport.
#include <cmath>

#include "profileviewer/ProfExport.h"
#include "profileviewer/ProfImport.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/dParaDial.h"
#include "numeric/CellValue.h"
#include "services/LoadCheck.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/canvas/ImageFiles.h"
#include "profileviewer/ProfState.h"
#include "toolkit/windows/WindowRun.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"
#include "toolkit/chart/Metafile.h"

namespace lw {

namespace {

constexpr const char* BoxTitle = "VEXO - ProfileViewer";

constexpr const char* ImportLabels =
    "Data file(s)|Data orientation|X-Data column/row ID|Y-Data column/row ID(s)|Label column/row ID|"
    "Header rows/columns|Clear chart|Script|Auto aplly settings|Histogram minimum|Histogram maximum|"
    "Histogram chanel number|";
constexpr const char* ImportOptions =
    "||Data in COLUMS|Data in ROWS||1|2||2|3|4|5|8:vcf:info:dp|8:vcf:info:ac|8:vcf:info:an|3|4|5||||1|0||yes|no||||"
    "no|yes||0||1000||100|1000||";
constexpr const char* ImportHelps =
    "Tab-delimited text files, separated by \";\"; gzip compressed files end in \".gz\".|"
    "Data in COLUMNS: one series per column; Data in ROWS: one series per row.|"
    "Column (row) of the x values; 0 or empty: none (the points are numbered).|"
    "Columns (rows) of the series: one number, a list such as 3,7,14,45 or a range such as 3..8; "
    "8:vcf:info:dp reads the key dp of a VCF INFO column.|"
    "Column (row) of the point labels; 0 or empty: none.|"
    "Number of header lines (header fields in rows orientation); they are skipped.|"
    "yes removes every series before loading.|"
    "Script files, separated by \";\", opened after loading.|"
    "yes: later imports use these settings without this dialog.|"
    "Lower end of the histogram.|"
    "Upper end of the histogram.|"
    "Number of histogram channels, 10 to at most 10,000.|";

std::string JoinTexts(const tImportTexts& T, int N) {
    std::string s;
    for (int i = 0; i < N; ++i) s += T[ix(i)] + "|";
    return s;
}

std::vector<std::string> SplitList(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t b = 0;
    while (b <= s.size()) {
        const std::size_t e = s.find(sep, b);
        std::string item = s.substr(b, e == std::string::npos ? std::string::npos : e - b);
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        while (!item.empty() && item.back() == ' ') item.pop_back();
        if (!item.empty()) out.push_back(item);
        if (e == std::string::npos) break;
        b = e + 1;
    }
    return out;
}

// Status texts and the log memo of the viewer (its polls let the events
// through).
class tViewerHost : public tEngineHost {
public:
    explicit tViewerHost(TProfileViewer& V) : V_(V) {}
    void LogLine(const std::string& Line) override { V_.LogLines.push_back(Line); }
    void SetStatusText(const std::string& Text) override { V_.SetStatusText(Text); }

private:
    TProfileViewer& V_;
};

// The chart's image; while stacked, the stacked charts one above the other
// as the panel shows them.
void ChartImage(TProfileViewer& V, TBitmap& Out) {
    if (!V.Stack.Stacked || V.Stack.Charts.empty()) {
        V.Chart1->GetImage(Out);
        return;
    }
    std::vector<std::unique_ptr<TBitmap>> parts;
    int w = 0, h = 0;
    for (const auto& c : V.Stack.Charts) {
        parts.push_back(std::make_unique<TBitmap>());
        c->GetImage(*parts.back());
        w = std::max(w, parts.back()->Width());
        h += parts.back()->Height();
    }
    Out.SetSize(w, h);
    Out.Canvas().Brush.Color = clWhite;
    Out.Canvas().FillRect(TRect{0, 0, w, h});
    int y = 0;
    for (const auto& p : parts) {
        Out.Canvas().Draw(0, y, *p);
        y += p->Height();
    }
}

// The chart (the stacked charts one below the other) as a metafile; without
// a name the user picks one.
bool SaveChartMetafile(TProfileViewer& V, const std::string& FN) {
    std::string name = FN;
    if (name.empty()) {
        TSaveDialog dlg(&V);
        dlg.Title = "Save graph as WindowsMetaFile (WMF)";
        dlg.Filter = "WindowsMetaFile (*.wmf)|*.wmf";
        if (!dlg.Execute()) return false;
        // A picked name gets the extension of what is written.
        name = ChangeFileExt(dlg.FileName, ".wmf");
    }
    if (ExtractFileExt(name).empty()) name += ".wmf";
    std::vector<TChart*> charts;
    if (V.Stack.Stacked && !V.Stack.Charts.empty())
        for (const auto& c : V.Stack.Charts) charts.push_back(c.get());
    else
        charts.push_back(V.Chart1);
    const tStatus st = SaveChartsToMetafile(charts, name);
    if (st) return true;
    const std::string msg = "Cannot write \"" + name + "\"" + (st.Text.empty() ? std::string() : ": " + st.Text);
    V.LogLines.push_back(msg);
    MessageBox(msg, BoxTitle, MB_ICONERROR);
    return false;
}

}  // namespace

bool TProfileViewer::File_ImportOneSeries(const std::string& FN, int Mode, int /*CIDX*/, int /*CIDY*/, int /*CIDL*/,
                                          int /*HRN*/) {
    const bool histogram = Mode == 1;
    const std::string key = RegKey.empty() ? std::string(ProfileViewerRegKey) : RegKey;
    tImportTexts t = ReadImportTexts(key);
    if (!FN.empty()) t[0] = FN;
    if (!ImportSeries_AutoSettings) {
        if (!ImportDialog_) {
            ImportDialog_ = Adopt(std::make_unique<TfParameterDialog>(this));
            ImportDialog_->DoCreate();
        }
        TfParameterDialog& d = *ImportDialog_;
        const int n = histogram ? 12 : 9;
        d.Caption = "VEXO - Profile Viewer - Import Tab-Delimted text";
        d.ParamNum = n;
        d.LabelsText = ImportLabels;
        d.OptionsText = ImportOptions;
        d.HelpTexts = ImportHelps;
        d.IsFileText = "1|0|0|0|0|0|0|1";
        d.IsHiddenText = histogram ? "0|0|1|0|1|0|0|0|0|0|0|" : "";
        d.IsDisabledText = d.IsHiddenText;
        d.HelpButtonText = "VEXO - ProfileViewer, version 1.00a";
        d.Defaults = JoinTexts(t, n);
        d.Init();
        if (d.ShowModal() != mrOk) return false;
        for (int i = 1; i <= n && i < isize(d.values); ++i) t[ix(i - 1)] = d.values[ix(i)];
        if (!WriteImportTexts(key, t, histogram)) LogLines.push_back("Import settings could not be stored.");
    }
    ImportSeries_AutoSettings = LowerCaseAscii(t[8]).find('y') != std::string::npos;
    const std::vector<std::string> files = SplitList(t[0], ';');
    if (files.empty()) return false;
    // "Clear chart" removes the series once every file has been read and its
    // series added: an import that reads nothing, a file that fails
    // part-way, or a stop, leaves the chart as it was.
    const bool clear = LowerCaseAscii(t[6]).find('y') != std::string::npos;

    const tImportSetup setup = ImportSetupFromTexts(t, histogram);
    const tWindowRun runStart(*this, "Profile viewer import");
    if (!runStart) return false;
    tViewerHost host(*this);
    bool ok = true;
    std::string stopped;  // what an Esc stopped
    // Every file is read before the chart changes: an import that an Esc
    // stops keeps the chart as it was.
    std::vector<std::pair<std::string, tImportResult>> read;
    for (const std::string& file : files) {
        tImportResult r;
        // A host of its own per file: its first poll lets the events through
        // as the file begins.
        tViewerHost fileHost(*this);
        fileHost.SetStatusText("Reading \"" + file + "\" ...");
        tStatus st = ImportTableFile(file, setup, fileHost, r);
        if (st && !r.Aborted) {
            // A file that gave no value (empty, no text, a heading alone)
            // adds nothing and clears nothing: no point present, or in a
            // histogram no value counted.
            std::size_t values = 0;
            for (const tImportedSeries& s : r.Series)
                for (const float y : s.Y) values += IsMissingValue(y) || (histogram && y <= 0) ? 0 : 1;
            st = CheckValuesRead(file, values, ImportReadNoText(file));
        }
        if (r.Aborted) {
            stopped = "Import of \"" + file + "\" stopped by the user after " + std::to_string(r.Lines) +
                      " lines; the chart is as before.";
            ok = false;
            break;
        }
        if (!st) {
            LogLines.push_back(st.Text);
            MessageBox(st.Text, BoxTitle, MB_ICONERROR);
            ok = false;
            continue;  // what was read before the failure is not kept
        }
        read.emplace_back(file, std::move(r));
    }
    if (!stopped.empty()) read.clear();
    // The new series go after the old ones, polling as they fill; a stop
    // removes them again, and only once all are added does "Clear chart"
    // remove the old ones.
    const int old = Chart1->SeriesCount();
    const int oldAngle = Chart1->BottomAxis.LabelsAngle;
    const bool oldLegend = Chart1->Legend.Visible;
    int before = old;
    tAbortPoll poll;
    for (const auto& [file, r] : read) {
        if (poll.Stopped()) break;
        const std::string shortName = ExtractFileName(file);
        const bool several = r.Series.size() > 1;
        for (const tImportedSeries& s : r.Series) {
            std::string title;
            if (setup.Rows)
                title = several ? shortName + " - " + s.Name : shortName;
            else
                title = shortName + s.Name;
            host.SetStatusText("Adding series \"" + file + (several ? " " + s.Name : std::string()) + "\" ...");
            // Each series' first poll lets the events through as it begins.
            poll.Reset();
            // The hand-over reads from index 1 (0 when ZeroBased).
            const int n = isize(s.Y);
            if (poll(ix(n))) break;
            std::vector<float> x(ix(n + 1), 0.0f), y(ix(n + 1), 0.0f);
            for (int i = 0; i < n; ++i) {
                x[ix(i + 1)] = s.X[ix(i)];
                y[ix(i + 1)] = s.Y[ix(i)];
            }
            const int off = ZeroBased ? 1 : 0;
            const int dim = ZeroBased ? n - 1 : n;
            const std::vector<std::string>* labels = r.Labels.empty() ? nullptr : &r.Labels;
            Get_LineXY(0, dim, tSingles(y.data() + off, y.size() - ix(off)),
                       tSingles(x.data() + off, x.size() - ix(off)), title, file, clBlue, psSolid, labels, &poll);
            if (poll.Stopped()) break;
        }
    }
    if (poll.Stopped()) {
        while (Chart1->SeriesCount() > old) Chart1->DeleteSeries(Chart1->SeriesCount() - 1);
        Chart1->BottomAxis.LabelsAngle = oldAngle;
        Chart1->Legend.Visible = oldLegend;
        Chart1->Invalidate();
        if (stopped.empty()) stopped = "Import stopped by the user while adding the series; the chart is as before.";
        ok = false;
    } else if (clear && Chart1->SeriesCount() > old) {
        while (before > 0) Chart1->DeleteSeries(--before);
        ForgetDataView();
    }
    if (histogram && Chart1->SeriesCount() > before) aChangeSeriesType(0, 1);
    SetStatusText("");
    if (!stopped.empty()) {
        host.ReportStopped(stopped);
        return false;  // nor are its scripts run
    }
    for (const std::string& script : SplitList(t[7], ';')) File_OpenText(script);
    Repaint1();
    return ok;
}

bool TProfileViewer::File_ExportData(const std::string& FN, int Mode, bool Verbose) {
    std::string name = FN;
    int format = Mode == 1 ? 3 : 1;
    if (name.empty()) {
        TSaveDialog dlg(this);
        dlg.Title = "Export series data as";
        dlg.Filter =
            "Tab delimited text (*.txt)|*.txt|ProfileViewer (*.txt)|*.txt|BED-Graph files (*.bedgraph)|*.bedgraph|"
            "View as WMF (*.wmf)|*.wmf|View as BMP (*.bmp)|*.bmp|View as JPEG (*.jpg)|*.jpg|";
        if (!dlg.Execute()) return false;
        name = dlg.FileName;
        format = dlg.FilterIndex;
    }
    bool ok = true;
    // The texts are made in a run: Esc, a close or a signal stops it before
    // a file is written, and the files written before stay.
    const tWindowRun run(*this, "Profile viewer export");
    if (!run) return false;
    tAbortPoll poll;
    auto write = [&](const std::string& file, const std::string& text) {
        if (poll.Stopped()) return;
        if (WriteFileAtomic(file, text)) return;
        const std::string msg = "Cannot write \"" + file + "\"";
        LogLines.push_back(msg);
        MessageBox(msg, "Export data", MB_ICONERROR);
        ok = false;
    };
    const std::vector<TChartSeries*> series = ShownSeries();
    switch (format) {
        case 1: {
            if (ExtractFileExt(name).empty()) name += ".txt";
            LogLines.push_back("Saving data to \"" + name + "\" ...");
            write(name, ExportTabText(series, Names, &poll));
            break;
        }
        case 2: ok = SaveChart_Data(name); break;
        case 3: {
            // One file per series: without a series there is nothing written,
            // which is no success.
            if (series.empty()) {
                const std::string msg = "No series to export: no BED-Graph file written.";
                LogLines.push_back(msg);
                MessageBox(msg, "Export data", MB_ICONERROR);
                return false;
            }
            std::int64_t bin = BinSize;
            if (bin < 1) {
                // Without a bin size every point would be an empty interval.
                LogLines.push_back("Bin size not set: 1 used for the BED-Graph export.");
                bin = 1;
            }
            for (int k = 0; k < isize(series); ++k) {
                const std::string file = BedGraphFileName(name, series[ix(k)]->Title);
                LogLines.push_back("Saving BED-Graph file: \t" + file);
                for (int i = 10000; i <= series[ix(k)]->Count(); i += 10000)
                    SetStatusText("Saving " + std::to_string(k + 1) + ": Profile: " + std::to_string(i) + "lines ...");
                write(file, ExportBedGraph(*series[ix(k)], bin, &poll));
                if (poll.Stopped()) break;
            }
            SetStatusText("");
            break;
        }
        case 4: ok = Chart_Save(name, 2); break;
        case 5: ok = Chart_Save(name, 1); break;
        case 6: ok = Chart_Save(name, 3); break;
        default: return false;
    }
    if (poll.Stopped()) {
        LogLines.push_back("Export stopped by the user.");
        SetStatusText("");
        return false;
    }
    if (ok && Verbose) MessageBox("Export series - Done", "Export data", MB_ICONINFORMATION);
    return ok;
}

bool TProfileViewer::Chart_Save(const std::string& FN, int CopyImageMode) {
    if (CopyImageMode == 0) {
        TBitmap image;
        ChartImage(*this, image);
        Clipboard().SetBitmap(image);
        return true;
    }
    if (CopyImageMode == 2) return SaveChartMetafile(*this, FN);
    if (CopyImageMode != 1 && CopyImageMode != 3) return false;
    const bool bmp = CopyImageMode == 1;
    std::string name = FN;
    if (name.empty()) {
        TSaveDialog dlg(this);
        dlg.Title = "Save screenshot as";
        dlg.Filter = bmp ? "Bitmap (*.bmp)|*.bmp" : "Jpg image (*.jpg)|*.jpg";
        if (!dlg.Execute()) return false;
        name = dlg.FileName;
    }
    if (ExtractFileExt(name).empty()) name += bmp ? ".bmp" : ".jpg";
    TBitmap image;
    ChartImage(*this, image);
    const tStatus saved = bmp ? image.SaveToFile(name) : SaveJPEGFile(image, name, 90);
    const bool ok = saved.Ok();
    if (!ok) {
        const std::string msg =
            "Cannot write \"" + name + "\"" + (saved.Text.empty() ? std::string() : ": " + saved.Text);
        LogLines.push_back(msg);
        MessageBox(msg, BoxTitle, MB_ICONERROR);
    }
    return ok;
}

}  // namespace lw
