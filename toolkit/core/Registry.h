// The settings store in place of the system registry: registry.ini in the
// configuration folder, one section per key path, e.g.
//
//   [HKEY_CURRENT_USER\SOFTWARE\Ledgerwick\System]
//   Left=120
//   LastFolder="/home/me/tables"
//
// Strings are stored in double quotes (so blanks and quotes survive the INI
// rules), numbers bare. Reading a missing value or one of another kind gives the
// caller's default; nothing here throws. Every Write... goes to the file at once
// (atomic rewrite) and reports failure.
//
//   TRegistry reg;                          // RootKey HKEY_CURRENT_USER
//   if (reg.OpenKey("SOFTWARE\\Ledgerwick\\System", true)) {
//       reg.WriteInteger("Left", 120);
//       int left = reg.ReadIntegerDef("Left", 0);
//       reg.CloseKey();
//   }
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/StringList.h"

namespace lw {

// The configuration folder: $LEDGERWICK_HOME, else $XDG_CONFIG_HOME/ledgerwick,
// else ~/.config/ledgerwick; created (with parents) when create is true.
std::string ConfigFolder(bool create = true);
// ConfigFolder() + "/registry.ini".
std::string RegistryFileName();

enum class HKEY { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG };
constexpr HKEY HKEY_CLASSES_ROOT = HKEY::HKEY_CLASSES_ROOT;
constexpr HKEY HKEY_CURRENT_USER = HKEY::HKEY_CURRENT_USER;
constexpr HKEY HKEY_LOCAL_MACHINE = HKEY::HKEY_LOCAL_MACHINE;
constexpr HKEY HKEY_USERS = HKEY::HKEY_USERS;
constexpr HKEY HKEY_CURRENT_CONFIG = HKEY::HKEY_CURRENT_CONFIG;

class TRegistry {
public:
    TRegistry() = default;
    explicit TRegistry(HKEY root) : RootKey(root) {}

    HKEY RootKey = HKEY_CURRENT_USER;

    // Opens a key: a path starting with "\" is taken from the root, other paths from
    // the open key (or the root). With create the key is made when missing;
    // without it, false for a missing key.
    bool OpenKey(std::string_view key, bool create);
    bool OpenKeyReadOnly(std::string_view key) { return OpenKey(key, false); }
    void CloseKey() {
        current_.clear();
        open_ = false;
    }
    bool KeyExists(std::string_view key) const;  // the key or one below it
    // The open key's path below the root ("SOFTWARE\Ledgerwick\System").
    const std::string& CurrentPath() const { return current_; }

    bool ValueExists(std::string_view name) const;
    std::string ReadString(std::string_view name) const { return ReadStringDef(name, ""); }
    std::string ReadStringDef(std::string_view name, std::string_view def) const;
    int ReadIntegerDef(std::string_view name, int def) const;
    bool ReadBoolDef(std::string_view name, bool def) const;  // an integer, 0 false
    double ReadFloatDef(std::string_view name, double def) const;
    // Exception-free reads with a found flag.
    bool TryReadString(std::string_view name, std::string& out) const;
    bool TryReadInteger(std::string_view name, int& out) const;
    bool TryReadFloat(std::string_view name, double& out) const;

    bool WriteString(std::string_view name, std::string_view value);
    bool WriteInteger(std::string_view name, int value);
    bool WriteBool(std::string_view name, bool value);
    bool WriteFloat(std::string_view name, double value);
    bool DeleteValue(std::string_view name);
    bool DeleteKey(std::string_view key);  // the key and every key below it

    void GetValueNames(TStringList& names) const;
    void GetKeyNames(TStringList& names) const;  // the direct sub-keys
    bool HasSubKeys() const;

    // The section name of a key path below this RootKey.
    std::string SectionName(std::string_view path) const;

private:
    std::string Resolve(std::string_view key) const;
    std::string current_;
    bool open_ = false;
};

// Drops the cached store so that the next access reads registry.ini again (tests
// that change LEDGERWICK_HOME need not call it: a changed path is noticed).
void ReloadRegistry();

}  // namespace lw
