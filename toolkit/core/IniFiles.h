// TIniFile: INI files with the Windows semantics.
//
// - Section and key names match regardless of ASCII case.
// - Read values are trimmed of blanks and one pair of surrounding double quotes is removed.
// - Writing a key keeps every other line (keys, sections, comments) and their order;
//   a new key goes after the last key of its section, a new section at the end.
// - The file is read once, when the object is made (a missing file reads as empty).
//   Writes are kept in memory; UpdateFile() rewrites the file whole and atomically.
//   The destructor writes a changed file too, but cannot report a failure: callers
//   that must report one call UpdateFile() themselves.
// - Lines may end with LF or CR LF; the file is written with CR LF.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/core/StringList.h"

namespace lw {

class TIniFile {
public:
    explicit TIniFile(std::string fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return fileName_; }
    // True when the file existed and was read when the object was made.
    bool Loaded() const { return loaded_; }

    std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
    // Decimal, or hexadecimal with "$" or "0x"; anything else gives def.
    int ReadInteger(std::string_view section, std::string_view ident, int def) const;
    // An integer: 0 is false, every other integer true; anything else gives def.
    bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
    // "." (or "," when there is no ".") as the decimal point; anything else gives def.
    double ReadFloat(std::string_view section, std::string_view ident, double def) const;

    // Values are written as given (line breaks in them become blanks, so that a
    // value cannot add lines of its own).
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, int value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);     // "1" / "0"
    void WriteFloat(std::string_view section, std::string_view ident, double value);  // up to 15 digits, "."

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view ident) const;
    // The keys of a section in file order.
    void ReadSection(std::string_view section, TStringList& keys) const;
    std::vector<std::string> ReadSection(std::string_view section) const;
    // The section names in file order.
    void ReadSections(TStringList& sections) const;
    std::vector<std::string> ReadSections() const;
    // "key=value" for each key of a section, values as ReadString gives them.
    void ReadSectionValues(std::string_view section, TStringList& values) const;
    void EraseSection(std::string_view section);
    // Adds an empty section at the end when there is none of that name.
    void EnsureSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view ident);

    // The value as stored: trimmed, quotes kept. False when the key is missing.
    bool ReadRaw(std::string_view section, std::string_view ident, std::string& value) const;

    // Rewrites the file when something changed; true when the file is up to date.
    bool UpdateFile();
    bool Modified() const { return dirty_; }
    // Everything as it would be written.
    std::string Text() const;

private:
    struct Line {
        std::string text;  // the line as read or written
        std::string key;   // for "key=value" lines: the trimmed key, else empty
        bool isKey = false;
    };
    using LineIt = std::list<Line>::iterator;
    // Lines in a list with an index by lower-case key (the first of equal keys),
    // so that reading or writing a key does not scan the section.
    struct Section {
        std::string name;  // empty for the lines before the first section
        bool hasHeader = true;
        std::list<Line> lines;
        std::unordered_map<std::string, LineIt> keys;
        LineIt lastKey;  // lines.end() when the section has no key
        void Reindex();
    };
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;
    const Line* FindKey(std::string_view section, std::string_view ident) const;
    void Parse(const std::string& data);
    Section& AddSection(std::string name, bool header);
    void ReindexSections();

    std::string fileName_;
    std::vector<std::unique_ptr<Section>> sections_;
    std::unordered_map<std::string, Section*> sectionIndex_;  // lower-case name -> first section
    bool dirty_ = false;
    bool loaded_ = false;
};

// Whether an INI file's bytes were cut short while they were written: every
// writer ends each line it writes, so a file whose last line has no line
// end (cut inside a key, after its "=" or inside its value, or between CR
// and LF) was cut short. Last gets that line (trimmed) and Section the
// section it stands in ("" before the first). Empty bytes are no cut (an
// empty file is refused for holding no section).
bool IniCutShort(std::string_view bytes, std::string& Last, std::string& Section);

}  // namespace lw
