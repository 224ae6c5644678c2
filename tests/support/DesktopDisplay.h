// The X display the tests that need an X server and a window manager run
// on. Under CTest the desktop fixture (scripts/desktop.sh start) starts
// Xvfb and openbox and writes the display's name into LW_DESKTOP_DIR/display;
// there a missing display is a failure. Run by hand, such a test takes
// $DISPLAY, and skips without one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace lwtest {

inline bool DesktopRequired() { return std::getenv("LW_DESKTOP_DIR") != nullptr; }

// ":N", or empty when there is none (no fixture, no local X server).
inline std::string DesktopDisplay() {
    std::string d;
    if (const char* dir = std::getenv("LW_DESKTOP_DIR")) {
        std::ifstream in(std::string(dir) + "/display");
        std::getline(in, d);
    } else if (const char* env = std::getenv("DISPLAY")) {
        d = env;
    }
    const std::size_t colon = d.rfind(':');
    if (colon == std::string::npos) return "";
    if (colon > 0 && d.substr(0, colon) != "unix") return d;  // a remote display is trusted
    const std::string number = d.substr(colon + 1, d.find('.', colon) - colon - 1);
    return std::filesystem::exists("/tmp/.X11-unix/X" + number) ? d : "";
}

}  // namespace lwtest
