#include <gtest/gtest.h>

#include <csignal>

#include "toolkit/Abort.h"
#include "toolkit/Forms.h"

using namespace lw;

// Signals: the first SIGINT aborts, the second closes the main form normally.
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
    ProcessMessages();
    EXPECT_EQ(aborts, 1);
    SimulateSignal(SIGINT);
    ProcessMessages();
    EXPECT_EQ(aborts, 1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Application.Terminated);
    SetAbortHandler(nullptr);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    Application.ResetForTest();
}
