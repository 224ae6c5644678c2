#include <gtest/gtest.h>

#include <csignal>

#include "toolkit/Abort.h"
#include "toolkit/Forms.h"

using namespace lw;

// Signals: a SIGINT aborts, the second also closes the main form normally.
// (One test: the signal state is per process.)
TEST(AbortSignals, FirstInterruptAbortsSecondCloses) {
    Application.ResetForTest();
    int aborts = 0;
    SetAbortHandler([&] { ++aborts; });
    auto* main = Application.CreateForm<TForm>();
    bool closed = false;
    main->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
    InstallSignalHandlers();
    std::raise(SIGINT);  // a real signal: the handler only sets a flag
    EXPECT_EQ(aborts, 0);
    ProcessMessages();
    EXPECT_EQ(aborts, 1);
    EXPECT_FALSE(closed);
    // The interrupt also asks the script run to stop, until the run clears it.
    EXPECT_TRUE(StopRequested());
    ClearStopRequest();
    EXPECT_FALSE(StopRequested());
    // A file-size limit does not kill the program: the write fails instead.
    struct sigaction xfsz {};
    sigaction(SIGXFSZ, nullptr, &xfsz);
    EXPECT_EQ(xfsz.sa_handler, SIG_IGN);
    ProcessMessages();
    EXPECT_EQ(aborts, 1);
    SimulateSignal(SIGINT);
    ProcessMessages();
    EXPECT_EQ(aborts, 2);  // the operation under way stops, and the window closes
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Application.Terminated);
    ClearStopRequest();
    SetAbortHandler(nullptr);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    Application.ResetForTest();
}
