/*
 * Turns tab- and line-separated text into chart series, or writes its values into series already
 * there. Text is first cut into lines and then into fields, except in the single-column paste,
 * which has its own splitter that understands quotes, and in the label paste, which takes whole
 * lines. Fields that are not numbers are skipped and do not end a paste. The pastes that poll note
 * the series count before they add anything, so a stop can delete what they added from that index
 * on. The row-wise y and x pastes share one routine, which overwrites points when the chart has
 * series and adds series when it has none.
 */
#include "profileviewer/ProfPaste.h"

#include <cstdio>

#include <cctype>

#include "numeric/CellValue.h"
#include "toolkit/core/Index.h"

namespace lw {

namespace {

// Empty lines inside the text are kept, so line positions still match series or points. A final
// line end adds no extra line: "a\n\nb\n" gives "a", "" and "b", and empty text gives none.
std::vector<std::string> Lines(const std::string& Text) {
    std::string t;
    for (char c : Text) {
        if (c != '\r') t += c;
    }
    std::vector<std::string> out;
    std::size_t b = 0;
    while (b <= t.size()) {
        const std::size_t e = t.find('\n', b);
        if (e == std::string::npos) {
            if (b < t.size()) out.push_back(t.substr(b));
            break;
        }
        out.push_back(t.substr(b, e - b));
        b = e + 1;
    }
    return out;
}

// There is one field more than there are tabs, so even an empty line yields one empty field and
// index 0 can be read without a check.
std::vector<std::string> Fields(const std::string& s) {
    std::vector<std::string> out;
    std::size_t b = 0;
    while (true) {
        const std::size_t e = s.find('\t', b);
        out.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos) break;
        b = e + 1;
    }
    return out;
}

// The whole field as a number ("." decimal point, blanks around allowed);
// NA, NaN, Inf and other text are none.
bool Number(const std::string& s, double& v) { return ReadCellValue(s, v); }

TChartSeries& PastedSeries(TChart& Chart) {
    TChartSeries& s = Chart.AddSeries(TSeriesKind::FastLine);
    s.Title = "Pasted data";
    s.SeriesColor = s.LinePen.Color = TColor(0xFF0000);
    s.LinePen.Width = 1;
    s.PointerVisible = false;
    return s;
}

// Tried includes the errors, so the values taken are Tried less Errors. The empty string separates
// the blocks of successive series.
void Report(std::vector<std::string>& R, int Series, int Tried, int Errors) {
    R.push_back("Series " + std::to_string(Series) + ":");
    R.push_back(std::to_string(Tried) + " values parsed, " + std::to_string(Errors) + " errors.");
    R.push_back("");
}

// Whether Poll says stop; then the series from index From on are removed.
bool StoppedFrom(TChart& Chart, int From, tAbortPoll* Poll, std::uint64_t Work) {
    // Deletion runs from the last series down, so the indices below From keep their meaning.
    if (!Poll || !(*Poll)(Work)) return false;
    while (Chart.SeriesCount() > From) Chart.DeleteSeries(Chart.SeriesCount() - 1);
    Chart.Invalidate();
    return true;
}

}  // namespace

bool PasteXYColumns(TChart& Chart, const std::string& Text, bool WithNames, tAbortPoll* Poll) {
    const int from = Chart.SeriesCount();
    TChartSeries& s = PastedSeries(Chart);
    for (const std::string& l : Lines(Text)) {
        if (StoppedFrom(Chart, from, Poll, l.size() + 1)) return false;
        const auto f = Fields(l);
        double x = 0, y = 0;
        // A heading or an incomplete line fails here and adds no point.
        if (f.size() < 2 || !Number(f[0], x) || !Number(f[1], y)) continue;
        s.AddXY(x, y, WithNames && f.size() > 2 ? f[2] : std::string());
    }
    Chart.Invalidate();
    return true;
}

bool PasteXYRows(TChart& Chart, const std::string& Text, tAbortPoll* Poll) {
    const int from = Chart.SeriesCount();
    const auto lines = Lines(Text);
    // Lines i and i + 1 hold the x and y values of one series. Without a partner, a last odd line
    // gives a series with no points.
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        if (StoppedFrom(Chart, from, Poll, lines[i].size() + 1)) return false;
        TChartSeries& s = PastedSeries(Chart);
        const auto a = Fields(lines[i]);
        const auto b = i + 1 < lines.size() ? Fields(lines[i + 1]) : std::vector<std::string>{};
        // Field 0 of both lines is passed over. Values pair by column, so one unreadable x or y
        // drops that column alone and the later pairs stay aligned.
        for (std::size_t k = 1; k < a.size(); ++k) {
            double x = 0, y = 0;
            if (k < b.size() && Number(a[k], x) && Number(b[k], y)) s.AddXY(x, y);
        }
    }
    Chart.Invalidate();
    return true;
}

