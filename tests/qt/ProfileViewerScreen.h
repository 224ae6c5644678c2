// What the profile viewer's screen tests start from: the screen on Qt's
// offscreen platform with the viewer's arrangers, no windows or scripted
// answers left from another test, boxes recorded rather than echoed and
// answered by the answerer the test names, and a home folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "profileviewer/ProfLayouts.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/qt/QtScreen.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"

namespace lwtest {

class ProfileViewerScreenTest : public ::testing::Test {
protected:
    explicit ProfileViewerScreenTest(lw::TAnswerer answerer) : answerer_(std::move(answerer)) {}
    void SetUp() override {
        ASSERT_TRUE(StartOffscreenScreen());
        lw::RegisterProfileViewerArrangers();
        lw::Application.ResetForTest();
        lw::ClearAnswers();
        lw::SetBoxEcho(false);
        lw::SetAnswerer(answerer_);
    }
    void TearDown() override {
        lw::SetAnswerer({});
        lw::Application.ResetForTest();
        lw::ClearAnswers();
        for (int i = 0; i < 3; ++i) lw::ScreenTick();
    }
    TempDir dir;
    HomeGuard home{dir.Path()};

private:
    lw::TAnswerer answerer_;
};

}  // namespace lwtest
