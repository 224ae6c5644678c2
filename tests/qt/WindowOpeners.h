// Every window the program makes, opened on the offscreen screen as the
// program opens it: the main window with a small table on its file list,
// the viewers handed a table by the Data view page ("View plot"), the
// dialogs shown on their own. The screen check and the random-event test
// go through the same list; a window added later gets one line in
// Windows() (WindowOpeners.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/pages/app/MainWindowFixture.h"

namespace lw {
class TForm;
class TForm1;
}  // namespace lw

namespace lwtest {

class ScreenWindowsTest : public MainWindowTest {
public:
    // Starts the screen on Platform() (the offscreen one unless a test on
    // an X server says xcb).
    void SetUp() override;
    virtual const char* Platform() const { return "offscreen"; }
    void TearDown() override;
    static void Tick(int n = 3);

    // The main window with a small table ("table.txt" in the work folder) on
    // its file list, every page shown; made once per test.
    lw::TForm1& Main();
    // A viewer as the Data view hands it over: the item chosen, columns
    // typed, "View plot"; the newest visible window of the class.
    lw::TForm* FromDataView(const std::string& item, const std::vector<std::string>& columns, const std::string& cls);
    // Every page of the main window shown in turn at the window's size: what
    // shows fewer than four rows of a grid or list, and each page that
    // scrolls, one line each.
    static std::vector<std::string> PagesShortOfFourRows(lw::TForm1& f);
};

struct TWindowCase {
    std::string Name;  // the window class
    std::function<lw::TForm*(ScreenWindowsTest&)> Open;
};

// Every window class the program makes but the main window.
std::vector<TWindowCase> Windows();

}  // namespace lwtest
