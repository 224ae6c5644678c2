// The main window's screen tests: the folders and clean state of
// MainWindowTest and the screen on Qt's offscreen platform; after the test
// no main window is marked and the windows of the destroyed forms are gone.
#pragma once

#include <gtest/gtest.h>

#include "root/Display.h"
#include "root/Form1.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "tests/qt/ScreenSupport.h"
#include "toolkit/qt/QtScreen.h"
#include "toolkit/windows/Forms.h"

namespace lwtest {

class MainScreenTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(StartOffscreenScreen());
    }
    void TearDown() override {
        lw::Form1 = nullptr;
        MainWindowTest::TearDown();
        lw::ScreenTick();  // the windows of the destroyed forms go
    }
    // The main window made and arranged as the program makes it; not shown yet.
    static lw::TForm1& ArrangedMain() {
        auto* f = lw::Application.CreateForm<lw::TForm1>();
        lw::Form1 = f;
        lw::ArrangeMainWindow(*f);
        return *f;
    }
};

}  // namespace lwtest
