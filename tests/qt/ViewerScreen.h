// What the viewers' screen tests start from: no windows or scripted answers
// left from another test, boxes recorded rather than echoed, no log lines
// on stderr, the screen on Qt's offscreen platform, and boxes answered by
// the answerer the test names. After the test its windows are gone (the
// log window with them), the answers cleared and the log back on stderr.
// Base is the test's googletest base (a parameterised test names its own).
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "services/fLogwin.h"
#include "tests/qt/ScreenSupport.h"
#include "toolkit/qt/QtScreen.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"

namespace lwtest {

template <class Base = ::testing::Test>
class OffscreenViewerTest : public Base {
protected:
    explicit OffscreenViewerTest(lw::TAnswerer answerer = HeadlessAnswer) : answerer_(std::move(answerer)) {}
    void SetUp() override {
        lw::Application.ResetForTest();
        lw::ClearAnswers();
        lw::SetBoxEcho(false);
        lw::LogToStdErr = false;
        ASSERT_TRUE(StartOffscreenScreen());
        lw::SetAnswerer(answerer_);
    }
    void TearDown() override {
        lw::Application.ResetForTest();
        lw::LogWindow = nullptr;  // gone with the other forms
        lw::ScreenTick();
        lw::ClearAnswers();
        lw::SetBoxEcho(true);
        lw::LogToStdErr = true;
    }

private:
    lw::TAnswerer answerer_;
};

}  // namespace lwtest
