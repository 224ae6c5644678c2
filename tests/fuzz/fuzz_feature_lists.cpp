// The scatter plot's feature lists and data files: a full feature list that
// loads saves and reloads to the same spots (the same saved text); pasted
// columns and loaded data tables never fault.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "viewers/ScatFiles.h"

// A saved list from its column header on: what follows the two header lines
// and the two channel lines (a channel's name may hold any text but a line end).
std::string Spots(const std::string& saved) {
    std::size_t at = 0;
    for (int line = 0; line < 4 && at != std::string::npos; ++line) {
        at = saved.find("\r\n", at);
        if (at != std::string::npos) at += 2;
    }
    return at == std::string::npos ? std::string() : saved.substr(at);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t how = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string file = lwfuzz::Path("list.txt");
    switch (how % 3) {
        case 0: {
            lwfuzz::WriteBytes(file, "Brindlecore V1.0\r\nScatterplot, FFL\r\n" + text);
            lw::tScatterPlotData p;
            if (!lw::LoadFullFeatureList(p, file).Ok()) return 0;
            // The list is written with two decimals, so the first save rounds
            // the values read; from then on a save and a reload keep the spots
            // (the names gain a prefix at each round).
            auto reload = [&](const std::string& saved) {
                lwfuzz::WriteBytes(file, saved);
                lw::tScatterPlotData q;
                LWFUZZ_CHECK(lw::LoadFullFeatureList(q, file).Ok());
                return lw::FullFeatureListText(q);
            };
            const std::string once = reload(lw::FullFeatureListText(p));
            const std::string twice = reload(once);
            LWFUZZ_CHECK(Spots(once) == Spots(twice));
            break;
        }
        case 1: {
            lw::tScatterPlotData p;
            lw::PasteData(p, text, 1 + how / 3 % 2);
            lw::PasteData(p, text, 10);
            (void)lw::FullFeatureListText(p);
            (void)lw::DataTableText(p, true, true, true);
            (void)lw::CopyDataText(p, how / 6 % 4);
            break;
        }
        default: {
            lwfuzz::WriteBytes(file, text);
            lw::tScatterPlotData p;
            const int c1 = how / 3 % 4, c2 = how / 12 % 4, c3 = how / 48 % 5 - 1;
            if (lw::LoadData(p, file, 1, c1, c2, c3, 1)) {
                (void)lw::FullFeatureListText(p);
                (void)lw::GeneListText(p);
                (void)lw::LoadData(p, file, 1, c2, c1, -1, 2);
            }
            break;
        }
    }
    return 0;
}
