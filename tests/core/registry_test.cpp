/*
 * Checks where the settings folder is looked for, the exact bytes of the registry file, and how
 * keys and values are found again. The registry tests point LEDGERWICK_HOME at a temporary folder
 * through EnvVar before they use a TRegistry, so that what they write lands there. The order of
 * the declarations matters: locals are destroyed backwards, so the registry goes first, then the
 * variable is put back, then the folder goes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/support/TempDir.h"
#include "toolkit/core/Registry.h"

using namespace lw;
using lwtest::TempDir;

namespace {

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    // A null value removes the variable, which is not the same as setting it to the empty string.
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied at once, because the text getenv points to may change with the setenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object; a string literal
    // does.
    const char* name_;
    // Empty when the variable was not set before; the destructor then unsets it instead of leaving
    // an empty one.
    std::optional<std::string> old_;
};

}  // namespace

TEST(ConfigFolder, ChoosesByEnvironment) {
    TempDir d;
    {
        EnvVar h("LEDGERWICK_HOME", (d / "home/").c_str());
        // Expected without the slash that the variable ends in. The call without an argument must
        // also make the folder, which the next check looks for.
        EXPECT_EQ(ConfigFolder(), d / "home");
        EXPECT_TRUE(DirectoryExists(d / "home"));
        EXPECT_EQ(RegistryFileName(), d / "home/registry.ini");
    }
    {
        EnvVar h("LEDGERWICK_HOME", nullptr);
        EnvVar x("XDG_CONFIG_HOME", (d / "xdg").c_str());
        // The call with false comes first: once the call with true has made the folder, its
        // absence could no longer be checked.
        EXPECT_EQ(ConfigFolder(false), d / "xdg/ledgerwick");
        EXPECT_FALSE(DirectoryExists(d / "xdg/ledgerwick"));
        EXPECT_EQ(ConfigFolder(true), d / "xdg/ledgerwick");
        EXPECT_TRUE(DirectoryExists(d / "xdg/ledgerwick"));
    }
    {
        // An empty variable counts as one that is not set, so the choice falls through to HOME.
        EnvVar h("LEDGERWICK_HOME", "");
        EnvVar x("XDG_CONFIG_HOME", nullptr);
        EnvVar u("HOME", (d / "user").c_str());
        EXPECT_EQ(ConfigFolder(false), d / "user/.config/ledgerwick");
    }
}

TEST(Registry, RoundTripAndFileLayout) {
    TempDir d;
    EnvVar h("LEDGERWICK_HOME", (d / "cfg").c_str());
    {
        TRegistry reg;
        // Without the create flag a missing key is not opened; this must run before the next line
        // makes it.
        EXPECT_FALSE(reg.OpenKey("SOFTWARE\\Ledgerwick\\System", false));
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ledgerwick\\System", true));
        // Blanks at both ends and quotes inside are what a careless reader of the file would lose.
        EXPECT_TRUE(reg.WriteString("LastFolder", "  /data/with \"quotes\" "));
        EXPECT_TRUE(reg.WriteInteger("Left", -120));
        EXPECT_TRUE(reg.WriteBool("Silent", true));
        EXPECT_TRUE(reg.WriteFloat("Zoom", 0.1));
        EXPECT_TRUE(reg.WriteFloat("Third", 1.0 / 3));
        EXPECT_TRUE(reg.WriteString("Number", "42"));
        reg.CloseKey();
    }
    // Strings stand in quotes with inner quotes left as they are, numbers stand bare. Only the
    // quotes tell the string "42" from the number 42, which the read of Number below relies on.
    EXPECT_EQ(TempDir::Read(d / "cfg/registry.ini"),
              "[HKEY_CURRENT_USER\\SOFTWARE\\Ledgerwick\\System]\r\n"
              "LastFolder=\"  /data/with \"quotes\" \"\r\n"
              "Left=-120\r\n"
              "Silent=1\r\n"
              "Zoom=0.1\r\n"
              "Third=0.3333333333333333\r\n"
              "Number=\"42\"\r\n");
    ReloadRegistry();  // read the file again, as a new run would
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\software\\ledgerwick\\SYSTEM", false));  // names regardless of case
    EXPECT_EQ(reg.ReadString("LastFolder"), "  /data/with \"quotes\" ");
    EXPECT_EQ(reg.ReadIntegerDef("Left", 0), -120);
    EXPECT_TRUE(reg.ReadBoolDef("Silent", false));
    EXPECT_EQ(reg.ReadFloatDef("Zoom", 0), 0.1);
    EXPECT_EQ(reg.ReadFloatDef("Third", 0), 1.0 / 3);  // exactly
    // Missing values and values of another kind give the caller's default.
    EXPECT_EQ(reg.ReadIntegerDef("Missing", 7), 7);
    EXPECT_EQ(reg.ReadIntegerDef("LastFolder", 7), 7);
    EXPECT_EQ(reg.ReadIntegerDef("Number", 7), 7);  // a string, even if it looks like a number
    // 0.1 is not cut to 0: a fraction is no integer, so the default comes back.
    EXPECT_EQ(reg.ReadIntegerDef("Zoom", 7), 7);
    EXPECT_EQ(reg.ReadStringDef("Missing", "d"), "d");
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_TRUE(reg.ValueExists("left"));
    EXPECT_TRUE(reg.DeleteValue("Left"));
    EXPECT_FALSE(reg.ValueExists("Left"));
    EXPECT_FALSE(reg.DeleteValue("Left"));
}

TEST(Registry, KeysRelativeAbsoluteAndSubKeys) {
    TempDir d;
    EnvVar h("LEDGERWICK_HOME", d.Path().c_str());
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\VEXO\\GenericChart", true));
    EXPECT_TRUE(reg.WriteInteger("A", 1));
    ASSERT_TRUE(reg.OpenKey("System", true));  // relative to the open key
    // The path is reported without the leading backslash that made the first OpenKey start at the
    // root.
    EXPECT_EQ(reg.CurrentPath(), "Software\\VEXO\\GenericChart\\System");
    EXPECT_TRUE(reg.WriteInteger("B", 2));
    EXPECT_TRUE(reg.KeyExists("\\Software\\VEXO"));  // a key with keys below it
    // The start of a key's name is not a key.
    EXPECT_FALSE(reg.KeyExists("\\Software\\VEX"));
    ASSERT_TRUE(reg.OpenKey("\\Software\\VEXO", false));
    TStringList keys;
    reg.GetKeyNames(keys);
    // Just the direct children are listed: System lies one level further down.
    EXPECT_EQ(keys.Lines(), std::vector<std::string>{"GenericChart"});
    // The name is relative to the open key, and the keys below it go too.
    EXPECT_TRUE(reg.DeleteKey("GenericChart"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\VEXO\\GenericChart\\System"));
    TRegistry other(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(other.OpenKey("\\Software\\VEXO", false));
    EXPECT_FALSE(TRegistry().WriteInteger("NoKeyOpen", 1));
}
