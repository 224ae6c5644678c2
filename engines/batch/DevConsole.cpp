/*
 * Generates a fixed numeric table, runs two analyses on it and builds two plain text listings.
 * Both analyses start with ReadTestTable, which creates the table file if needed and then loads
 * it, so first and later runs alike work on what the disk holds. Failures to create, read or save
 * a file are reported to the host and also returned; a failed status of the analysis itself is
 * just passed back. The group columns stand twice, in kGroups for the analyses and in GroupOf for
 * the generated values, and the two must agree.
 */
#include "engines/batch/DevConsole.h"

#include <functional>

#include "engines/compute/Anova.h"
#include "table/SettingsFiles.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/StringList.h"

namespace lw {

namespace {

// The "anova" set-up's groups; "sam" compares the first two.
const char* const kGroups[] = {"3,4,5,6,7,8,9,10", "11,12,13,14,15,16,17,18,19,20",
                               "21,22,23,24,25,26,27,28,29,30", "31,32,34,35,36,37,38,39,40"};

// The 1-based group of a column in kGroups, or 0 for a column in none, such as 33. Change both
// together, or the differences built into the table no longer match the groups compared.
int GroupOf(int Column) {
    if (Column >= 3 && Column <= 10) return 1;
    if (Column >= 11 && Column <= 20) return 2;
    if (Column >= 21 && Column <= 30) return 3;
    if (Column >= 31 && Column <= 40 && Column != 33) return 4;
    return 0;
}

// Hands an engine's bars 1 and 2 to the host's bars 2 and 3.
class tShiftedBarsHost : public tEngineHost {
public:
    // Inner is held by reference and must outlive this object.
    explicit tShiftedBarsHost(tEngineHost& Inner) : inner_(Inner) {}
    void LogLine(const std::string& Line) override { inner_.LogLine(Line); }
    void ReportFailure(const std::string& Text) override { inner_.ReportFailure(Text); }
    void SetStatusText(const std::string& Text) override { inner_.SetStatusText(Text); }
    void SetProgressMax(int Bar, int Max) override { inner_.SetProgressMax(Bar + 1, Max); }
    void SetProgress(int Bar, int Position) override { inner_.SetProgress(Bar + 1, Position); }
    bool IsSilent() const override { return inner_.IsSilent(); }

protected:
    int AnswerBox(const std::string& Text, const std::string& Caption, int Flags) override {
        return inner_.Box(Text, Caption, Flags);
    }
    void LetEventsThrough() override { LetEventsThroughOf(inner_); }
    bool StopAsked() override { return StopAskedOf(inner_); }

private:
    tEngineHost& inner_;
};

// Reads the test table, writing it first when Folder does not hold it yet.
tStatus ReadTestTable(const std::string& Folder, TStringList& Table, tEngineHost& Host) {
    if (Folder.empty()) {
        const tStatus S(tStatusCode::WriteError, "Console: no folder for the test files.");
        Host.Fail(S);
        return S;
    }
    const tDevConsoleFiles F = DevConsole_Files(Folder);
    // A file already there is used as it is, without comparison with DevConsole_TestTable; after a
    // change to the generator the old file must be deleted before the new values take effect.
    if (!FileExists(F.Table)) {
        TStringList T;
        for (const std::string& l : DevConsole_TestTable()) T.Add(l);
        if (!T.SaveToFile(F.Table)) {
            const tStatus S(tStatusCode::WriteError, "Console: cannot write the test table " + F.Table);
            Host.Fail(S);
            return S;
        }
    }
    if (!Table.LoadFromFile(F.Table)) {
        const tStatus S(tStatusCode::ReadError, "Cannot open file " + F.Table);
        Host.Fail(S);
        return S;
    }
    return tStatus::Done();
}

}  // namespace

tDevConsoleFiles DevConsole_Files(const std::string& Folder) {
    tDevConsoleFiles F;
    F.Table = Folder + "/console_test.txt";
    F.Output = F.Table + "_cpu";
    return F;
}

std::vector<std::string> DevConsole_TestTable() {
    std::vector<std::string> out;
    std::string header = "ID\tName";
    for (int c = 3; c <= 40; ++c) header += "\tS" + std::to_string(c);
    out.push_back(header);
    for (int r = 1; r <= 12; ++r) {
        std::string line = "ID" + std::to_string(r) + "\tGene" + std::to_string(r);
        for (int c = 3; c <= 40; ++c) {
            const int v = (7 * r + 3 * c) % 10 + (r <= 4 ? GroupOf(c) * r : 0);
            line += "\t" + std::to_string(v);
        }
        out.push_back(line);
    }
    return out;
}

tStatus DevConsole_Anova(const std::string& Folder, tEngineHost& Host) {
    TStringList Table;
    if (tStatus S = ReadTestTable(Folder, Table, Host); !S) return S;
    const tDevConsoleFiles F = DevConsole_Files(Folder);
    tFilterLine Line;
    Line.Par1 = "4";
    for (int g = 1; g <= 4; ++g) Line.ColN(g) = kGroups[g - 1];
    Line.Par2 = "Permutations:1000";
    Line.Par3 = "P-value:0.01:Bonferroni";
    tStatus S = Compute_ANOVA(Table, F.Table, Line, 1, Host);
    if (!S) return S;
    // Saved under its own name, so the test table on disk keeps its input values for the next run.
    if (!Table.SaveToFile(F.Output)) {
        S = {tStatusCode::WriteError, "Console: cannot write " + F.Output};
        Host.Fail(S);
    }
    return S;
}

tStatus DevConsole_Sam(const std::string& Folder, tEngineHost& Host, const tSamPlotHandOver& HandOver,
                       tSamResult* Result) {
    TStringList Table;
    if (tStatus S = ReadTestTable(Folder, Table, Host); !S) return S;
    tFilterLine Line;
    Line.Col1 = kGroups[0];
    Line.Col2 = kGroups[1];
    tShiftedBarsHost Bars(Host);
    return Compute_SAM(Table, DevConsole_Files(Folder).Table, Line, 1, Bars, HandOver, Result);
}

std::vector<std::string> DevConsole_PermLines() {
    std::vector<std::string> out;
    std::vector<int> seq;
    int count = 0;
    // Appends each candidate v in turn and recurses from v + 1, which keeps the sequence
    // increasing; pop_back undoes the choice before the next v. A branch that passes 10 with
    // numbers still to pick adds nothing.
    std::function<void(int, int)> walk = [&](int from, int left) {
        if (left == 0) {
            std::string line = std::to_string(++count) + ": ";
            for (std::size_t i = 0; i < seq.size(); ++i) line += (i ? "," : "") + std::to_string(seq[i]);
            out.push_back(line);
            return;
        }
        for (int v = from; v <= 10; ++v) {
            seq.push_back(v);
            walk(v + 1, left - 1);
            seq.pop_back();
        }
    };
    // The count runs on across the lengths: "6: 10" is followed by "7: 5,6", and the end is 6 + 15
    // + 20 + 15 + 6 = 62 lines.
    for (int k = 1; k <= 5; ++k) walk(5, k);
    return out;
}

tStatus DevConsole_StringListTest(int Lines, int Passes, std::vector<std::string>& List,
                                  std::vector<std::string>& Log, tEngineHost& Host) {
    const std::string digits = "1234567891123456789212345678931234567894";
    const std::string line = digits + " " + digits + " " + digits + " " + digits + " " + digits;
    List.clear();
    const auto stopped = [&List] {
        List.clear();
        return tStatus(tStatusCode::Aborted, "Console sltest stopped.");
    };
    for (int i = 0; i < Lines; ++i) {
        if (!Host.GoOn()) return stopped();
        List.push_back(line);
    }
    for (int pass = 1; pass <= Passes; ++pass) {
        // Logged before the pass runs, so after a stop Log still names the pass under way although
        // List is empty.
        Log.push_back(std::to_string(pass));
        for (std::string& s : List) {
            if (!Host.GoOn()) return stopped();
            s += " 4.98765E03";
        }
    }
    return tStatus::Done();
}

}  // namespace lw
