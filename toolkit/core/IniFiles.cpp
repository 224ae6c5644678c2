/*
 * Keeps an INI file in memory as sections of raw lines, with lower-case indexes that point into
 * them. The constructor reads and parses the file once; a read goes through the section index,
 * then the key index, to the line's text, and the typed reads convert what ReadString returns.
 * Writes edit the lines, keep the indexes in step and set dirty_; UpdateFile joins the lines and
 * replaces the file only when that flag is set. The first section holds the lines before any
 * header and stays for the object's life. IniCutShort works on bytes alone.
 */
#include "toolkit/core/IniFiles.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "toolkit/core/Files.h"
#include "toolkit/core/Strings.h"

namespace lw {

bool IniCutShort(std::string_view bytes, std::string& Last, std::string& Section) {
    Last.clear();
    Section.clear();
    if (bytes.empty() || bytes.back() == '\n') return false;
    // A final CR belongs to the cut line, so the search starts before it; otherwise that CR would
    // count as the end of the line and Last would be empty.
    const std::size_t eol =
        bytes.find_last_of("\r\n", bytes.back() == '\r' ? bytes.size() - 2 : std::string_view::npos);
    const std::size_t start = eol == std::string_view::npos ? 0 : eol + 1;
    Last = std::string(Trim(bytes.substr(start)));
    // The last "[name]" line before it (or the line itself, cut inside its name).
    for (std::size_t end = bytes.size(); end > 0;) {
        // Walks back line by line. For "[A]\r\nkey=va" the first pass sees "key=va", the second
        // "[A]", so Last is "key=va" and Section is "A".
        const std::size_t from = bytes.find_last_of('\n', end - 1);
        const std::size_t begin = from == std::string_view::npos ? 0 : from + 1;
        const std::string_view line = Trim(bytes.substr(begin, end - begin));
        if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
            Section = std::string(Trim(line.substr(1, line.find(']') - 1)));
            break;
        }
        if (from == std::string_view::npos) break;
        end = from;
    }
    return true;
}

