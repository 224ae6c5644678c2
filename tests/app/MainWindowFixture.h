// Test support for the main window: a temporary configuration folder
// (LEDGERWICK_HOME) and a temporary work folder per test, a clean Application,
// and no scripted answers or box records left from another test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "root/Form1.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Forms.h"
#include "toolkit/core/Registry.h"

namespace lwtest {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = (std::filesystem::temp_directory_path() /
                 ("lw-mainwin-" + std::to_string(rd()) + "-" + std::to_string(rd())))
                    .string();
        std::filesystem::create_directories(root_ + "/home");
        std::filesystem::create_directories(root_ + "/work");
        if (const char* old = std::getenv("LEDGERWICK_HOME")) savedHome_ = old, hadHome_ = true;
        setenv("LEDGERWICK_HOME", (root_ + "/home").c_str(), 1);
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
        if (hadHome_)
            setenv("LEDGERWICK_HOME", savedHome_.c_str(), 1);
        else
            unsetenv("LEDGERWICK_HOME");
        lw::ReloadRegistry();
        std::filesystem::remove_all(root_, ec);
    }

    // The temporary work folder (files of a test go here).
    std::string Work() const { return root_ + "/work"; }
    std::string Home() const { return root_ + "/home"; }
    std::string WorkFile(const std::string& name) const { return Work() + "/" + name; }
    static void WriteText(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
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
    std::string root_;
    std::string savedHome_;
    bool hadHome_ = false;
    std::string savedCwd_;
};

}  // namespace lwtest
