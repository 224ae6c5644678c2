// TStringList: a list of text lines (bytes kept as they are).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class TStringList {
public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> lines);

    int Count() const { return static_cast<int>(lines_.size()); }
    bool Empty() const { return lines_.empty(); }
    // Index checked with assert-like behaviour: out of range is a programming error
    // and throws std::out_of_range.
    std::string& operator[](int i);
    const std::string& operator[](int i) const;
    std::string& Strings(int i) { return (*this)[i]; }
    const std::string& Strings(int i) const { return (*this)[i]; }

    int Add(std::string s);  // returns the new line's index
    int AddObject(std::string s, std::intptr_t obj);
    void Insert(int i, std::string s);  // 0 <= i <= Count()
    void Delete(int i);
    void Clear();
    void Exchange(int i, int j);
    void AddStrings(const TStringList& other);
    void Assign(const TStringList& other) { *this = other; }

    // First index of s, or -1. Exact comparison unless CaseSensitive is false
    // (then ASCII letters match regardless of case).
    int IndexOf(std::string_view s) const;
    bool CaseSensitive = true;

    // A tag per line (the component library's Objects); 0 for new lines.
    std::intptr_t Objects(int i) const;
    void SetObject(int i, std::intptr_t obj);

    // "name=value" lines.
    std::string Names(int i) const;                                // text before the first "="
    std::string ValueFromIndex(int i) const;                       // text after the first "="
    std::string Values(std::string_view name) const;               // "" if no line has that name
    void SetValue(std::string_view name, std::string_view value);  // empty value deletes
    int IndexOfName(std::string_view name) const;

    // Every line followed by CR LF.
    std::string Text() const;
    // Splits at LF or CR LF; a final line end gives no extra empty line.
    void SetText(std::string_view text);
    // Lines joined by commas, lines with blanks, commas or quotes quoted.
    std::string CommaText() const;

    // LF or CR LF line ends; bytes otherwise unchanged. False (list left empty)
    // when the file does not exist or cannot be read.
    bool LoadFromFile(const std::string& path);
    // Writes every line with CR LF through the atomic writer. False on failure.
    bool SaveToFile(const std::string& path) const;

    // Stable sort: byte order when CaseSensitive, else ASCII case-insensitive.
    void Sort();

    // Direct access to the lines.
    std::vector<std::string>& Lines() { return lines_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    auto begin() { return lines_.begin(); }
    auto end() { return lines_.end(); }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

private:
    void Check(int i) const;
    void SyncObjects() const;
    std::vector<std::string> lines_;
    mutable std::vector<std::intptr_t> objects_;  // kept as long as lines_ (lazily)
};

// Compares ASCII letters regardless of case (bytes above 127 compare as they are).
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);

}  // namespace lw
