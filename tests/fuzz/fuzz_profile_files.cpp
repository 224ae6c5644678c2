// The profile viewer's files and texts (profile and marker files, the
// sectioned text, clipboard profiles, colour and divider lists) and the
// chart's own file. Profile and chart files that load save, load and save
// again to the same text (a marker file saved from a profile with no marker
// is its heading alone, which is refused as a load that reads no value).
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "profileviewer/ProfFile.h"
#include "toolkit/chart/ChartFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t how = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (how % 6) {
        case 0:
        case 1: {
            // A profile (0) or marker (1) file, the header put in front so
            // that the readers behind it are reached.
            const int mode = how % 6 + 1;
            const std::string file = std::string(mode == 1 ? lw::ProfileHeader : lw::MarkerHeader) + "\r\n" + text;
            lw::TChart chart;
            lw::tProfileOverlays o;
            if (!lw::ProfileFromText(chart, o, file, true, mode)) return 0;
            const std::string saved = mode == 1 ? lw::ProfileToText(chart, o) : lw::MarkerToText(o);
            lw::TChart chart2;
            lw::tProfileOverlays o2;
            const lw::tStatus back = lw::ProfileFromText(chart2, o2, saved, true, mode);
            if (!back) {
                // A marker file of a profile with no marker saves its heading
                // alone, which reads no value: refused, as every such load is.
                const std::size_t eol = saved.find('\n');
                LWFUZZ_CHECK(mode == 2 &&
                             (eol == std::string::npos || saved.find_first_not_of("\r\n", eol) == std::string::npos));
                break;
            }
            const std::string again = mode == 1 ? lw::ProfileToText(chart2, o2) : lw::MarkerToText(o2);
            LWFUZZ_CHECK(saved == again);
            break;
        }
        case 2: {
            lw::TChart chart;
            lw::tProfileOverlays o;
            (void)lw::ReadSectionedText(chart, o, lw::TextLines("vexo_profileviewer\n" + text));
            (void)lw::ProfileToText(chart, o);
            break;
        }
        case 3: {
            lw::TChart chart;
            const int added = lw::PasteProfileText(chart, text);
            (void)added;
            lw::ColorsFromText(chart, text);
            (void)lw::CopyDataText(chart, {}, 0, chart.SeriesCount() - 1);
            (void)lw::CopyYValuesText(chart, 0, chart.SeriesCount() - 1, how & 0x80);
            lw::PasteXLabels(chart, text);
            break;
        }
        case 4: {
            lw::tProfileOverlays o;
            lw::Divider_Load(o, lw::TextLines(text), 1 + how / 6 % 3);
            (void)lw::OverlaySections(o);
            break;
        }
        default: {
            lw::TChart chart;
            if (!lw::ChartFromText(chart, text)) return 0;
            const std::string saved = lw::ChartToText(chart);
            lw::TChart chart2;
            LWFUZZ_CHECK(lw::ChartFromText(chart2, saved));
            LWFUZZ_CHECK(lw::ChartToText(chart2) == saved);
            break;
        }
    }
    return 0;
}
