#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/AbortFlag.h"

using namespace lw;

namespace {

struct SignalTest : ::testing::Test {
    int aborts = 0;
    void SetUp() override {
        Application.ResetForTest();
        ResetSignalsForTest();
        SetAbortHandler([this] {
            ++aborts;
            RequestAbort();
        });
    }
    void TearDown() override {
        ClearStopRequest();
        ResetSignalsForTest();
        SetAbortHandler(nullptr);
        ResetAbortForTest();
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        Application.ResetForTest();
    }
};

}  // namespace

// A signal stops the operation under way as Esc does and closes the main
// window normally (its close handler runs: the settings are written).
TEST_F(SignalTest, AnInterruptAbortsAndClosesTheMainWindow) {
    auto* main = Application.CreateForm<TForm>();
    bool closed = false;
    main->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
    InstallSignalHandlers();
    std::raise(SIGINT);  // a real signal: the handler only sets a flag
    EXPECT_EQ(aborts, 0);
    EXPECT_TRUE(EndedBySignal());
    ProcessMessages();
    EXPECT_EQ(aborts, 1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Application.Terminated);
    // The interrupt also asks the script run to stop.
    EXPECT_TRUE(StopRequested());
    // A file-size limit does not kill the program: the write fails instead.
    struct sigaction xfsz {};
    sigaction(SIGXFSZ, nullptr, &xfsz);
    EXPECT_EQ(xfsz.sa_handler, SIG_IGN);
}

// During a run the close waits until the run has ended; the run is asked to
// stop, and no new run starts meanwhile.
TEST_F(SignalTest, ASignalDuringARunClosesOnceTheRunHasEnded) {
    auto* main = Application.CreateForm<TForm>();
    main->Caption = "Main";
    main->Show();
    int closes = 0;
    main->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    {
        const tRunStart run("Long run");
        ASSERT_TRUE(run);
        SimulateSignal(SIGTERM);
        ProcessMessages();  // the run lets the signal through
        EXPECT_TRUE(AbortRequested());
        EXPECT_EQ(closes, 0);
        EXPECT_TRUE(main->Visible());
        EXPECT_TRUE(main->CloseDeferred());
        EXPECT_EQ(main->Caption, "Main - Stopping ...");
        EXPECT_TRUE(ProgramClosing());
        {
            // An inner part of the run keeps the stop.
            const tRunStart inner("Inner");
            EXPECT_TRUE(inner);
            EXPECT_TRUE(AbortRequested());
        }
    }
    // No run starts while the close waits.
    {
        const tRunStart late("Late");
        EXPECT_FALSE(late);
    }
    EXPECT_EQ(closes, 0);
    ProcessMessages();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(main->Caption, "Main");
    EXPECT_FALSE(main->Visible());
    EXPECT_TRUE(Application.Terminated);
}

// A second signal ends the process at once, with status 1, whatever it is
// doing (here: nothing polls the first).
TEST(SignalEnd, ASecondSignalEndsTheProcessAtOnce) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallSignalHandlers();
        std::raise(SIGTERM);  // the first only asks for the close
        std::raise(SIGINT);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}
