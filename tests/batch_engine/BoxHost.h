// A recording engine host that also records its boxes and answers them from
// a queue (the default answer when the queue is empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "tests/table/RecordingHost.h"
#include "toolkit/core/BoxCodes.h"

namespace lwtest {

class BoxHost : public RecordingHost {
public:
    struct Shown {
        std::string Text, Caption;
        int Flags = 0;
    };
    std::vector<Shown> Boxes;
    std::deque<int> Answers;

protected:
    int AnswerBox(const std::string& Text, const std::string& Caption, int Flags) override {
        Boxes.push_back({Text, Caption, Flags});
        if (Answers.empty()) return lw::DefaultBoxAnswer(Flags);
        int a = Answers.front();
        Answers.pop_front();
        return a;
    }
};

}  // namespace lwtest
