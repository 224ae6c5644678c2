// The filter runner: see FilterRun.h.
#include "table/FilterRun.h"

#include <algorithm>
#include <cstdint>

#include "table/SourceGuard.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {

namespace {

void ResetBars(tEngineHost& Host) {
    Host.SetProgress(1, 0);
    Host.SetProgress(3, 0);
}

tStatus Failed(tEngineHost& Host, tStatus Status) {
    ResetBars(Host);
    return Status;
}

tStatus Aborted(tEngineHost& Host, const std::string& Where) {
    const std::string text = "Filter run aborted by the user" + (Where.empty() ? std::string() : " at " + Where) +
                             "; the file was left without a result.";
    Host.LogLine(text);
    Host.SetStatusText("Filter run aborted.");
    ResetBars(Host);
    return tStatus(tStatusCode::Aborted, text);
}

tStatus CannotRead(const std::string& File) { return tStatus(tStatusCode::ReadError, "Cannot read " + File); }

// Reads File into Table, noting which file it was. Report: the lines with an
// unpaired quote are said (a second pass over a file leaves that out).
bool LoadSource(TStringList& Table, const std::string& File, TSourceGuard& Read, tEngineHost& Host,
                bool Report = true) {
    Read.Clear();
    Read.Note(File, &Host);
    if (!Table.LoadFromFile(File)) return false;
    if (Report) ReportUnpairedQuotes(File, CountUnpairedQuoteLines(Table.Lines()), Host);
    return true;
}

// Writes Table to Target, only while the source is still the file that was
// read (Read): a source that changed meanwhile fails the result and stays as
// the other writer left it (see TSourceGuard). A stop on the way writes
// nothing (Aborted; the writer drops its temporary).
tStatus SaveResult(const TStringList& Table, const std::string& Target, const TSourceGuard& Read,
                   tEngineHost& Host) {
    AtomicFileWriter w;
    if (!w.Open(Target)) return tStatus(tStatusCode::WriteError, "Cannot write " + Target + ": " + w.ErrorText());
    for (const std::string& line : Table) {
        if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
        w.WriteLine(line);
    }
    return Read.Commit(w, "Cannot write " + Target);
}

// The result of a file put in place: a stop is the run's abort, another
// failure fails the run.
tStatus Saved(tEngineHost& Host, const tStatus& Saved, const std::string& File) {
    if (Saved == tStatusCode::Aborted) return Aborted(Host, File);
    if (!Saved) return Failed(Host, Saved);
    return Saved;
}

// The widest line of Table (fields cut at TAB); the run's poll asked at
// every line (a stop is seen by the run's next step).
int WidestLine(const TStringList& Table, tEngineHost& Host) {
    int widest = 0;
    for (const std::string& line : Table) {
        widest = std::max(widest, static_cast<int>(std::count(line.begin(), line.end(), '\t')) + 1);
        if (!Host.GoOn(line.size() + 1)) break;
    }
    return widest;
}

// The columns among Columns that no line reaches (Widest fields at most):
// said once for the file.
void SayColumnsBeyond(const std::string& What, const std::vector<int>& Columns, int Widest, const std::string& File,
                      tEngineHost& Host) {
    std::string beyond;
    for (const int c : Columns)
        if (c > Widest) beyond += (beyond.empty() ? "" : ", ") + std::to_string(c);
    if (!beyond.empty())
        Host.LogLine(What + ": column " + beyond + " beyond the widest line (" + std::to_string(Widest) +
                     " columns) of " + File);
}

// The row filter's lines prepared, with the text list of its first line when
// that line asks for one.
tStatus PrepareRowFilter(const tFilter& RowFilter, bool OrMode, tRowFilterEngine& Engine) {
    Engine.Prepare(RowFilter, OrMode);
    const tFilterLine& first = RowFilter.Line[1];
    if (RowFilter.FilterNumber < 1 || first.Int3 != 2) return tStatus::Done();
    std::vector<std::string> entries;
    const tStatus read = RowFilter_LoadTextList(first.Par1, entries);
    if (read) Engine.SetTextList(entries);
    return read;
}

// The row filter without "Match all": every file streamed into "<file>-rowfilter".
tStatus StreamRowFilter(const tFilterRunSetup& Run, const tRowFilterEngine& Engine, tEngineHost& Host) {
    for (int fi = 0; fi < isize(Run.Files); ++fi) {
        const std::string& file = at(Run.Files, fi);
        Host.SetProgress(3, fi + 1);
        if (!Host.GoOn()) return Aborted(Host, file);
        std::int64_t totLines = 0;
        if (Engine.NeedsTotalLines()) {
            const tStatus counted = RowFilter_CountDataLines(file, Run.HeaderLines, totLines);
            if (!counted) return Failed(Host, counted);
        }
        const tRowFilterFileResult r =
            RowFilter_StreamFile(Engine, file, file + "-rowfilter", Run.HeaderLines, Run.Choice.Remove, totLines, Host);
        if (r.Status == tStatusCode::Aborted) return Aborted(Host, file);
        if (!r.Status) return Failed(Host, r.Status);
        ReportUnpairedQuotes(file, r.UnpairedQuotes, Host);
        SayColumnsBeyond("Row filter", Engine.ColumnsRead(), r.Widest, file, Host);
        Host.LogLine(RowFilter_LogLine(file, r));
    }
    return tStatus::Done();
}

// The row filter's first pass of "Match all": Flags[i] counts the files in
// which line i is present and not selected.
tStatus MarkRowFilter(const tFilterRunSetup& Run, const tRowFilterEngine& Engine, const tFilterBuffers& Buffers,
                      tEngineHost& Host) {
    for (int fi = 0; fi < isize(Run.Files); ++fi) {
        const std::string& file = at(Run.Files, fi);
        Host.SetProgress(3, fi + 1);
        if (!Host.GoOn()) return Aborted(Host, file);
        if (!Buffers.Variable.LoadFromFile(file)) return Failed(Host, CannotRead(file));
        ReportUnpairedQuotes(file, CountUnpairedQuoteLines(Buffers.Variable.Lines()), Host);
        if (const int widest = WidestLine(Buffers.Variable, Host); !Host.Stopped())
            SayColumnsBeyond("Row filter", Engine.ColumnsRead(), widest, file, Host);
        const int count = Buffers.Variable.Count();
        Host.SetProgressMax(1, count / 10);
        Host.SetProgress(1, 0);
        const int first = std::clamp(Run.HeaderLines, 0, count);
        std::vector<char> selected;
        const std::int64_t matching = RowFilter_EvaluateLines(Engine, Buffers.Variable, Run.HeaderLines,
                                                              Run.Choice.Remove, selected, Buffers.Lines, Host);
        if (Host.Stopped()) return Aborted(Host, file);
        std::vector<int>& flags = Buffers.Flags;
        if (flags.size() < ix(count)) flags.resize(ix(count), 0);
        for (int r = first; r < count; ++r) {
            if (!at(selected, r)) ++at(flags, r);
        }
        Host.LogLine(std::to_string(count - first) + " lines analysed, " + std::to_string(matching) +
                     " matching lines processed.");
    }
    return tStatus::Done();
}

// Filter columns that no line of Table reaches: said once for the file.
void ReportColumnsBeyond(const tFilter& ColFilter, const TStringList& Table, const std::string& File,
                         tEngineHost& Host) {
    std::vector<int> columns;
    const int n = std::clamp(ColFilter.FilterNumber, 0, tFilter::MaxLines);
    for (int i = 1; i <= n; ++i) {
        const tFilterLine& line = ColFilter.Line[ix(i)];
        if (line.Int1 != 0) columns.push_back(line.Int2);
    }
    if (const int widest = WidestLine(Table, Host); !Host.Stopped())
        SayColumnsBeyond("Column filter", columns, widest, File, Host);
}

// The column filter over every file: without "Match all" each result is
// written to "<file>_colfilter" (or over the file with Replace); with it the
// marks are counted in Flags.
tStatus ApplyColFilter(const tFilterRunSetup& Run, const tFilter& ColFilter, const tFilterBuffers& Buffers,
                       tEngineHost& Host) {
    for (int fi = 0; fi < isize(Run.Files); ++fi) {
        const std::string& file = at(Run.Files, fi);
        Host.SetProgress(3, fi + 1);
        if (!Host.GoOn()) return Aborted(Host, file);
        TSourceGuard read;
        if (!LoadSource(Buffers.Variable, file, read, Host)) return Failed(Host, CannotRead(file));
        ReportColumnsBeyond(ColFilter, Buffers.Variable, file, Host);
        const tColFilterResult r = ColFilter_Apply(ColFilter, Buffers.Variable, Run.HeaderLines, Run.Common,
                                                   Buffers.sData, Buffers.Flags, Buffers.Lines, Host);
        if (r.Stopped) return Aborted(Host, file);
        if (Run.Common) continue;
        const std::string target = Run.Replace ? file : file + "_colfilter";
        if (const tStatus saved = Saved(Host, SaveResult(Buffers.Variable, target, read, Host), file); !saved)
            return saved;
        Host.SetStatusText(ColFilter_StatusText(r.Kept, r.DataLines));
    }
    return tStatus::Done();
}

// "Match all": a line stays when it was selected in at least Match % of the
// files (0 counts as 100): 100 x (files - files that did not select it) >=
// Match x files. With 100 % every file that has the line must select it.
tStatus WriteMatchAll(const tFilterRunSetup& Run, int Match, const char* Suffix, const tFilterBuffers& Buffers,
                      tEngineHost& Host) {
    if (Match <= 0 || Match > 100) Match = 100;
    const std::int64_t fileCount = isize(Run.Files);
    for (int fi = 0; fi < isize(Run.Files); ++fi) {
        const std::string& file = at(Run.Files, fi);
        Host.SetProgress(3, fi + 1);
        if (!Host.GoOn()) return Aborted(Host, file);
        Host.LogLine("Filtering " + file);
        TStringList& table = Buffers.Variable;
        TSourceGuard read;
        if (!LoadSource(table, file, read, Host, false)) return Failed(Host, CannotRead(file));
        const int count = table.Count();
        const int first = std::clamp(Run.HeaderLines, 0, count);
        std::vector<std::string>& source = table.Lines();
        TStringList kept;
        for (int r = 0; r < count; ++r) {
            if (!Host.GoOn()) return Aborted(Host, file);
            bool keep = r < first;
            if (!keep) {
                const std::int64_t against = r < isize(Buffers.Flags) ? at(Buffers.Flags, r) : 0;
                keep = (fileCount - against) * 100 >= static_cast<std::int64_t>(Match) * fileCount;
            }
            if (keep) kept.Add(std::move(at(source, r)));
        }
        table = std::move(kept);
        const std::string target = Run.Replace ? file : file + Suffix;
        if (const tStatus saved = Saved(Host, SaveResult(table, target, read, Host), file); !saved) return saved;
    }
    return tStatus::Done();
}

}  // namespace

