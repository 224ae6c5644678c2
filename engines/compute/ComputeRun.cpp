#include "engines/compute/ComputeRun.h"

#include <algorithm>
#include <string_view>

#include "engines/compute/Anova.h"
#include "engines/compute/ComputeLineWorkers.h"
#include "engines/compute/Impute.h"
#include "engines/compute/MulticlassTTest.h"
#include "engines/compute/Sam.h"
#include "engines/compute/TaggedText.h"
#include "table/LineReader.h"
#include "table/SettingsFiles.h"
#include "table/SourceGuard.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"

namespace lw {

const tComputeEngine* tComputeEngines::ForCode(int Code) const {
    if (Code >= 301 && Code <= 304) return &Impute;
    switch (Code) {
        case 320: return &MulticlassTTest;
        case 321: return &ANOVA;
        case 322: return &SAM;
        case 331: return &TaggedTextToColumns;
        default: return nullptr;
    }
}

const tComputeEngines& Compute_StandardEngines() {
    static const tComputeEngines Engines = [] {
        tComputeEngines E;
        E.Impute = [](tComputeEngineCall& C) {
            return Compute_Impute(C.Table, C.Code, C.HeaderLines, C.Line.Par1, C.Line.Col1, C.Host);
        };
        E.MulticlassTTest = [](tComputeEngineCall& C) { return Compute_MulticlassTTest(C.Table, C.Line, C.Host); };
        E.ANOVA = [](tComputeEngineCall& C) {
            return Compute_ANOVA(C.Table, C.FileName, C.Line, C.HeaderLines, C.Host);
        };
        E.SAM = Compute_SAMEngine(nullptr);
        E.TaggedTextToColumns = [](tComputeEngineCall& C) {
            return Compute_TaggedTextToColumns(C.Table, Compute_ReadWholeNumber(C.Line.Par3), C.HeaderLines,
                                               Compute_ReadWholeNumber(C.Line.Col1), C.Line.Par1, C.Line.Par2, C.Host);
        };
        return E;
    }();
    return Engines;
}

std::string Compute_ResultName(const std::string& Source, bool Replace) { return Replace ? Source : Source + "_cpu"; }

tStatus Compute_WriteTable(const TStringList& Table, const std::string& FileName, bool Interactive, tEngineHost& Host,
                           const FileIdentity* ReplaceOnlyIf) {
    AtomicFileWriter W;
    if (!W.Open(FileName)) return {tStatusCode::WriteError, W.ErrorText()};
    if (ReplaceOnlyIf) W.ReplaceOnlyIf(*ReplaceOnlyIf);
    const int Count = Table.Count();
    Host.SetProgressMax(2, Count / 1000 + 1);
    int Item = 0;
    for (const std::string& Line : Table) {
        // A stop leaves the target as it was (the writer drops its temporary).
        if (!Host.GoOn()) return tStatusCode::Aborted;
        W.WriteLine(Line);
        ++Item;
        if (Interactive && Item % 1000 == 0) Host.SetProgress(2, Item / 1000);
    }
    if (!W.Commit()) return {tStatusCode::WriteError, W.ErrorText()};
    return tStatus::Done();
}

namespace {

// The operation of the table that cannot be carried out yet, or nullptr.
const tFilterLine* UnavailableOperation(const tFilter& Compute, const tComputeEngines& Engines) {
    const int N = std::clamp(Compute.FilterNumber, 0, tFilter::MaxLines);
    if (N < 1) return nullptr;
    const tFilterLine& First = Compute.Line[1];
    if (Compute_IsFileEngineCode(First.Int1)) {
        const tComputeEngine* E = Engines.ForCode(First.Int1);
        return E && *E ? nullptr : &First;  // the engine alone works on the table
    }
    for (int i = 1; i <= N; ++i) {
        const tFilterLine& L = at(Compute.Line, i);
        if (L.Int2 - 1 < -1) continue;  // a line with a target below 0 is never applied
        if (!Compute_LineCodeBuilt(L.Int1, i)) return &L;
    }
    return nullptr;
}

// The number of TAB-separated fields of a line.
int FieldCount(std::string_view Line) { return 1 + static_cast<int>(std::count(Line.begin(), Line.end(), '\t')); }

// A column that the set-up names and no line of the table has: one Log line
// for the file.
void ReportColumnBeyond(const tFilter& Compute, const std::string& Source, int Widest, tEngineHost& Host) {
    if (Widest == 0) return;  // an empty table
    const tComputeColumnRef R = Compute_ColumnBeyond(Compute, Widest);
    if (R.Column == 0) return;
    Host.LogLine("Column " + std::to_string(R.Column) + " of operation line " + std::to_string(R.Line) +
                 " lies beyond the widest line of " + Source + " (" + std::to_string(Widest) + " fields).");
}

// Tagged text to columns with "0" as its field separator: Yes keeps it, No
// uses the key/value separator, Cancel ends the run.
int AskTaggedSeparator(tEngineHost& Host, const std::string& Par2) {
    const std::string Text = "Do you want to use\n\n    P2=\"" + Par2 +
                             "\"\n\nas field separating character (Yes),\n"
                             "or use same char as for Key/Value separator (No),\n"
                             "or cancel operation (Cancel) ?";
    return Host.Box(Text, "Ledgerwick", MB_YESNOCANCEL | MB_ICONQUESTION);
}

// The table of one file through the whole-file engine of line 1, or through
// the per-line interpreter.
tStatus ComputeTable(TStringList& Table, const std::string& Source, tFilter& Compute, tComputeRunState& State,
                     tEngineHost& Host, const tComputeEngines& Engines) {
    const int Code1 = Compute.FilterNumber >= 1 ? Compute.Line[1].Int1 : 0;
    const tComputeEngine* Engine = Engines.ForCode(Code1);
    if (Engine && *Engine) {
        tComputeEngineCall Call{Table, Source, Code1, Compute.Line[1], State.HeaderLines, Host};
        return (*Engine)(Call);
    }
    return Compute_Single_File(Table, Source, Compute, State, Host);
}

// One file of a run whose operation lines all work line by line: streamed
// from Source through the interpreter to Target, so that memory stays the
// same whatever the file's size (Variable is left empty). Reports and
// statuses as RunFile below.
tStatus StreamFile(const std::string& Source, const std::string& Target, tFilter& Compute,
                   const tComputeRunOptions& Options, tComputeRunState& State, tEngineHost& Host) {
    const tStatus NotRead(
        tStatusCode::ReadError,
        "Cannot read " + Source + (FileExists(Source) ? "" : " (file not found)") + "; nothing was written for it.");
    // The source as it was when the run started: the result is put in place
    // only while the source is still that file.
    const TSourceGuard Guard(Source, &Host);
    // A first pass counts the lines for the progress bars.
    TLineReader Reader;
    int Count = 0, Widest = 0;
    std::int64_t Unpaired = 0;
    if (Reader.Open(Source)) {
        std::string_view View;
        while (Reader.Next(View)) {
            ++Count;
            Widest = std::max(Widest, FieldCount(View));
            Unpaired += HasUnpairedQuote(View) ? 1 : 0;
        }
    }
    if (!Reader.Status() || !Reader.Open(Source)) {
        Host.Fail(NotRead);
        return NotRead;
    }
    Host.LogLine(Source);
    ReportUnpairedQuotes(Source, Unpaired, Host);
    ReportColumnBeyond(Compute, Source, Widest, Host);

    // The result is created with the first line written, so that a set-up
    // the interpreter refuses is reported before a target that cannot be.
    AtomicFileWriter W;
    bool Opened = false, WriteFailed = false;
    int LinesWritten = 0;
    auto Open = [&] {
        if (!Opened) {
            Opened = true;
            if (!W.Open(Target)) WriteFailed = true;
        }
        return !WriteFailed;
    };
    tStatus S;
    bool ReadFailed = false;
    if (Options.Workers != 1 && Compute_LinesIndependent(Compute)) {
        const tComputeLineWork Work{Options.Workers, Options.ChunkBytes, Options.SkipEmptyLines};
        S = Compute_StreamOnWorkers(Compute, State, Host, Source, Count, Work, [&](std::string_view Bytes, int Lines) {
            if (!Open()) return false;
            if (!W.Write(Bytes)) WriteFailed = true;
            LinesWritten += Lines;
            return !WriteFailed;
        });
        ReadFailed = S == tStatusCode::ReadError;
        if (ReadFailed) S = tStatus::Done();
    } else {
        S = TComputeInterpreter(Compute, State, Host)
                .Compute_Stream_File(
                    Source, Count,
                    [&](std::string& Line) {
                        std::string_view View;
                        if (!Reader.Next(View)) return false;
                        Line.assign(View);
                        return true;
                    },
                    [&](const std::string& Line) {
                        if (!Open()) return false;
                        if (Options.SkipEmptyLines && Line.empty()) return true;
                        if (!W.WriteLine(Line)) WriteFailed = true;
                        ++LinesWritten;
                        return !WriteFailed;
                    });
    }
    ReadFailed = ReadFailed || !Reader.Status();
    if (S == tStatusCode::Ok && ReadFailed) S = NotRead;
    if (S != tStatusCode::Ok && S != tStatusCode::WriteError) {
        if (Opened) W.Abandon();
        if (S == tStatusCode::Aborted)
            return {tStatusCode::Aborted, "Computing aborted: " + Source + " was not written."};
        if (S == tStatusCode::Cancelled) return {tStatusCode::Cancelled, "Computing cancelled."};
        if (S == tStatusCode::NotAvailable) {
            S.Text = "The operation is not available yet: " + Source + " was not written.";
            Host.Fail(S);
        }
        if (ReadFailed) Host.Fail(S);
        return S;  // an interpreter's own failure is reported by the interpreter
    }
    if (const tStatus Changed = Guard.Check(); !Changed && !Options.Replace) {
        if (Opened) W.Abandon();
        Host.Fail(Changed);
        return Changed;
    }
    Host.SetStatusText("Writing data to \"" + Target + "\" ...");
    const tStatus Stopped(tStatusCode::Aborted, "Computing aborted: " + Source + " was not written.");
    if (!Host.GoOn()) {
        if (Opened) W.Abandon();
        return Stopped;
    }
    // The writing bar as a held table's writing moves it.
    Host.SetProgressMax(2, LinesWritten / 1000 + 1);
    for (int Item = 1000; Options.Interactive && Item <= LinesWritten; Item += 1000) {
        Host.SetProgress(2, Item / 1000);
        if (!Host.GoOn(1000)) {
            if (Opened) W.Abandon();
            return Stopped;
        }
    }
    tStatus Written = tStatus::Done();
    const tStatus Put = !Open() || S == tStatusCode::WriteError ? tStatus(tStatusCode::WriteError) : Guard.Commit(W);
    if (Put == tStatusCode::ReadError) {
        Host.Fail(Put);
        return Put;
    }
    if (!Put) {
        if (Opened && W.IsOpen()) W.Abandon();
        Written = {tStatusCode::WriteError, W.ErrorText()};
        Written.Text =
            "Cannot write " + Target + ": " + Written.Text + (Options.Replace ? "; the source is unchanged." : ".");
        Host.Fail(Written);
    }
    Host.SetStatusText("");
    return Written;
}

// One file of the run: read into Variable, computed, written to Target. Ok
// when the result was written; Aborted and Cancelled end the run; any other
// code: this file failed (reported) and the run goes on.
tStatus RunFile(const std::string& Source, const std::string& Target, tFilter& Compute,
                const tComputeRunOptions& Options, TStringList& Variable, tComputeRunState& State, tEngineHost& Host,
                const tComputeEngines& Engines) {
    Variable.Clear();
    const tFilterLine& Line1 = Compute.Line[1];
    const bool Engine = Compute.FilterNumber >= 1 && Engines.ForCode(Line1.Int1) != nullptr;
    if (!Engine && Compute_StreamsLines(Compute)) return StreamFile(Source, Target, Compute, Options, State, Host);
    const TSourceGuard Guard(Source, &Host);
    if (!Variable.LoadFromFile(Source)) {
        const tStatus S(tStatusCode::ReadError, "Cannot read " + Source +
                                                    (FileExists(Source) ? "" : " (file not found)") +
                                                    "; nothing was written for it.");
        Host.Fail(S);
        return S;
    }
    if (const tStatus Changed = Guard.Check(); !Changed) {
        Host.Fail(Changed);
        return Changed;
    }
    Host.LogLine(Source);
    ReportUnpairedQuotes(Source, CountUnpairedQuoteLines(Variable.Lines()), Host);
    int Widest = 0;
    for (const std::string& Line : Variable) Widest = std::max(Widest, FieldCount(Line));
    ReportColumnBeyond(Compute, Source, Widest, Host);

    tFilterLine& First = Compute.Line[1];
    if (Compute.FilterNumber >= 1 && First.Int1 == 331 && First.Par2 == "0") {
        const int Answer = AskTaggedSeparator(Host, First.Par2);
        if (Answer == IDCANCEL) return {tStatusCode::Cancelled, "Computing cancelled."};
        if (Answer == IDNO) First.Par2.clear();
    }

    tStatus S = ComputeTable(Variable, Source, Compute, State, Host, Engines);
    if (S == tStatusCode::Aborted) return {tStatusCode::Aborted, "Computing aborted: " + Source + " was not written."};
    if (S == tStatusCode::Cancelled) return {tStatusCode::Cancelled, "Computing cancelled."};
    if (S == tStatusCode::NotAvailable) {
        S.Text = "The operation is not available yet: " + Source + " was not written.";
        Host.Fail(S);
    }
    if (!S) return S;  // an engine's own failure is reported by the engine

    if (Options.SkipEmptyLines) {
        std::vector<std::string>& Lines = Variable.Lines();
        Lines.erase(std::remove_if(Lines.begin(), Lines.end(), [](const std::string& L) { return L.empty(); }),
                    Lines.end());
    }
    Host.SetStatusText("Writing data to \"" + Target + "\" ...");
    const tStatus Stopped(tStatusCode::Aborted, "Computing aborted: " + Source + " was not written.");
    if (!Host.GoOn()) return Stopped;
    // A new result only while the source is still the file that was read (a
    // result over the source is checked by the writer at the rename).
    if (const tStatus Changed = Guard.Check(); !Changed && !Options.Replace) {
        Host.Fail(Changed);
        return Changed;
    }
    tStatus W = Compute_WriteTable(Variable, Target, Options.Interactive, Host,
                                   Options.Replace ? Guard.IdentityOf(Source) : nullptr);
    if (W == tStatusCode::Aborted) return Stopped;
    if (!W) {
        W.Text = "Cannot write " + Target + ": " + W.Text + (Options.Replace ? "; the source is unchanged." : ".");
        Host.Fail(W);
    }
    Host.SetStatusText("");
    return W;
}

}  // namespace

tComputeRunResult Compute_RunFiles(const std::vector<std::string>& Files, tFilter& Compute,
                                   const tComputeRunOptions& Options, TStringList& Variable, tComputeRunState& State,
                                   tEngineHost& Host, const tComputeEngines& Engines) {
    tComputeRunResult R;
    R.Files = isize(Files);
    Host.LogLine("Computing");
    Host.LogLine("=========");
    Compute_SetOperatorCodes(Compute);

    if (tStatus Bad = Compute_CheckColumns(Compute, "Compute: operation"); !Bad) {
        Bad.Text += "; nothing was computed.";
        R.Status = Bad;
        Host.Fail(R.Status);
        R.Failed = R.Files;
        return R;
    }
    if (const tFilterLine* L = UnavailableOperation(Compute, Engines)) {
        R.Status = {tStatusCode::NotAvailable,
                    "The operation \"" + L->Operator + "\" is not available yet; nothing was computed."};
        Host.Fail(R.Status);
        R.Failed = R.Files;
        return R;
    }

    Host.SetProgress(1, 0);
    Host.SetProgress(3, 0);
    Host.SetProgressMax(3, R.Files);
    State.Lines = 0;
    State.DateErrorReported = false;

    for (int i = 0; i < R.Files; ++i) {
        const std::string& Source = at(Files, i);
        Host.SetProgress(3, i + 1);
        if (!Host.GoOn()) {
            R.Status = {tStatusCode::Aborted,
                        "Computing aborted: " + std::to_string(R.Files - i) + " file(s) not computed."};
            Host.ReportFailure(R.Status.Text);
            break;
        }
        const std::string Target = Compute_ResultName(Source, Options.Replace);
        const tStatus S = RunFile(Source, Target, Compute, Options, Variable, State, Host, Engines);
        if (S == tStatusCode::Aborted || S == tStatusCode::Cancelled) {
            R.Status = S;
            if (S == tStatusCode::Aborted)
                Host.ReportFailure(S.Text);
            else
                Host.LogLine(S.Text);
            break;
        }
        if (S) {
            ++R.Written;
            R.Results.push_back(Target);
        } else {
            ++R.Failed;
        }
    }

    Host.SetProgress(1, 0);
    Host.SetProgress(2, 0);
    Host.SetProgress(3, 0);
    if (R.Status.Ok() && R.Failed > 0) {
        R.Status = {tStatusCode::Failed, "Computing finished: " + std::to_string(R.Failed) + " of " +
                                             std::to_string(R.Files) + " file(s) not written."};
        Host.LogLine(R.Status.Text);
    }
    if (R.Status.Ok() && Options.Interactive) Host.Box("Done.", "Fenn marker", MB_OK);
    return R;
}

}  // namespace lw
