// Helpers of the Compute tests: operation tables from a short description,
// tables written with "|" in place of TAB, a host that records what the
// engine reports and answers its boxes, and a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engines/compute/ComputeLine.h"
#include "engines/compute/ComputeOps.h"
#include "table/SettingsFiles.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/StringList.h"

namespace lwtest {

// "a|b|c" -> "a<TAB>b<TAB>c".
inline std::string T(std::string s) {
    for (char& c : s)
        if (c == '|') c = '\t';
    return s;
}
inline std::string Bars(std::string s) {
    for (char& c : s)
        if (c == '\t') c = '|';
    return s;
}

struct OpDef {
    OpDef(std::string Op, int Tgt = 0, std::vector<std::string> C = {}, std::vector<std::string> P = {})
        : Operator(std::move(Op)), Target(Tgt), Cols(std::move(C)), Pars(std::move(P)) {}
    std::string Operator;
    int Target = 0;                 // Int2: 0 appends a new column
    std::vector<std::string> Cols;  // Col1, Col2, ...
    std::vector<std::string> Pars;  // Par1, Par2, ...
};

// An operation table with its codes set, as the run sets them.
inline lw::tFilter MakeFilter(const std::vector<OpDef>& Ops) {
    lw::tFilter F;
    lw::FilterTable_Clear(F);
    int n = 0;
    for (const OpDef& d : Ops) {
        lw::tFilterLine& L = F.Line[static_cast<std::size_t>(++n)];
        L.Operator = d.Operator;
        L.Int2 = d.Target;
        for (std::size_t i = 0; i < d.Cols.size(); ++i) L.ColN(static_cast<int>(i) + 1) = d.Cols[i];
        for (std::size_t i = 0; i < d.Pars.size(); ++i) L.ParN(static_cast<int>(i) + 1) = d.Pars[i];
    }
    F.FilterNumber = n;
    lw::Compute_SetOperatorCodes(F);
    return F;
}

// A box the engine asked its host for.
struct BoxAsked {
    std::string Text;
    std::string Caption;
    int Flags = 0;
    int Result = 0;
};

// A host that keeps the log, failures, status texts, progress calls and the
// boxes asked for; a box takes the next of Answers, or its default answer.
class RecordingHost : public lw::tEngineHost {
public:
    std::vector<BoxAsked> Boxes;
    std::deque<int> Answers;
    std::vector<std::string> Log;
    std::vector<std::string> Failures;
    std::vector<std::string> Status;
    std::vector<std::pair<int, int>> Progress;  // (bar, position)
    int MessageLoops = 0;
    bool Abort = false;
    int StopAtLoop = 0;  // > 0: a stop is asked from this GoOn call on
    RecordingHost() { LetEventsThroughAtEveryCall(); }
    void LogLine(const std::string& Line) override { Log.push_back(Line); }
    void ReportFailure(const std::string& Text) override {
        Failures.push_back(Text);
        Log.push_back(Text);
    }
    void SetStatusText(const std::string& Text) override { Status.push_back(Text); }
    void SetProgress(int Bar, int Position) override { Progress.emplace_back(Bar, Position); }

    // True when a box was asked for whose text contains Text.
    bool Asked(const std::string& Text) const {
        for (const BoxAsked& b : Boxes)
            if (b.Text.find(Text) != std::string::npos) return true;
        return false;
    }

protected:
    void LetEventsThrough() override { ++MessageLoops; }
    bool StopAsked() override { return Abort || (StopAtLoop > 0 && MessageLoops >= StopAtLoop); }
    int AnswerBox(const std::string& Text, const std::string& Caption, int Flags) override {
        int Result = lw::DefaultBoxAnswer(Flags);
        if (!Answers.empty()) {
            Result = Answers.front();
            Answers.pop_front();
        }
        Boxes.push_back({Text, Caption, Flags, Result});
        return Result;
    }
};

// Runs the interpreter on Rows ("|" for TAB) and returns the rows, "|" again.
inline std::vector<std::string> RunTable(const lw::tFilter& F, const std::vector<std::string>& Rows, int H = 1,
                                         RecordingHost* Host = nullptr, lw::tComputeRunState* State = nullptr) {
    lw::TStringList L;
    for (const std::string& r : Rows) L.Add(T(r));
    RecordingHost Own;
    lw::tComputeRunState OwnState;
    lw::tComputeRunState& S = State ? *State : OwnState;
    S.HeaderLines = H;
    EXPECT_EQ(lw::Compute_Single_File(L, "/tmp/table.txt", F, S, Host ? *Host : Own).Code, lw::tStatusCode::Ok);
    std::vector<std::string> Out;
    for (const std::string& l : L) Out.push_back(Bars(l));
    return Out;
}

// One operation table on one table: the rows it gives.
struct TableCase {
    const char* what;
    std::vector<OpDef> ops;
    int H;
    std::vector<std::string> in;
    std::vector<std::string> out;
};

inline void RunCases(const std::vector<TableCase>& cases) {
    for (const TableCase& c : cases) EXPECT_EQ(RunTable(MakeFilter(c.ops), c.in, c.H), c.out) << c.what;
}

// A fresh temporary folder, removed at the end.
class TempFolder {
public:
    std::string File(const std::string& Name) const { return Dir_.File(Name); }
    static void Write(const std::string& P, const std::string& Text) { TempDir::Write(P, Text); }
    static std::string Read(const std::string& P) { return TempDir::Read(P); }

private:
    TempDir Dir_{"lw-compute"};

public:
    std::string Path = Dir_.Path();
};

// The lines of a file of tests/data (LF line ends), e.g. the Khan
// expression excerpt that tests/data/make-khan.R writes.
inline std::vector<std::string> DataLines(const std::string& Name) {
    std::ifstream in(std::string(LW_SOURCE_DIR) + "/tests/data/" + Name, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_FALSE(lines.empty()) << Name;
    return lines;
}

// The fields of a line split at TAB, quotes ignored.
inline std::vector<std::string> Tabs(const std::string& Line) {
    std::vector<std::string> f;
    std::size_t p = 0;
    for (std::size_t q; (q = Line.find('\t', p)) != std::string::npos; p = q + 1) f.push_back(Line.substr(p, q - p));
    f.push_back(Line.substr(p));
    return f;
}

}  // namespace lwtest
