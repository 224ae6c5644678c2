// Small tables written on one line for tests: "|" between lines and "," for
// TAB, so that a fixture reads as the table it stands for.
#pragma once

#include <string>
#include <vector>

namespace lwtest {

// The pieces of text between its "|" marks (none for an empty text).
inline std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    if (text.empty()) return lines;
    while (true) {
        std::size_t nl = text.find('|', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// The lines of a table written with "|" between lines and "," for TAB.
inline std::vector<std::string> Table(std::string text) {
    for (char& c : text)
        if (c == ',') c = '\t';
    return Split(text);
}

}  // namespace lwtest
