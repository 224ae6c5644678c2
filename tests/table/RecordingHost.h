// An engine host for tests: it records what an engine reports and answers
// its abort questions as the test says.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "table/EngineHost.h"

namespace lwtest {

class RecordingHost : public lw::tEngineHost {
public:
    std::vector<std::string> Log, Failures, Status;
    std::map<int, int> Max, Position;  // by bar
    std::map<int, int> Moves;          // SetProgress calls by bar
    int Pumps = 0;
    int AbortQueries = 0;
    bool Abort = false;                 // what StopAsked() answers...
    std::function<bool()> AbortAnswer;  // ...unless this is set
    std::function<void()> OnPump;       // runs at every GoOn()
    std::function<void(const std::string&)> OnLog;  // runs at every LogLine()

    RecordingHost() { LetEventsThroughAtEveryCall(); }
    void LogLine(const std::string& Line) override {
        Log.push_back(Line);
        if (OnLog) OnLog(Line);
    }
    void ReportFailure(const std::string& Text) override { Failures.push_back(Text); }
    void SetStatusText(const std::string& Text) override { Status.push_back(Text); }
    void SetProgressMax(int Bar, int Value) override { Max[Bar] = Value; }
    void SetProgress(int Bar, int Value) override {
        Position[Bar] = Value;
        ++Moves[Bar];
    }

protected:
    void LetEventsThrough() override {
        ++Pumps;
        if (OnPump) OnPump();
    }
    bool StopAsked() override {
        ++AbortQueries;
        return AbortAnswer ? AbortAnswer() : Abort;
    }
};

}  // namespace lwtest