namespace {

// Accepts blanks around the number and a sign before the prefix, as in "-$10" for -16. out is set
// only on success.
bool ParseInteger(std::string_view s, int& out) {
    s = Trim(s);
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
        // Checked at every digit, so v stays within 32 bits before the next multiplication and
        // long long cannot overflow, however long the text is.
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (neg) v = -v;
    if (base == 16 && !neg && v > 0x7FFFFFFFLL) v -= 0x100000000LL;  // "$FFFFFFFF" is -1
    // Decimal 4294967295 passes the loop's bound but is refused here; only unsigned hexadecimal
    // wraps to negative.
    if (v < -2147483648LL || v > 2147483647LL) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseFloat(std::string_view s, double& out) {
    std::string t(Trim(s));
    if (t.empty()) return false;
    // "1,5" becomes 1.5, while "1,234.5" keeps its comma and fails the character check below.
    if (t.find('.') == std::string::npos)
        for (char& c : t)
            if (c == ',') c = '.';
    // Keeps out forms that strtod itself would take, such as "inf", "nan" and hexadecimal floats.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(t.c_str(), &end);
    // The whole text must be consumed, so "1.2.3" fails, and so does a number out of range such as
    // "1e999".
    if (end != t.c_str() + t.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

// Each CR and each LF becomes one blank, so a CR LF pair leaves two.
std::string OneLine(std::string_view v) {
    std::string s(v);
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

}  // namespace

// A section's or key's name as the indexes hold it: trimmed, letters lower-cased.
static std::string IndexKey(std::string_view s) { return LowerCaseAscii(Trim(s)); }

// Rebuilds both from the lines after a removal. lastKey is the last key line even if its key is a
// duplicate, whereas keys holds the first.
void TIniFile::Section::Reindex() {
    keys.clear();
    lastKey = lines.end();
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (!it->isKey) continue;
        keys.emplace(IndexKey(it->key), it);  // keeps the first of equal keys
        lastKey = it;
    }
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    // Parse and EraseSection rely on this section being there. It is not in sectionIndex_, so
    // lookups by name do not reach its keys.
    AddSection(std::string(), false);  // lines before the first section
    std::string data;
    if (ReadFileBytes(fileName_, data)) {
        loaded_ = true;
        Parse(data);
    }
}

TIniFile::~TIniFile() {
    if (dirty_ && !UpdateFile()) std::cerr << "Cannot write settings file " << fileName_ << "\n";
}

TIniFile::Section& TIniFile::AddSection(std::string name, bool header) {
    // Held by pointer so that a Section keeps its address as the vector grows; sectionIndex_ and
    // the list iterators depend on that.
    sections_.push_back(std::make_unique<Section>());
    Section& s = *sections_.back();
    s.name = std::move(name);
    s.hasHeader = header;
    s.lastKey = s.lines.end();
    // emplace leaves an existing entry alone, so the first of several sections with the same name
    // is the one found.
    if (header) sectionIndex_.emplace(IndexKey(s.name), &s);
    return s;
}

void TIniFile::ReindexSections() {
    sectionIndex_.clear();
    for (auto& s : sections_)
        if (s->hasHeader) sectionIndex_.emplace(IndexKey(s->name), s.get());
}

void TIniFile::Parse(const std::string& data) {
    TStringList lines;
    lines.SetText(data);
    Section* cur = sections_.front().get();
    for (auto& raw : lines) {
        std::string_view t = Trim(raw);
        if (!t.empty() && t.front() == '[') {
            auto close = t.find(']');
            // A header without "]" takes the rest of the line as its name: "[abc" opens section
            // "abc".
            std::string_view name = close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1);
            cur = &AddSection(std::string(Trim(name)), true);
            // The header is its section's first line; WriteString relies on this when the section
            // has no key.
            cur->lines.push_back(Line{raw, std::string(), false});
            continue;
        }
        // The raw text is kept, so comments, blanks and odd spacing are written back unchanged.
        Line l{raw, std::string(), false};
        if (!t.empty() && t.front() != ';' && t.front() != '#') {
            auto eq = t.find('=');
            if (eq != std::string_view::npos) {
                l.key = std::string(Trim(t.substr(0, eq)));
                l.isKey = true;
            }
        }
        cur->lines.push_back(std::move(l));
        if (cur->lines.back().isKey) {
            // The index needs the iterator of the stored line, so the line goes into the list
            // first. List iterators survive later insertions.
            LineIt it = std::prev(cur->lines.end());
            cur->keys.emplace(IndexKey(it->key), it);
            cur->lastKey = it;
        }
    }
}

TIniFile::Section* TIniFile::FindSection(std::string_view name) {
    auto it = sectionIndex_.find(IndexKey(name));
    return it == sectionIndex_.end() ? nullptr : it->second;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
    // The cast is harmless because the other overload changes nothing.
    return const_cast<TIniFile*>(this)->FindSection(name);
}

const TIniFile::Line* TIniFile::FindKey(std::string_view section, std::string_view ident) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    auto it = s->keys.find(IndexKey(ident));
    return it == s->keys.end() ? nullptr : &*it->second;
}

bool TIniFile::ReadRaw(std::string_view section, std::string_view ident, std::string& value) const {
    const Line* l = FindKey(section, ident);
    if (!l) return false;
    auto eq = l->text.find('=');
    // A key line has at least one "=", and only the first one splits it: "path=a=b" gives "a=b".
    value = std::string(Trim(std::string_view(l->text).substr(eq + 1)));
    return true;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
    std::string v;
    if (!ReadRaw(section, ident, v)) return std::string(def);
    // The size check leaves a lone quote as it is. A key with an empty value gives "", not def.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
    int v;
    std::string s = ReadString(section, ident, "");
    // A missing key, an empty value and text that is no number all end in def; v is read only
    // after a successful parse.
    return ParseInteger(s, v) ? v : def;
}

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
    // A blank line before a new section, unless the file is empty or ends with one.
    const Line* last = nullptr;
    for (auto it = sections_.rbegin(); it != sections_.rend() && !last; ++it)
        if (!(*it)->lines.empty()) last = &(*it)->lines.back();
    // Must come before AddSection, while sections_.back() is still the old last section.
    if (last && !Trim(last->text).empty()) sections_.back()->lines.push_back(Line{"", "", false});
    Section& s = AddSection(std::string(Trim(section)), true);
    s.lines.push_back(Line{"[" + s.name + "]", "", false});
    dirty_ = true;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    std::string key(Trim(ident));
    std::string text = key + "=" + OneLine(value);
    // Makes sure the lookup on the next line finds a section.
    EnsureSection(section);
    Section* s = FindSection(section);
    auto found = s->keys.find(IndexKey(key));
    if (found != s->keys.end()) {
        Line& l = *found->second;
        // An identical line leaves dirty_ alone, so the file is not rewritten. A changed line
        // takes the caller's spelling of the key, which has the same index entry.
        if (l.text != text) {
            l.text = std::move(text);
            l.key = key;
            dirty_ = true;
        }
        return;
    }
    // After the last key (or the header), before trailing blank lines and comments.
    LineIt pos = s->lastKey != s->lines.end() ? std::next(s->lastKey) : std::next(s->lines.begin());
    // With "[A]", "a=1", "" and "; note", a new b=2 lands directly after "a=1".
    LineIt it = s->lines.insert(pos, Line{std::move(text), key, true});
    s->keys.emplace(IndexKey(key), it);
    s->lastKey = it;
    dirty_ = true;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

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

// For the lines a=1, A=2 and b=3 this gives a and b, comparing line addresses to tell the indexed
// line from its duplicates.
std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> out;
    const Section* s = FindSection(section);
    if (!s) return out;
    // Equal keys are listed once: the one the index holds.
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
        if (it->isKey && &*s->keys.at(IndexKey(it->key)) == &*it) out.push_back(it->key);
    return out;
}

