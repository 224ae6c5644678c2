// A profile viewer made fresh for each test (no windows, answers or dialog
// drivers left from another; boxes recorded rather than echoed), with the
// table t.txt the test names in a folder of its own, which is also its home.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "profileviewer/ProfView.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"

namespace lwtest {

class ProfileViewerTest : public ::testing::Test {
protected:
    explicit ProfileViewerTest(std::string table) : table_(std::move(table)) {}
    void SetUp() override {
        lw::Application.ResetForTest();
        lw::ClearAnswers();
        lw::SetBoxEcho(false);
        v = lw::Application.CreateForm<lw::TProfileViewer>();
        TempDir::Write(dir / "t.txt", table_);
    }
    void TearDown() override {
        lw::SetModalDriver("TfParameterDialog", nullptr);
        lw::ClearAnswers();
        lw::Application.ResetForTest();
    }

public:
    TempDir dir;
    HomeGuard home{dir.Path()};
    lw::TProfileViewer* v = nullptr;

private:
    std::string table_;
};

}  // namespace lwtest
