// Outside the toolkit nothing lets events through but the poll (tAbortPoll,
// an engine host's GoOn): the source tree has no ProcessMessages call
// outside toolkit/, the tests and the benchmarks, and no PumpEvents call
// outside toolkit/.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "file:line: text" of each call of Name( outside the folders Allowed.
std::vector<std::string> CallsOutside(const std::string& Name, const std::vector<std::string>& Allowed) {
    std::vector<std::string> found;
    const fs::path root(LW_SOURCE_DIR);
    // A call: the name, not part of a longer one, then "(" (spaces between).
    auto calls = [&](const std::string& Code) {
        for (std::size_t at = Code.find(Name); at != std::string::npos; at = Code.find(Name, at + 1)) {
            const char before = at ? Code[at - 1] : ' ';
            if (std::isalnum(static_cast<unsigned char>(before)) || before == '_') continue;
            std::size_t k = at + Name.size();
            while (k < Code.size() && Code[k] == ' ') ++k;
            if (k < Code.size() && Code[k] == '(') return true;
        }
        return false;
    };
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), root).string();
        if (it->is_directory()) {
            const std::string top = rel.substr(0, rel.find('/'));
            bool skip = rel.rfind("build", 0) == 0 || top.rfind('.', 0) == 0;
            for (const std::string& a : Allowed) skip = skip || rel == a;
            if (skip) it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(it->path());
        int n = 0;
        for (std::string l; std::getline(in, l);) {
            ++n;
            // The line without its comment and the text of its string literals.
            std::string code;
            bool quoted = false;
            for (std::size_t i = 0; i < l.size(); ++i) {
                if (!quoted && l.compare(i, 2, "//") == 0) break;
                if (l[i] == '\\' && quoted) {
                    ++i;
                    continue;
                }
                if (l[i] == '"') quoted = !quoted;
                if (!quoted) code += l[i];
            }
            if (calls(code)) found.push_back(rel + ":" + std::to_string(n) + ": " + l);
        }
    }
    return found;
}

std::string Listed(const std::vector<std::string>& Lines) {
    std::string t;
    for (const std::string& l : Lines) t += l + "\n";
    return t;
}

TEST(EventPumpSources, NothingOutsideTheToolkitLetsEventsThroughButThePoll) {
    ASSERT_TRUE(fs::exists(fs::path(LW_SOURCE_DIR) / "toolkit/core/AbortFlag.h")) << LW_SOURCE_DIR;
    const auto processMessages = CallsOutside("ProcessMessages", {"toolkit", "tests", "bench"});
    EXPECT_TRUE(processMessages.empty()) << "ProcessMessages( outside toolkit/, tests/, bench/:\n"
                                         << Listed(processMessages);
    const auto pumpEvents = CallsOutside("PumpEvents", {"toolkit"});
    EXPECT_TRUE(pumpEvents.empty()) << "PumpEvents( outside toolkit/:\n" << Listed(pumpEvents);
}

}  // namespace
