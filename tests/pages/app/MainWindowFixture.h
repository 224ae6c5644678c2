// Test support for the main window: a temporary configuration folder
// (LEDGERWICK_HOME) and a temporary work folder per test, a clean Application,
// and no scripted answers or box records left from another test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "root/Form1.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/Registry.h"

namespace lwtest {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::make_unique<TempDir>("lw-mainwin");
        std::filesystem::create_directories(Home());
        std::filesystem::create_directories(Work());
        home_ = std::make_unique<HomeGuard>(Home());
        savedCwd_ = std::filesystem::current_path().string();
        lw::ReloadRegistry();
        lw::Application.ResetForTest();
        lw::ClearAnswers();
        lw::ClearShownBoxes();
        lw::SetBoxEcho(false);
    }
    void TearDown() override {
        lw::Application.ResetForTest();
        lw::ClearAnswers();
        lw::ClearShownBoxes();
        lw::ClearModalDrivers();
        std::error_code ec;
        std::filesystem::current_path(savedCwd_, ec);
        home_.reset();
        lw::ReloadRegistry();
        root_.reset();
    }

    // The temporary work folder (files of a test go here).
    std::string Work() const { return root_->File("work"); }
    std::string Home() const { return root_->File("home"); }
    std::string WorkFile(const std::string& name) const { return Work() + "/" + name; }
    static void WriteText(const std::string& path, const std::string& text) { TempDir::Write(path, text); }
    static std::string ReadText(const std::string& path) { return TempDir::Read(path); }
    // Writes a table into the work folder and puts it on the form's selected-file list.
    std::string AddFile(lw::TForm1& form, const std::string& name, const std::string& text) const {
        const std::string path = WorkFile(name);
        WriteText(path, text);
        form.List_Files.Items.Add(path);
        return path;
    }
    // True when a message box with this caption and text was shown.
    static bool BoxShown(const std::string& caption, const std::string& text) {
        for (const auto& b : lw::ShownBoxes())
            if (b.Caption == caption && b.Text == text) return true;
        return false;
    }

private:
    std::unique_ptr<TempDir> root_;
    std::unique_ptr<HomeGuard> home_;
    std::string savedCwd_;
};

// A main window made afresh for each test and closed before its folders go.
// Its pages keep their completion boxes to themselves unless a test asks for
// an interactive window.
class MainFormTest : public MainWindowTest {
protected:
    explicit MainFormTest(bool interactive = false) : interactive_(interactive) {}
    void SetUp() override {
        MainWindowTest::SetUp();
        form_ = std::make_unique<lw::TForm1>(nullptr);
        if (!interactive_) form_->Interactive = false;
    }
    void TearDown() override {
        form_.reset();
        MainWindowTest::TearDown();
    }
    lw::TForm1& Form() { return *form_; }

    std::unique_ptr<lw::TForm1> form_;

private:
    bool interactive_;
};

}  // namespace lwtest
