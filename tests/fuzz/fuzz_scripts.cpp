// Whole scripts run by a fresh main window, headless, line by line as the
// Script page runs them, in a work folder of their own with a settings
// folder of their own. Inputs that could name a file outside the work folder
// (a "/", a "\", "..", "~" or "$") are left out, so that no script reaches
// the files of the machine it runs on.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "pages/batch/ScriptPage.h"
#include "root/Form1.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Registry.h"

namespace {

namespace fs = std::filesystem;

const std::string& Work() {
    static const std::string work = lwfuzz::Path("work");
    return work;
}

void Empty(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string home = lwfuzz::Path("home");
    ::setenv("LEDGERWICK_HOME", home.c_str(), 1);
    ::setenv("LEDGERWICK_SEED", "1", 1);
    Empty(home);
    Empty(Work());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size > 4096 || text.find_first_of("/\\~$") != std::string_view::npos ||
        text.find("..") != std::string_view::npos)
        return -1;  // not added to the corpus
    std::vector<std::string> lines;
    for (std::size_t a = 0; a <= text.size() && lines.size() < 40;) {
        std::size_t b = text.find('\n', a);
        if (b == std::string_view::npos) b = text.size();
        lines.emplace_back(text.substr(a, b - a));
        a = b + 1;
    }
    Empty(Work());
    Empty(lwfuzz::Path("home"));
    // A few small tables for the scripts to work on.
    lwfuzz::WriteBytes(Work() + "/a.txt", "ID\tA\tB\r\nx\t1\t2\r\ny\t3\t4\r\n");
    lwfuzz::WriteBytes(Work() + "/b.txt", "ID\tName\r\nx\tone\r\nz\tthree\r\n");
    // Relative names resolve in the work folder; the fuzzer's own folder is
    // its current folder again before it writes anything.
    const fs::path started = fs::current_path();
    fs::current_path(Work());
    lw::ReloadRegistry();
    lw::Application.ResetForTest();
    lw::ClearAnswers();
    lw::SetBoxEcho(false);
    lw::ResetAbortForTest();
    {
        auto form = std::make_unique<lw::TForm1>(nullptr);
        form->Interactive = false;
        for (const std::string& line : lines) {
            if (lw::AbortRequested()) break;
            form->ScriptPage->ProcessScriptCommand(line, false);
        }
    }
    lw::Application.ResetForTest();
    lw::ClearShownBoxes();
    fs::current_path(started);
    return 0;
}
