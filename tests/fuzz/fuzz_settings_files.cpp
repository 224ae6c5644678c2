// The settings files (operation tables, column maps) and script files: any
// bytes load without a fault, and what a load gives saves, loads and saves
// again to the same bytes.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engines/batch/ScriptLanguage.h"
#include "table/SettingsFiles.h"

namespace {

// Save, load, save: both saved files hold the same bytes.
template <class T, class Load, class Save>
void RoundTrip(const std::string& source, Load load, Save save) {
    T first{};
    if (!load(first, source).Ok()) return;
    const std::string a = lwfuzz::Path("a.set"), b = lwfuzz::Path("b.set");
    ::unlink(a.c_str());
    ::unlink(b.c_str());
    if (!save(first, a).Ok()) return;
    T second{};
    LWFUZZ_CHECK(load(second, a).Ok());
    LWFUZZ_CHECK(save(second, b).Ok());
    LWFUZZ_CHECK(lwfuzz::ReadBytes(a) == lwfuzz::ReadBytes(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source = lwfuzz::Path("input.set");
    lwfuzz::WriteBytes(source, std::string_view(reinterpret_cast<const char*>(data), size));
    RoundTrip<lw::tFilter>(
        source, [](lw::tFilter& t, const std::string& f) { return lw::FilterTable_LoadFromFile(t, f); },
        [](const lw::tFilter& t, const std::string& f) { return lw::FilterTable_SaveToFile(t, f); });
    RoundTrip<lw::tDict>(
        source, [](lw::tDict& t, const std::string& f) { return lw::Dict_LoadFromFile(t, f); },
        [](const lw::tDict& t, const std::string& f) { return lw::Dict_SaveToFile(t, f); });
    RoundTrip<lw::tSCript>(
        source, [](lw::tSCript& t, const std::string& f) { return lw::Script_LoadFromFile(t, f); },
        [](const lw::tSCript& t, const std::string& f) { return lw::Script_SaveToFile(t, f); });
    return 0;
}