tStatus Filter_RunFiles(const tFilterRunSetup& Run, const tFilter& RowFilter, tFilter& ColFilter,
                        const tFilterBuffers& Buffers, tEngineHost& Host) {
    if (Run.Files.empty()) return tStatus(tStatusCode::BadInput, "No files selected");
    if (Run.Mode != 1 && Run.Mode != 2) return tStatus::Done();

    tRowFilterEngine engine;
    if (Run.Mode == 1) {
        Host.LogLine("Running Row filter");
        Host.LogLine("==================");
        if (const tStatus prepared = PrepareRowFilter(RowFilter, Run.Choice.OrMode, engine); !prepared)
            return Failed(Host, prepared);
    } else {
        const int n = std::clamp(ColFilter.FilterNumber, 0, tFilter::MaxLines);
        for (int i = 1; i <= n; ++i) {
            tFilterLine& line = ColFilter.Line[ix(i)];
            line.Int1 = ColFilter_OperatorCode(line.Operator);
        }
        Host.LogLine("Running column filter");
        Host.LogLine("=====================");
    }

    Host.SetProgress(1, 0);
    Host.SetProgressMax(3, isize(Run.Files));
    Host.SetProgress(3, 0);
    Buffers.Lines = 0;
    if (Run.Common) std::fill(Buffers.Flags.begin(), Buffers.Flags.end(), 0);

    tStatus status;
    if (Run.Mode == 1) {
        status = Run.Common ? MarkRowFilter(Run, engine, Buffers, Host) : StreamRowFilter(Run, engine, Host);
    } else {
        status = ApplyColFilter(Run, ColFilter, Buffers, Host);
    }
    if (status && Run.Common) {
        const int match = Run.Mode == 1 ? RowFilter.Line[1].Int5 : ColFilter.Line[1].Int4;
        status = WriteMatchAll(Run, match, Run.Mode == 1 ? "_rowfilter" : "_colfilter", Buffers, Host);
    }
    if (!status) return status;
    ResetBars(Host);
    return tStatus::Done();
}

}  // namespace lw
