// The window system as each window test finds it: no windows left from another
// test, no scripted answers, no record of boxes shown, and boxes recorded
// rather than echoed. Header-only: it needs the windows library, which only
// the programs that test windows link.
#pragma once

#include <gtest/gtest.h>

#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"

namespace lwtest {

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        lw::Application.ResetForTest();
        lw::ClearAnswers();
        lw::ClearShownBoxes();
        lw::SetBoxEcho(false);
    }
    void TearDown() override {
        lw::ClearAnswers();
        lw::Application.ResetForTest();
    }
};

}  // namespace lwtest
