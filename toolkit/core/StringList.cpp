/*
 * Keeps text lines and a numeric tag per line in two parallel vectors, and builds name lookup,
 * sorting, text conversion and file access on them. Callers can change the lines directly through
 * Lines(), so the tag vector may differ in length; SyncObjects evens it out and must run before a
 * method uses a tag or shifts positions. Loading goes through SetText, which replaces the content
 * and sets the tags to 0. Searches, name lookups and Sort follow CaseSensitive.
 */
#include "toolkit/core/StringList.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/core/Files.h"
#include "toolkit/core/Strings.h"

namespace lw {

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

int CompareText(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes above 127 sort after ASCII whatever the sign of char. Letters
        // compare in lower case, so "_" (95) comes before "A", taken as "a" (97).
        unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
        unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

TStringList::TStringList(std::initializer_list<std::string> lines) : lines_(lines) {}

void TStringList::Check(int i) const {
    if (i < 0 || i >= Count()) throw std::out_of_range("TStringList index " + std::to_string(i));
}

void TStringList::SyncObjects() const {
    // Missing tags become 0 and surplus ones are cut from the end; which lines were changed
    // through Lines() is not known here.
    if (objects_.size() != lines_.size()) objects_.resize(lines_.size(), 0);
}

std::string& TStringList::operator[](int i) {
    Check(i);
    return lines_[static_cast<std::size_t>(i)];
}

const std::string& TStringList::operator[](int i) const {
    Check(i);
    return lines_[static_cast<std::size_t>(i)];
}

int TStringList::Add(std::string s) {
    // Must come before the push: with 3 lines and no tags yet, the new tag would otherwise land at
    // index 0 and AddObject would write past the end at index 3.
    SyncObjects();
    lines_.push_back(std::move(s));
    objects_.push_back(0);
    return Count() - 1;
}

int TStringList::AddObject(std::string s, std::intptr_t obj) {
    int i = Add(std::move(s));
    objects_[static_cast<std::size_t>(i)] = obj;
    return i;
}

void TStringList::Insert(int i, std::string s) {
    if (i < 0 || i > Count()) throw std::out_of_range("TStringList insert " + std::to_string(i));
    SyncObjects();
    lines_.insert(lines_.begin() + i, std::move(s));
    objects_.insert(objects_.begin() + i, 0);
}

void TStringList::Delete(int i) {
    Check(i);
    SyncObjects();
    lines_.erase(lines_.begin() + i);
    objects_.erase(objects_.begin() + i);
}

void TStringList::Clear() {
    lines_.clear();
    objects_.clear();
}

void TStringList::Exchange(int i, int j) {
    // Both indices are checked first, so a bad one throws with nothing swapped.
    Check(i);
    Check(j);
    SyncObjects();
    std::swap(lines_[static_cast<std::size_t>(i)], lines_[static_cast<std::size_t>(j)]);
    std::swap(objects_[static_cast<std::size_t>(i)], objects_[static_cast<std::size_t>(j)]);
}

void TStringList::AddStrings(const TStringList& other) {
    for (int i = 0; i < other.Count(); ++i) AddObject(other[i], other.Objects(i));
}

int TStringList::IndexOf(std::string_view s) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& l = lines_[static_cast<std::size_t>(i)];
        if (CaseSensitive ? l == s : SameText(l, s)) return i;
    }
    return -1;
}

std::intptr_t TStringList::Objects(int i) const {
    Check(i);
    SyncObjects();
    return objects_[static_cast<std::size_t>(i)];
}

void TStringList::SetObject(int i, std::intptr_t obj) {
    Check(i);
    SyncObjects();
    objects_[static_cast<std::size_t>(i)] = obj;
}

std::string TStringList::Names(int i) const {
    const std::string& l = (*this)[i];
    auto p = l.find('=');
    return p == std::string::npos ? std::string() : l.substr(0, p);
}

std::string TStringList::ValueFromIndex(int i) const {
    const std::string& l = (*this)[i];
    auto p = l.find('=');
    return p == std::string::npos ? std::string() : l.substr(p + 1);
}

int TStringList::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& l = lines_[static_cast<std::size_t>(i)];
        auto p = l.find('=');
        // A line without "=" has no name; "a=b=c" has the name "a" and the value "b=c".
        if (p == std::string::npos) continue;
        std::string_view n(l.data(), p);
        if (CaseSensitive ? n == name : SameText(n, name)) return i;
    }
    return -1;
}

std::string TStringList::Values(std::string_view name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    // Only the first line with the name is replaced, and it keeps its place and its tag.
    std::string line = std::string(name) + "=" + std::string(value);
    if (i >= 0)
        lines_[static_cast<std::size_t>(i)] = std::move(line);
    else
        Add(std::move(line));
}

std::string TStringList::Text() const {
    std::string out;
    std::size_t n = 0;
    for (auto& l : lines_) n += l.size() + 2;
    out.reserve(n);
    for (auto& l : lines_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(std::string_view text) {
    Clear();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = text.find('\n', i);
        if (j == std::string_view::npos) {
            lines_.emplace_back(text.substr(i));
            break;
        }
        std::size_t e = j;
        // Drops the CR of a CR LF pair; a CR elsewhere stays in the line. The test e > i keeps an
        // empty line from looking at the byte before its own start.
        if (e > i && text[e - 1] == '\r') --e;
        lines_.emplace_back(text.substr(i, e - i));
        i = j + 1;
    }
    objects_.assign(lines_.size(), 0);
}

std::string TStringList::CommaText() const {
    std::string out;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const std::string& l = lines_[k];
        if (k) out += ',';
        // An empty line is written as "" so that it still shows as an entry. Inner quotes are
        // doubled: say "x" becomes "say ""x""".
        bool quote = l.empty() || l.find_first_of(" ,\"\t") != std::string::npos;
        if (!quote) {
            out += l;
            continue;
        }
        out += '"';
        for (char c : l) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

bool TStringList::LoadFromFile(const std::string& path) {
    std::string data;
    if (!ReadFileBytes(path, data)) {
        // A failed load also drops the former content, so old lines cannot be taken for the
        // file's.
        Clear();
        return false;
    }
    SetText(data);
    return true;
}

bool TStringList::SaveToFile(const std::string& path) const {
    AtomicFileWriter w;
    if (!w.Open(path)) return false;
    for (auto& l : lines_) w.WriteLine(l);
    return w.Commit();
}

void TStringList::Sort() {
    SyncObjects();
    std::vector<std::size_t> idx(lines_.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    // Indices are sorted instead of lines, so that lines and tags can then be put in the same new
    // order. The lines must stay whole until the sort is done, since the comparison reads them.
    // For b, a, A with CaseSensitive false the indices become 1, 2, 0, giving a, A, b; with it
    // true the order is A, a, b.
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
        return CaseSensitive ? lines_[a] < lines_[b] : CompareText(lines_[a], lines_[b]) < 0;
    });
    std::vector<std::string> l2;
    std::vector<std::intptr_t> o2;
    l2.reserve(idx.size());
    o2.reserve(idx.size());
    for (auto i : idx) {
        // Each index occurs once, so no line is moved from twice.
        l2.push_back(std::move(lines_[i]));
        o2.push_back(objects_[i]);
    }
    lines_ = std::move(l2);
    objects_ = std::move(o2);
}

}  // namespace lw
