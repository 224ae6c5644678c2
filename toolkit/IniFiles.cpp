/*
 * Keeps an INI file in memory as sections that hold their raw text lines, so comments, blank lines
 * and untouched entries go back out with the text they came in with. Reads run from FindSection
 * through FindKey and ReadRaw to ReadString; the typed readers parse that string and fall back to
 * the caller's default. The typed writers funnel into WriteString, which replaces or inserts one
 * line. Edits only set dirty_; the disk is written by UpdateFile, which the destructor calls when
 * changes are still pending.
 */
#include "toolkit/IniFiles.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "toolkit/Files.h"

namespace lw {

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

namespace {

// Takes an optional sign, then decimal digits, or hex digits after "$" or "0x". The whole trimmed
// text has to match, and out is set only on success.
bool ParseInteger(std::string_view s, int& out) {
    s = TrimBlanks(s);
    if (s.empty()) return false;
    bool neg = false;
    std::size_t i = 0;
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        i = 1;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it, such as "-", "$" or "0x", ends here.
    if (i >= s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * base + d;
        // Testing after each digit keeps v small enough that even a very long digit string cannot
        // overflow long long.
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (neg) v = -v;
    // Unsigned hex is read as a 32-bit pattern, so "$80000000" gives -2147483648. Decimal text
    // does not wrap: "4294967295" passes the loop but fails the range check below.
    if (base == 16 && !neg && v > 0x7FFFFFFFLL) v -= 0x100000000LL;  // "$FFFFFFFF" is -1
    if (v < -2147483648LL || v > 2147483647LL) return false;
    out = static_cast<int>(v);
    return true;
}

// A comma counts as the decimal point only if the text has no dot: "1,5" gives 1.5, while
// "1,234.5" keeps its comma and is refused by the character check.
bool ParseFloat(std::string_view s, double& out) {
    std::string t(TrimBlanks(s));
    if (t.empty()) return false;
    if (t.find('.') == std::string::npos)
        for (char& c : t)
            if (c == ',') c = '.';
    // Keeps out forms that strtod itself would accept, such as "inf", "nan" and hex floats.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

// A line break inside a value would be parsed as a separate line on the next load.
std::string OneLine(std::string_view v) {
    std::string s(v);
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

}  // namespace

// The section without a header is present even when the file cannot be read, and EraseSection
// passes over it, so sections_.back() is valid everywhere.
TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    sections_.push_back(Section{std::string(), false, {}});  // lines before the first section
    std::string data;
    if (ReadFileBytes(fileName_, data)) {
        loaded_ = true;
        Parse(data);
    }
}

// A failed write can only be reported on stderr here; a caller that must know the outcome calls
// UpdateFile first.
TIniFile::~TIniFile() {
    if (dirty_ && !UpdateFile()) std::cerr << "Cannot write settings file " << fileName_ << "\n";
}

void TIniFile::Parse(const std::string& data) {
    TStringList lines;
    lines.SetText(data);
    sections_.clear();
    sections_.push_back(Section{std::string(), false, {}});
    for (auto& raw : lines) {
        std::string_view t = TrimBlanks(raw);
        if (!t.empty() && t.front() == '[') {
            auto close = t.find(']');
            // "[Main] x" and the unclosed "[Main" both give the name "Main"; the raw line keeps
            // the rest.
            std::string_view name = close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1);
            sections_.push_back(Section{std::string(TrimBlanks(name)), true, {}});
            sections_.back().lines.push_back(Line{raw, std::string(), false});
            continue;
        }
        Line l{raw, std::string(), false};
        if (!t.empty() && t.front() != ';' && t.front() != '#') {
            auto eq = t.find('=');
            if (eq != std::string_view::npos) {
                // Only the key is stored; ReadRaw cuts the value out of the line text on each
                // read.
                l.key = std::string(TrimBlanks(t.substr(0, eq)));
                l.isKey = true;
            }
        }
        sections_.back().lines.push_back(std::move(l));
    }
}

// The returned pointer goes stale once sections_ gains or loses an element. The section without a
// header is not found, even by an empty name.
TIniFile::Section* TIniFile::FindSection(std::string_view name) {
    name = TrimBlanks(name);
    for (auto& s : sections_)
        if (s.hasHeader && SameText(s.name, name)) return &s;
    return nullptr;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
    return const_cast<TIniFile*>(this)->FindSection(name);
}

const TIniFile::Line* TIniFile::FindKey(std::string_view section, std::string_view ident) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    ident = TrimBlanks(ident);
    for (auto& l : s->lines)
        if (l.isKey && SameText(l.key, ident)) return &l;
    return nullptr;
}

// Splits at the first '=', as Parse does, so "path=a=b" reads as "a=b".
bool TIniFile::ReadRaw(std::string_view section, std::string_view ident, std::string& value) const {
    const Line* l = FindKey(section, ident);
    if (!l) return false;
    auto eq = l->text.find('=');
    value = std::string(TrimBlanks(std::string_view(l->text).substr(eq + 1)));
    return true;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
    std::string v;
    if (!ReadRaw(section, ident, v)) return std::string(def);
    // Trimming came before this, so blanks inside the quotes survive. The size test keeps a lone
    // quote as it is.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

// A missing key reads as an empty string, which ParseInteger refuses, so missing, empty and
// malformed values all give def.
int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
    int v;
    std::string s = ReadString(section, ident, "");
    return ParseInteger(s, v) ? v : def;
}

// Any nonzero integer is true; words such as "true" do not parse and give def.
bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view ident, double def) const {
    double v;
    std::string s = ReadString(section, ident, "");
    return ParseFloat(s, v) ? v : def;
}