bool PasteYColumn(TChart& Chart, const std::string& Text, const tPasteStatus& Status, tAbortPoll* Poll) {
    // The count before the addition is the index of the new series, which the stop handler
    // deletes.
    const int added = Chart.SeriesCount();
    TChartSeries& s = PastedSeries(Chart);
    auto stopped = [&](std::uint64_t Work) {
        if (!Poll || !(*Poll)(Work)) return false;
        Chart.DeleteSeries(added);
        if (Status) Status("");
        Chart.Invalidate();
        return true;
    };
    s.Active = false;
    // The items first (at line ends, blanks and other control characters;
    // double quotes group), so that the share parsed can be shown.
    std::vector<std::string> items;
    std::string item;
    bool quoted = false, any = false;
    std::size_t sinceLast = 0;
    if (stopped(1)) return false;
    for (char c : Text) {
        if (++sinceLast == 4096) {
            if (stopped(sinceLast)) return false;
            sinceLast = 0;
        }
        if (c == '"') {
            // Quotes are dropped from the item, but even an empty pair marks one as begun.
            quoted = !quoted;
            any = true;
        } else if (!quoted && (static_cast<unsigned char>(c) <= ' ')) {
            if (any) items.push_back(std::move(item));
            // A moved-from string has unspecified content, so it is emptied before reuse.
            item.clear();
            any = false;
        } else {
            item += c;
            any = true;
        }
    }
    // Text that ends without a separator still has its last item pending here.
    if (any) items.push_back(std::move(item));
    const std::size_t count = items.size();
    int x = 0;
    // The events go through as the items begin to be added.
    if (Poll) Poll->Reset();
    s.BeginUpdate();
    // Callers make sure that Status is set and count is above 0, as the share divides by count.
    auto share = [&](std::size_t Done) {
        char pct[64];
        std::snprintf(pct, sizeof pct, "%50.2f", 100.0 * double(Done) / double(count));
        Status(std::string("Parsing data ") + pct + "% ...");
    };
    // The share is set before the first poll, so that the screen shows it as
    // the adding begins.
    if (Status && count > 0) share(0);
    for (std::size_t k = 1; k <= count; ++k) {
        if (stopped(items[k - 1].size() + 1)) return false;
        double v = 0;
        // x advances only for numbers, so "5 a 7" gives the points (0, 5) and (1, 7) without a
        // gap.
        if (Number(items[k - 1], v)) s.AddXY(x++, v);
        if (Status && k % 1000 == 0) share(k);
    }
    s.EndUpdate();
    s.Active = true;
    if (Status) Status("");
    Chart.Invalidate();
    return true;
}

namespace {

int PasteRows(TChart& Chart, const std::string& Text, std::vector<std::string>& R, bool XValues) {
    const auto lines = Lines(Text);
    int read = 0;
    if (Chart.SeriesCount() > 0) {
        // Line j belongs to series j. Surplus lines are ignored and surplus series keep their
        // values.
        for (int j = 0; j < isize(lines) && j < Chart.SeriesCount(); ++j) {
            TChartSeries& s = Chart.Series(j);
            const auto f = Fields(lines[ix(j)]);
            int tried = 0, errors = 0, point = 0;
            for (std::size_t k = XValues ? 2 : 1; k < f.size() && point < s.Count(); ++k) {
                ++tried;
                double v = 0;
                if (!Number(f[k], v)) {
                    // An unreadable field uses up no point: the next number goes to the point this
                    // one would have set.
                    ++errors;
                    continue;
                }
                (XValues ? s.Points[ix(point)].X : s.Points[ix(point)].Y) = v;
                ++point;
                ++read;
            }
            Report(R, j + 1, tried, errors);
        }
    } else {
        for (int j = 0; j < isize(lines); ++j) {
            TChartSeries& s = PastedSeries(Chart);
            const auto f = Fields(lines[ix(j)]);
            int tried = 0, errors = 0, n = 0;
            for (std::size_t k = 1; k < f.size(); ++k) {
                ++tried;
                double v = 0;
                if (!Number(f[k], v)) {
                    ++errors;
                    continue;
                }
                ++n;
                ++read;
                // The running number n counts from 1 and supplies the other coordinate. Values 5
                // and 7 become (5, 1) and (7, 2) as x data, but (0, 5) and (1, 7) as y data.
                if (XValues)
                    s.AddXY(v, n, {}, TColor(0xFF0000));
                else
                    s.AddXY(n - 1, v);
            }
            Report(R, j + 1, tried, errors);
        }
    }
    Chart.SeriesChanged();
    Chart.Invalidate();
    return read;
}

}  // namespace

int PasteYRows(TChart& Chart, const std::string& Text, std::vector<std::string>& Report) {
    return PasteRows(Chart, Text, Report, false);
}

int PasteXRows(TChart& Chart, const std::string& Text, std::vector<std::string>& Report) {
    return PasteRows(Chart, Text, Report, true);
}

void PasteNames(TChart& Chart, const std::string& Text) {
    if (Chart.SeriesCount() == 0) return;
    const auto lines = Lines(Text);
    TChartSeries& s = Chart.Series(0);
    // Points beyond the last line get an empty label, so old names do not linger; surplus lines
    // are ignored.
    for (int i = 0; i < s.Count(); ++i) s.Points[ix(i)].Label = i < isize(lines) ? lines[ix(i)] : std::string();
    Chart.Invalidate();
}

}  // namespace lw
