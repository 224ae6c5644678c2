// The screen's event loops note their pumps for the runs' stretches: a
// box open over a run (Qt's loop waiting for input) is no stretch, a
// handler that runs long inside one event is one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/qt/ScreenSupport.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/AbortFlag.h"

namespace {

using namespace std::chrono_literals;

// The longest stretch (microseconds) of the named run in the record.
long long Longest(const std::string& File, const std::string& Run) {
    std::ifstream in(File);
    long long longest = -1;
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string name;
        std::getline(f, name, '\t');
        long long l = 0;
        if (name == Run && (f >> l)) longest = l;
    }
    return longest;
}

TEST(EventLoopStretches, ABoxOpenOverARunIsNoStretchAndALongHandlerIsOne) {
    ASSERT_TRUE(lwtest::StartOffscreenScreen());
    lwtest::TempDir dir;
    const std::string file = dir / "stretches.txt";
    ::setenv("LEDGERWICK_TEST_STRETCHES", file.c_str(), 1);
    {
        // The box stays open 1.5 s while the run waits on it.
        const lw::tRunStart run("Box over a run");
        QMessageBox box(QMessageBox::Information, "Waiting", "Waiting");
        QTimer::singleShot(1500, &box, [&] { box.accept(); });
        box.exec();
    }
    {
        // One event's handler runs 1.5 s inside the main loop's round.
        const lw::tRunStart run("Long handler");
        bool done = false;
        QTimer::singleShot(0, qApp, [&] {
            std::this_thread::sleep_for(1500ms);
            done = true;
        });
        while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ::unsetenv("LEDGERWICK_TEST_STRETCHES");
    const long long box = Longest(file, "Box over a run"), handler = Longest(file, "Long handler");
    ASSERT_GE(box, 0);
    ASSERT_GE(handler, 0);
    EXPECT_LT(box, 1000000) << "the box's wait for input counted as a stretch";
    EXPECT_GE(handler, 1500000);
}

}  // namespace