void TIniFile::EnsureSection(std::string_view section) {
    if (FindSection(section)) return;
    bool any = false;
    const Line* last = nullptr;
    for (auto& sec : sections_)
        for (auto& l : sec.lines) {
            any = true;
            last = &l;
        }
    // A blank line before a new section, unless the file is empty or ends with one.
    if (any && !TrimBlanks(last->text).empty()) sections_.back().lines.push_back(Line{"", "", false});
    sections_.push_back(Section{std::string(TrimBlanks(section)), true, {}});
    sections_.back().lines.push_back(Line{"[" + sections_.back().name + "]", "", false});
    dirty_ = true;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    std::string key(TrimBlanks(ident));
    std::string text = key + "=" + OneLine(value);
    Section* s = FindSection(section);
    if (!s) {
        EnsureSection(section);
        // EnsureSection returns nothing and may move the sections in memory, so the pointer has to
        // be looked up afterwards.
        s = FindSection(section);
    }
    for (auto& l : s->lines)
        if (l.isKey && SameText(l.key, key)) {
            // Whole lines are compared, so an unchanged line does not cause a file write, but
            // "Size = 5" becomes "Size=5" even when the value is the same.
            if (l.text != text) {
                l.text = text;
                l.key = key;
                dirty_ = true;
            }
            return;
        }
    // After the last key line (or the header), before trailing blank lines and comments.
    std::size_t pos = 1;
    // With the lines header, a=1, comment, b=2, blank, pos ends at 4 and the new key lands just
    // before the blank.
    for (std::size_t i = 0; i < s->lines.size(); ++i)
        if (s->lines[i].isKey) pos = i + 1;
    if (!s->hasHeader) pos = 0;
    if (pos > s->lines.size()) pos = s->lines.size();
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(pos), Line{text, key, true});
    dirty_ = true;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

// Fifteen significant digits write 0.1 as "0.1"; digits beyond that are rounded away.
void TIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    WriteString(section, ident, buf);
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
    return FindKey(section, ident) != nullptr;
}

void TIniFile::ReadSection(std::string_view section, TStringList& keys) const {
    keys.Clear();
    for (auto& k : ReadSection(section)) keys.Add(k);
}

// Lists keys in file order, a repeated key once with its first spelling, matching FindKey, which
// returns the first one.
std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> out;
    const Section* s = FindSection(section);
    if (!s) return out;
    for (auto& l : s->lines) {
        if (!l.isKey) continue;
        bool seen = false;
        for (auto& k : out)
            if (SameText(k, l.key)) seen = true;
        if (!seen) out.push_back(l.key);
    }
    return out;
}

void TIniFile::ReadSections(TStringList& sections) const {
    sections.Clear();
    for (auto& s : ReadSections()) sections.Add(s);
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> out;
    for (auto& s : sections_) {
        if (!s.hasHeader) continue;
        bool seen = false;
        for (auto& n : out)
            if (SameText(n, s.name)) seen = true;
        if (!seen) out.push_back(s.name);
    }
    return out;
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& values) const {
    values.Clear();
    for (auto& k : ReadSection(section)) values.Add(k + "=" + ReadString(section, k, ""));
}

// Removes every section of that name. The index stays put after an erase because the next section
// has moved into its place.
void TIniFile::EraseSection(std::string_view section) {
    for (std::size_t i = 0; i < sections_.size();) {
        if (sections_[i].hasHeader && SameText(sections_[i].name, TrimBlanks(section))) {
            sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
            dirty_ = true;
            // The blank line that separated a last section goes with it.
            if (i == sections_.size() && !sections_.empty()) {
                auto& lines = sections_.back().lines;
                while (!lines.empty() && !lines.back().isKey && TrimBlanks(lines.back().text).empty())
                    lines.pop_back();
            }
        } else {
            ++i;
        }
    }
}

// Only the first match goes; if the key is repeated, the next one becomes the value that is read.
void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    Section* s = FindSection(section);
    if (!s) return;
    ident = TrimBlanks(ident);
    for (std::size_t i = 0; i < s->lines.size(); ++i)
        if (s->lines[i].isKey && SameText(s->lines[i].key, ident)) {
            s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(i));
            dirty_ = true;
            return;
        }
}

// Every line ends in CR LF, the last one included, whatever line ends the loaded file had.
std::string TIniFile::Text() const {
    std::string out;
    for (auto& s : sections_)
        for (auto& l : s.lines) {
            out += l.text;
            out += "\r\n";
        }
    return out;
}

bool TIniFile::UpdateFile() {
    if (!dirty_) return true;
    if (!WriteFileAtomic(fileName_, Text())) return false;
    // Cleared only after a successful write, so a later call or the destructor tries again after a
    // failure.
    dirty_ = false;
    return true;
}

}  // namespace lw