void TIniFile::ReadSections(TStringList& sections) const {
    sections.Clear();
    for (auto& s : ReadSections()) sections.Add(s);
}

// A repeated section name is listed once, for the section that lookups find; the lines before the
// first header are left out.
std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> out;
    for (auto& s : sections_)
        if (s->hasHeader && FindSection(s->name) == s.get()) out.push_back(s->name);
    return out;
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& values) const {
    values.Clear();
    for (auto& k : ReadSection(section)) values.Add(k + "=" + ReadString(section, k, ""));
}

// Removes every section of that name; otherwise a later one would take the place of the first.
void TIniFile::EraseSection(std::string_view section) {
    std::string key = IndexKey(section);
    bool erased = false, lastErased = false;
    for (std::size_t i = 0; i < sections_.size();) {
        if (sections_[i]->hasHeader && IndexKey(sections_[i]->name) == key) {
            sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
            erased = true;
            // The size is already reduced here, so equality means the erased section was the last:
            // with three sections, erasing index 2 leaves size 2.
            lastErased = i == sections_.size();
        } else {
            ++i;
        }
    }
    if (!erased) return;
    dirty_ = true;
    // Until this runs, the index still points to destroyed sections, so no lookup may come before
    // it.
    ReindexSections();
    // The blank line that separated a last section goes with it.
    auto& lines = sections_.back()->lines;
    if (lastErased)
        while (!lines.empty() && !lines.back().isKey && Trim(lines.back().text).empty()) lines.pop_back();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    Section* s = FindSection(section);
    if (!s) return;
    auto found = s->keys.find(IndexKey(ident));
    if (found == s->keys.end()) return;
    // Leaves the index entry, and lastKey if it was this line, dangling until Reindex runs.
    s->lines.erase(found->second);
    s->Reindex();  // a later line with the same key now counts
    dirty_ = true;
}

// The last line gets its line end too, so IniCutShort does not report text written from here.
std::string TIniFile::Text() const {
    std::string out;
    for (auto& s : sections_)
        for (auto& l : s->lines) {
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
