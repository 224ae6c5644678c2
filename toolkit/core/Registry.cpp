/*
 * Maps registry-style keys and values onto the sections and entries of one INI file. A TRegistry
 * holds just a root and an open path; the data sits in a cached TIniFile that all instances share,
 * so a write through one is seen by the others. Resolve turns a key into a normalised path,
 * SectionName turns that into a section name, and Store supplies the file. Values can be read or
 * written only after OpenKey has succeeded, and changes end in Save.
 */
#include "toolkit/core/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"

namespace lw {

std::string ConfigFolder(bool create) {
    std::string dir;
    const char* home = std::getenv("LEDGERWICK_HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* user = std::getenv("HOME");
    // A variable that is set but empty counts as unset. LEDGERWICK_HOME names the folder itself;
    // the other two get a sub-folder appended.
    if (home && *home)
        dir = home;
    else if (xdg && *xdg)
        dir = std::string(xdg) + "/ledgerwick";
    else
        dir = std::string(user && *user ? user : ".") + "/.config/ledgerwick";
    dir = ExcludeTrailingPathDelimiter(dir);
    if (create && !DirectoryExists(dir)) ForceDirectories(dir);
    return dir;
}

std::string RegistryFileName() { return ConfigFolder(false) + "/registry.ini"; }

namespace {

std::unique_ptr<TIniFile>& Cached() {
    static auto* p = new std::unique_ptr<TIniFile>;
    return *p;
}

TIniFile& Store() {
    std::string name = RegistryFileName();
    auto& c = Cached();
    // The name is worked out anew on each access, so a changed environment variable replaces the
    // store here; a reference from an earlier call is then no longer valid.
    if (!c || c->FileName() != name) c = std::make_unique<TIniFile>(name);
    return *c;
}

bool Save() {
    ConfigFolder(true);
    return Store().UpdateFile();
}

const char* RootName(HKEY k) {
    switch (k) {
        case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
        case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
        case HKEY_USERS: return "HKEY_USERS";
        case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
        default: return "HKEY_CURRENT_USER";
    }
}

// "\a\\b\" -> "a\b"
std::string Normalise(std::string_view p) {
    std::string out;
    for (char c : p) {
        // Both kinds of slash separate, so "/a//b" also comes out as "a\b" and gives the same
        // section name.
        if (c == '/') c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

bool StartsWithText(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool IsQuoted(const std::string& v) { return v.size() >= 2 && v.front() == '"' && v.back() == '"'; }

}  // namespace

void ReloadRegistry() { Cached().reset(); }

std::string TRegistry::SectionName(std::string_view path) const {
    std::string p = Normalise(path);
    return p.empty() ? std::string(RootName(RootKey)) : std::string(RootName(RootKey)) + "\\" + p;
}

std::string TRegistry::Resolve(std::string_view key) const {
    bool absolute = !key.empty() && (key[0] == '\\' || key[0] == '/');
    // With "SOFTWARE" open, "Ledgerwick" gives "SOFTWARE\Ledgerwick", while "\Ledgerwick" gives
    // "Ledgerwick". The result has no leading backslash, so OpenKey adds one before it passes the
    // path on to be resolved again.
    if (absolute || !open_ || current_.empty()) return Normalise(key);
    return Normalise(current_ + "\\" + std::string(key));
}

bool TRegistry::KeyExists(std::string_view key) const {
    std::string sec = SectionName(Resolve(key));
    TIniFile& s = Store();
    if (s.SectionExists(sec)) return true;
    // A key may have no section of its own and exist only as the parent of others. The added
    // backslash keeps "A\Bc" from counting as a sub-key of "A\B".
    for (auto& name : s.ReadSections())
        if (StartsWithText(name, sec + "\\")) return true;
    return false;
}

bool TRegistry::OpenKey(std::string_view key, bool create) {
    std::string path = Resolve(key);
    if (!KeyExists("\\" + path)) {
        if (!create) return false;
        Store().EnsureSection(SectionName(path));
        if (!Save()) return false;
    }
    // Reached only when the key exists or was saved, so a failed call leaves the earlier key open.
    current_ = path;
    open_ = true;
    return true;
}

bool TRegistry::ValueExists(std::string_view name) const {
    return open_ && Store().ValueExists(SectionName(current_), name);
}

bool TRegistry::TryReadString(std::string_view name, std::string& out) const {
    std::string raw;
    if (!open_ || !Store().ReadRaw(SectionName(current_), name, raw)) return false;
    // Just the outer pair of quotes comes off, so inner ones survive; a bare value such as 120 is
    // returned as its text.
    out = IsQuoted(raw) ? raw.substr(1, raw.size() - 2) : raw;
    return true;
}

bool TRegistry::TryReadInteger(std::string_view name, int& out) const {
    std::string raw;
    if (!open_ || !Store().ReadRaw(SectionName(current_), name, raw) || IsQuoted(raw)) return false;
    // Two reads with different fallbacks tell unreadable text from a real number: such text gives
    // -2147483648 and then 0. A stored 0 gives 0 twice and a stored -2147483648 gives itself
    // twice, so both pass the test below.
    const int miss = -2147483647 - 1;
    int a = Store().ReadInteger(SectionName(current_), name, miss);
    int b = Store().ReadInteger(SectionName(current_), name, 0);
    if (a == miss && b == 0) return false;  // not an integer
    out = b;
    return true;
}

bool TRegistry::TryReadFloat(std::string_view name, double& out) const {
    std::string raw;
    if (!open_ || !Store().ReadRaw(SectionName(current_), name, raw) || IsQuoted(raw)) return false;
    // Unequal results mean that the fallbacks 1.0 and 2.0 came back, so the text was no number.
    double a = Store().ReadFloat(SectionName(current_), name, 1.0);
    double b = Store().ReadFloat(SectionName(current_), name, 2.0);
    if (a != b) return false;
    out = a;
    return true;
}

std::string TRegistry::ReadStringDef(std::string_view name, std::string_view def) const {
    std::string v;
    return TryReadString(name, v) ? v : std::string(def);
}

int TRegistry::ReadIntegerDef(std::string_view name, int def) const {
    int v;
    return TryReadInteger(name, v) ? v : def;
}

bool TRegistry::ReadBoolDef(std::string_view name, bool def) const {
    int v;
    return TryReadInteger(name, v) ? v != 0 : def;
}

double TRegistry::ReadFloatDef(std::string_view name, double def) const {
    double v;
    return TryReadFloat(name, v) ? v : def;
}

bool TRegistry::WriteString(std::string_view name, std::string_view value) {
    if (!open_) return false;
    Store().WriteString(SectionName(current_), name, "\"" + std::string(value) + "\"");
    return Save();
}

bool TRegistry::WriteInteger(std::string_view name, int value) {
    if (!open_) return false;
    Store().WriteInteger(SectionName(current_), name, value);
    return Save();
}

bool TRegistry::WriteBool(std::string_view name, bool value) { return WriteInteger(name, value ? 1 : 0); }

bool TRegistry::WriteFloat(std::string_view name, double value) {
    if (!open_) return false;
    char buf[64];
    // The shortest form that reads back exactly.
    for (int digits = 15; digits <= 17; ++digits) {
        // For 0.1 + 0.2, 15 and 16 digits both print 0.3, which reads back as another double, so
        // 17 digits are used: 0.30000000000000004. For 0.1 the first try already fits.
        std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    Store().WriteString(SectionName(current_), name, buf);
    return Save();
}

bool TRegistry::DeleteValue(std::string_view name) {
    if (!ValueExists(name)) return false;
    Store().DeleteKey(SectionName(current_), name);
    return Save();
}

bool TRegistry::DeleteKey(std::string_view key) {
    std::string sec = SectionName(Resolve(key));
    if (!KeyExists(key)) return false;
    TIniFile& s = Store();
    // Sub-keys are sections of their own, so each must be erased by name. With a key open, an
    // empty argument means that key itself.
    for (auto& name : s.ReadSections())
        if (SameText(name, sec) || StartsWithText(name, sec + "\\")) s.EraseSection(name);
    return Save();
}

void TRegistry::GetValueNames(TStringList& names) const {
    names.Clear();
    if (open_) Store().ReadSection(SectionName(current_), names);
}

void TRegistry::GetKeyNames(TStringList& names) const {
    names.Clear();
    if (!open_) return;
    std::string prefix = SectionName(current_) + "\\";
    for (auto& name : Store().ReadSections()) {
        if (!StartsWithText(name, prefix)) continue;
        // With "A" open, a section ending in "\A\B\C" leaves "B\C", which is cut to "B"; B is thus
        // listed even without a section of its own.
        std::string rest = name.substr(prefix.size());
        auto p = rest.find('\\');
        if (p != std::string::npos) rest = rest.substr(0, p);
        // "B\C" and "B\D" both yield "B", so a name already listed, in whatever letter case, is
        // not added again.
        bool seen = false;
        for (auto& n : names)
            if (SameText(n, rest)) seen = true;
        if (!seen && !rest.empty()) names.Add(rest);
    }
}

bool TRegistry::HasSubKeys() const {
    TStringList n;
    GetKeyNames(n);
    return n.Count() > 0;
}

}  // namespace lw
