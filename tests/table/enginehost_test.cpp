// The engines' one way to let events through: GoOn lets them through and
// says whether the run goes on; once it said stop it keeps saying so for the
// rest of the run; the abort question is asked only for an Esc; a stop that a
// close or a signal asked ends the run unasked, and its boxes take their
// stopping answer without waiting for anybody.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "table/EngineHost.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/BoxCodes.h"

namespace lw {
namespace {

// Asks for a stop at exactly one call of GoOn (0: never) and answers boxes
// from a list, recording them.
class tCountingHost : public tEngineHost {
public:
    int StopAtCall = 0;
    int Calls = 0, Events = 0;
    std::vector<int> Answers;
    std::vector<std::string> Asked, Log;
    bool EveryCall = true;
    explicit tCountingHost(bool EveryCallEvents = true) {
        if (EveryCallEvents) LetEventsThroughAtEveryCall();
    }
    void LogLine(const std::string& Line) override { Log.push_back(Line); }

protected:
    void LetEventsThrough() override { ++Events; }
    bool StopAsked() override { return ++Calls == StopAtCall || AbortRequested(); }
    int AnswerBox(const std::string& Text, const std::string&, int Flags) override {
        Asked.push_back(Text);
        if (Answers.empty()) return DefaultBoxAnswer(Flags);
        const int a = Answers.front();
        Answers.erase(Answers.begin());
        return a;
    }
};

struct EngineHostTest : ::testing::Test {
    void SetUp() override { ResetAbortForTest(); }
    void TearDown() override {
        ResetAbortForTest();
        (void)TakeConfirmedStop();
    }
};

TEST_F(EngineHostTest, OnceItSaysStopItSaysSoForTheRestOfTheRun) {
    tCountingHost host;
    host.StopAtCall = 3;  // the stop is asked once, at the third call only
    std::vector<bool> said;
    for (int i = 0; i < 6; ++i) said.push_back(host.GoOn());
    EXPECT_EQ(said, (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_TRUE(host.Stopped());
    EXPECT_FALSE(host.StopConfirmed());
    // A new run starts afresh.
    {
        const tRunStart run("Next run");
        ASSERT_TRUE(run);
        EXPECT_FALSE(host.Stopped());
        EXPECT_TRUE(host.GoOn());
    }
}

TEST_F(EngineHostTest, TheSharedFlagStopsEveryHost) {
    const tRunStart run("A run");
    tCountingHost a, b(false);
    EXPECT_TRUE(a.GoOn());
    EXPECT_TRUE(b.GoOn());
    RequestAbort();
    EXPECT_FALSE(a.GoOn());
    EXPECT_FALSE(b.GoOn(1000));
    EXPECT_TRUE(AbortRequested());
    EXPECT_FALSE(AbortIsFinal());
}

// A fast loop lets the events through at its first call, then by the clock,
// not at every call.
TEST_F(EngineHostTest, TheEventsGoThroughAtTheFirstCallThenByTheClock) {
    tCountingHost host(false);
    constexpr int kCalls = 2'000'000;
    for (int i = 0; i < kCalls; ++i)
        if (!host.GoOn()) FAIL() << "stopped at " << i;
    EXPECT_GE(host.Events, 1);
    EXPECT_LT(host.Events, kCalls / 1000);
}

TEST_F(EngineHostTest, TheAbortQuestionIsAskedForAnEscOnly) {
    const std::string q = "Do you really want to abort operation ?";
    struct Case {
        const char* what;
        bool final;
        int answer;
        bool goesOn, asked, confirmed;
    } cases[] = {
        {"Esc, No: the run goes on", false, IDNO, true, true, false},
        {"Esc, Yes: the run stops, and a script with it", false, IDYES, false, true, true},
        {"a close or a signal: stopped unasked", true, IDYES, false, false, false},
    };
    {
        SCOPED_TRACE("no question: an Esc stops unasked");
        const tRunStart run("Rearrange columns");
        tCountingHost host;
        RequestAbort();
        EXPECT_FALSE(host.GoOn(std::string()));
        EXPECT_TRUE(host.Asked.empty());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAbortForTest();
        (void)TakeConfirmedStop();
        const tRunStart run("Build Matrix");
        tCountingHost host;
        host.Answers = {c.answer};
        EXPECT_TRUE(host.GoOn(q));
        c.final ? RequestFinalAbort() : RequestAbort();
        EXPECT_EQ(host.GoOn(q), c.goesOn);
        EXPECT_EQ(host.Asked.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(host.StopConfirmed(), c.confirmed);
        EXPECT_EQ(TakeConfirmedStop(), c.confirmed);
        // Asked once: a later poll neither asks again nor changes its answer.
        EXPECT_EQ(host.GoOn(q), c.goesOn);
        EXPECT_EQ(host.Asked.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(AbortIsFinal(), c.final);
    }
}

TEST_F(EngineHostTest, AfterACloseOrASignalBoxesTakeTheirStoppingAnswerAndGoToTheLog) {
    tCountingHost host;
    host.Answers = {IDYES, IDYES, IDYES, IDYES};
    const tRunStart run("Column CPU");
    RequestFinalAbort();
    const struct {
        int flags, answer;
    } boxes[] = {
        {MB_OK | MB_ICONINFORMATION, IDOK}, {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_OKCANCEL, IDCANCEL},            {MB_YESNOCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},     {MB_RETRYCANCEL, IDCANCEL},
    };
    for (const auto& b : boxes) EXPECT_EQ(host.Box("Done.", "Ledgerwick", b.flags), b.answer) << b.flags;
    EXPECT_TRUE(host.Asked.empty());
    ASSERT_EQ(host.Log.size(), std::size(boxes));
    EXPECT_EQ(host.Log.front(), "Ledgerwick: Done.");
}

// The final stop ends with the runs, so that a later box is asked again.
TEST_F(EngineHostTest, AFinalStopEndsWithTheLastRun) {
    {
        const tRunStart run("Splice files");
        RequestFinalAbort();
        {
            const tRunStart inner("An inner run");
            EXPECT_TRUE(AbortRequested()) << "an inner run keeps the stop";
            EXPECT_TRUE(AbortIsFinal());
        }
        EXPECT_TRUE(AbortIsFinal());
        ForgetAbort();
        EXPECT_TRUE(AbortRequested()) << "a final stop is never forgotten";
    }
    EXPECT_FALSE(AbortIsFinal());
    tCountingHost host;
    host.Answers = {IDYES};
    EXPECT_EQ(host.Box("Continue anyway ?", "Ledgerwick", MB_YESNO), IDYES);
    EXPECT_EQ(host.Asked.size(), 1u);
}

}  // namespace
}  // namespace lw
