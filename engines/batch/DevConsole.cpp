#include "engines/batch/DevConsole.h"

#include <functional>

namespace lw {

std::vector<std::string> DevConsole_PermLines() {
    std::vector<std::string> out;
    std::vector<int> seq;
    int count = 0;
    std::function<void(int, int)> walk = [&](int from, int left) {
        if (left == 0) {
            std::string line = std::to_string(++count) + ": ";
            for (std::size_t i = 0; i < seq.size(); ++i) line += (i ? "," : "") + std::to_string(seq[i]);
            out.push_back(line);
            return;
        }
        for (int v = from; v <= 10; ++v) {
            seq.push_back(v);
            walk(v + 1, left - 1);
            seq.pop_back();
        }
    };
    for (int k = 1; k <= 5; ++k) walk(5, k);
    return out;
}

std::vector<std::string> DevConsole_StringListTest(int Lines, int Passes, std::vector<std::string>& Log) {
    const std::string digits = "1234567891123456789212345678931234567894";
    const std::string line = digits + " " + digits + " " + digits + " " + digits + " " + digits;
    std::vector<std::string> list(static_cast<std::size_t>(Lines > 0 ? Lines : 0), line);
    for (int pass = 1; pass <= Passes; ++pass) {
        Log.push_back(std::to_string(pass));
        for (std::string& s : list) s += " 4.98765E03";
    }
    return list;
}

}  // namespace lw
