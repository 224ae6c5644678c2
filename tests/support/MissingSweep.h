// The sweep table of missing values (tests/data/na_sweep.txt, written by
// make-na-sweep.R) and the check every sweep test makes of what a path
// wrote: no number written as "nan" or "inf".
//
// R's view of the table, used for the values the tests expect:
//   x <- as.matrix(read.table("tests/data/na_sweep.txt", sep = "\t", header = TRUE, quote = "",
//                  comment.char = "", na.strings = c("NA", "", "high", "\"7.5", "n/a")))
//   x[!is.finite(x)] <- NA                           # NaN, Inf, -Inf are missing
//   s <- x; s[abs(s) > 3.4028234663852886e38] <- NA  # a single-precision store: 1e39 is missing too
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lwtest {

inline std::string SweepPath() { return std::string(LW_SOURCE_DIR) + "/tests/data/na_sweep.txt"; }

// The lines of the sweep table, line ends removed.
inline std::vector<std::string> SweepLines() {
    std::ifstream in(SweepPath(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// The fields of a line split at TAB, quotes ignored.
inline std::vector<std::string> SweepFields(std::string_view Line) {
    std::vector<std::string> f;
    std::size_t p = 0;
    for (std::size_t q; (q = Line.find('\t', p)) != std::string_view::npos; p = q + 1)
        f.emplace_back(Line.substr(p, q - p));
    f.emplace_back(Line.substr(p));
    return f;
}

// True for a word that spells a non-number in any case, signed or not:
// "nan", "-nan", "NaN", "inf", "-INF", "Infinity".
inline bool IsNonNumberWord(std::string_view Word) {
    if (!Word.empty() && (Word.front() == '-' || Word.front() == '+')) Word.remove_prefix(1);
    std::string low(Word);
    for (char& c : low)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return low == "nan" || low == "inf" || low == "infinity";
}

// The lines of Text (any output: a table, a report, log lines) that hold a
// non-number word the path wrote itself. A word is the path's own unless it
// is a cell the output copied from the source: a cell of the source line
// whose probe name the output line holds, or, in a line without a probe
// name (a transposed table, a report), a cell of the source spelled exactly
// so (R writes "NaN", "Inf", "-Inf").
inline std::vector<std::string> NonNumbersWritten(std::string_view Text,
                                                  const std::vector<std::string>& Source = SweepLines()) {
    std::map<std::string, std::vector<std::string>> byProbe;
    std::vector<std::string> spellings;
    for (std::size_t i = 1; i < Source.size(); ++i) {
        std::vector<std::string> f = SweepFields(Source[i]);
        for (const std::string& c : f)
            if (IsNonNumberWord(c)) spellings.push_back(c);
        if (!f.empty()) byProbe[f[0]] = std::move(f);
    }
    auto isWordChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '+' ||
               c == '.' || c == '_';
    };
    std::vector<std::string> bad;
    std::size_t p = 0;
    while (p < Text.size()) {
        std::size_t e = Text.find('\n', p);
        if (e == std::string_view::npos) e = Text.size();
        std::string_view line = Text.substr(p, e - p);
        p = e + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string>* source = nullptr;
        for (const std::string& f : SweepFields(line)) {
            std::string name = f;
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
            if (const auto it = byProbe.find(name); it != byProbe.end()) source = &it->second;
        }
        const std::vector<std::string>& allowed = source ? *source : spellings;
        for (std::size_t i = 0; i < line.size();) {
            if (!isWordChar(line[i])) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < line.size() && isWordChar(line[j])) ++j;
            const std::string word(line.substr(i, j - i));
            i = j;
            if (!IsNonNumberWord(word)) continue;
            bool copied = false;
            for (const std::string& a : allowed) copied = copied || a == word;
            if (!copied) {
                bad.emplace_back(line);
                break;
            }
        }
    }
    return bad;
}

}  // namespace lwtest
