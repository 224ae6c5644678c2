#include "engines/compute/ComputeRun.h"

#include <algorithm>

#include "table/SettingsFiles.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/Files.h"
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
    // The whole-file engines are entered here as they are built.
    static const tComputeEngines Engines;
    return Engines;
}

std::string Compute_ResultName(const std::string& Source, bool Replace) {
    return Replace ? Source : Source + "_cpu";
}

bool Compute_WriteTable(const TStringList& Table, const std::string& FileName, bool Interactive,
                        tEngineHost& Host, std::string& ErrorText) {
    AtomicFileWriter W;
    if (!W.Open(FileName)) {
        ErrorText = W.ErrorText();
        return false;
    }
    const int Count = Table.Count();
    Host.SetProgressMax(2, Count / 1000 + 1);
    int Item = 0;
    for (const std::string& Line : Table) {
        W.WriteLine(Line);
        ++Item;
        if (Interactive && Item % 1000 == 0) {
            Host.SetProgress(2, Item / 1000);
            Host.ProcessMessages();
        }
    }
    if (!W.Commit()) {
        ErrorText = W.ErrorText();
        return false;
    }
    return true;
}

namespace {

// A failure of the run: a message box and the Log page; the run counts as failed.
void Report(tEngineHost& Host, const std::string& Text) {
    MessageBox(Text, "Ledgerwick", MB_OK | MB_ICONERROR);
    Host.ReportFailure(Text);
}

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
        const tFilterLine& L = Compute.Line[static_cast<std::size_t>(i)];
        if (L.Int2 - 1 < -1) continue;  // a line with a target below 0 is never applied
        if (!Compute_LineCodeBuilt(L.Int1, i)) return &L;
    }
    return nullptr;
}

// Tagged text to columns with "0" as its field separator: Yes keeps it, No
// uses the key/value separator, Cancel ends the run.
int AskTaggedSeparator(const std::string& Par2) {
    const std::string Text = "Do you want to use\n\n    P2=\"" + Par2 +
                             "\"\n\nas field separating character (Yes),\n"
                             "or use same char as for Key/Value separator (No),\n"
                             "or cancel operation (Cancel) ?";
    return MessageBox(Text, "Ledgerwick", MB_YESNOCANCEL | MB_ICONQUESTION);
}

}  // namespace

tComputeRunResult Compute_RunFiles(const std::vector<std::string>& Files, tFilter& Compute,
                                   const tComputeRunOptions& Options, TStringList& Variable,
                                   tComputeRunState& State, tEngineHost& Host, const tComputeEngines& Engines) {
    tComputeRunResult R;
    R.Files = static_cast<int>(Files.size());
    Host.LogLine("Computing");
    Host.LogLine("=========");
    Compute_SetOperatorCodes(Compute);

    if (const tFilterLine* L = UnavailableOperation(Compute, Engines)) {
        const std::string Text = "The operation \"" + L->Operator + "\" is not available yet; nothing was computed.";
        Report(Host, Text);
        R.Status = tStatusCode::NotAvailable;
        R.Failed = R.Files;
        return R;
    }

    Host.SetProgress(1, 0);
    Host.SetProgress(3, 0);
    Host.SetProgressMax(3, R.Files);
    State.Lines = 0;
    State.DateErrorReported = false;

    for (int i = 0; i < R.Files; ++i) {
        const std::string& Source = Files[static_cast<std::size_t>(i)];
        Host.SetProgress(3, i + 1);
        Host.ProcessMessages();
        if (Host.AbortRequested()) {
            Host.ReportFailure("Computing aborted: " + std::to_string(R.Files - i) + " file(s) not computed.");
            R.Status = tStatusCode::Aborted;
            break;
        }

        Variable.Clear();
        if (!Variable.LoadFromFile(Source)) {
            Report(Host, "Cannot read " + Source + (FileExists(Source) ? "" : " (file not found)") +
                             "; nothing was written for it.");
            ++R.Failed;
            continue;
        }
        Host.LogLine(Source);

        const int Code1 = Compute.FilterNumber >= 1 ? Compute.Line[1].Int1 : 0;
        if (Code1 == 331 && Compute.Line[1].Par2 == "0") {
            const int Answer = AskTaggedSeparator(Compute.Line[1].Par2);
            if (Answer == IDCANCEL) {
                Host.LogLine("Computing cancelled.");
                R.Status = tStatusCode::Cancelled;
                break;
            }
            if (Answer == IDNO) Compute.Line[1].Par2.clear();
        }

        tStatus S;
        const tComputeEngine* Engine = Engines.ForCode(Code1);
        if (Engine && *Engine) {
            tComputeEngineCall Call{Variable, Source, Code1, Compute.Line[1], State.HeaderLines, Host};
            S = (*Engine)(Call);
        } else {
            S = Compute_Single_File(Variable, Source, Compute, State, Host);
        }
        if (S == tStatusCode::Aborted) {
            Host.ReportFailure("Computing aborted: " + Source + " was not written.");
            R.Status = tStatusCode::Aborted;
            break;
        }
        if (S == tStatusCode::Cancelled) {
            Host.LogLine("Computing cancelled.");
            R.Status = tStatusCode::Cancelled;
            break;
        }
        if (S != tStatusCode::Ok) {
            if (S == tStatusCode::NotAvailable) Report(Host, "The operation is not available yet: " + Source + " was not written.");
            ++R.Failed;
            continue;
        }

        const std::string Target = Compute_ResultName(Source, Options.Replace);
        if (Options.SkipEmptyLines) {
            std::vector<std::string>& Lines = Variable.Lines();
            Lines.erase(std::remove_if(Lines.begin(), Lines.end(), [](const std::string& L) { return L.empty(); }),
                        Lines.end());
        }
        Host.SetStatusText("Writing data to \"" + Target + "\" ...");
        Host.ProcessMessages();
        std::string Error;
        if (Compute_WriteTable(Variable, Target, Options.Interactive, Host, Error)) {
            ++R.Written;
            R.Results.push_back(Target);
        } else {
            Report(Host, "Cannot write " + Target + ": " + Error + (Options.Replace ? "; the source is unchanged." : "."));
            ++R.Failed;
        }
        Host.SetStatusText("");
        Host.ProcessMessages();
    }

    Host.SetProgress(1, 0);
    Host.SetProgress(2, 0);
    Host.SetProgress(3, 0);
    if (R.Status == tStatusCode::Ok && R.Failed > 0) {
        R.Status = tStatusCode::Failed;
        Host.LogLine("Computing finished: " + std::to_string(R.Failed) + " of " + std::to_string(R.Files) +
                     " file(s) not written.");
    }
    if (R.Status == tStatusCode::Ok && Options.Interactive) MessageBox("Done.", "Fenn marker", MB_OK);
    return R;
}

}  // namespace lw
