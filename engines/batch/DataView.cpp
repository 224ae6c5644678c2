/*
 * Turns a text table into the columns a plot needs and reshapes them for the ratio and quantile
 * views. Reading comes first: lines are split and trimmed, and the chosen columns become X, Y,
 * flags, names and line numbers. The ratio or quantile step then rewrites those columns in place,
 * so it has to run on freshly read ones. Small helpers translate menu texts, clicked lines and
 * typed column lists into settings, and a separate group reports available memory from the Linux
 * /proc texts.
 */
#include "engines/batch/DataView.h"

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engines/batch/Normalise.h"
#include "numeric/CellValue.h"
#include "table/FieldSplit.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {

int DataView_ModeOf(const std::string& Item) {
    struct tItem {
        const char* Text;
        int Mode;
    };
    static const tItem items[] = {{"Ratio / Intensity", 2}, {"Ratio / Ranked", 3},  {"Quantile plot", 4},
                                  {"Column's profile", 30}, {"Rows's profile", 31}, {"Column Histogram", 10},
                                  {"Heatmap", 20},          {"Scatter", 1}};
    // The item may contain more than the listed text, and the first entry found in it decides. An
    // unknown item gives 0.
    for (const tItem& i : items)
        if (Item.find(i.Text) != std::string::npos) return i.Mode;
    return 0;
}

double DataView_Number(const std::string& Text) {
    double v = 0;
    // A comma is taken as the decimal sign only when the text has no point, so "1,5" reads as 1.5.
    // Text that is no number gives 0 here, whereas DataView_Value gives a missing value.
    return ReadCellValue(Text, v, Text.find('.') == std::string::npos) ? v : 0.0;
}

void DataView_SplitLine(std::string_view Line, std::vector<std::string>& Fields) {
    SplitLine(Line, "\t", Fields);
    for (std::string& f : Fields)
        if (const std::string_view w = CellWord(f); w.size() != f.size()) f = std::string(w);
}

float DataView_Value(const std::string& Text) {
    // A decimal comma is read as the page's edits read it.
    return CellValueFloatOrMissing(Text, Text.find('.') == std::string::npos);
}

int DataView_FirstLine(const tDataViewSetup& S) { return std::max(S.Row, 0); }

int DataView_RowOfClickedLine(int ClickedLine) { return std::max(ClickedLine - 1, 0); }

int DataView_HeadingShift(const TStringList& L) {
    if (L.Count() < 2) return 0;
    // R's write.table with row names writes a heading one field shorter
    // than the lines below it: its first name belongs to their second field.
    std::vector<std::string> f;
    DataView_SplitLine(L[1], f);
    const int below = isize(f);
    DataView_SplitLine(L[0], f);
    // With three names above four fields the shift is 1, so the heading for column 2 is the first
    // name.
    return below == isize(f) + 1 ? 1 : 0;
}

tStatus DataView_ReadColumns(const TStringList& L, const std::string& FN, const tDataViewSetup& S, tDataViewColumns& C,
                             tEngineHost& Host) {
    C = tDataViewColumns{};
    std::array<tFeatureKeys, 4> keys;
    // The key lists are matched against the name column, so without one they are neither parsed
    // nor loaded, and a bad key file cannot fail the read.
    if (S.c[4] > 0)
        for (int g = 1; g <= 3; ++g) {
            const std::string& spec = S.p[ix(g)];
            if (spec.rfind("file=", 0) == 0) {
                if (tStatus st = FeatureKeys_LoadFile(spec, keys[ix(g)]); !st) return st;
            } else {
                FeatureKeys_Parse(spec, keys[ix(g)]);
            }
        }
    std::vector<std::string> f;
    if (L.Count() > 0) {
        const int shift = DataView_HeadingShift(L);
        DataView_SplitLine(L[0], f);
        for (int i = 1; i <= 6; ++i) {
            // The shift applies to headings only, while data fields keep the column number as
            // given. With a shift of 1, column 1 holds the row names and gets no axis name.
            const int c = S.c[ix(i)] - shift;
            if (S.c[ix(i)] >= 1 && c >= 1 && c <= isize(f))
                C.AxisName[ix(i)] = FN + "; Column " + std::to_string(S.c[ix(i)]) + "; " + f[ix(c - 1)];
        }
    }
    Host.SetProgressMax(1, L.Count() / 10);
    auto field = [&](int col) -> const std::string* { return col >= 1 && col <= isize(f) ? &f[ix(col - 1)] : nullptr; };
    for (int i = DataView_FirstLine(S); i < L.Count(); ++i) {
        if (i % 10 == 0) Host.SetProgress(1, i / 10);
        if (!Host.GoOn()) {
            Host.SetProgress(1, 0);
            // Drops the rows read so far, so a stopped read cannot be mistaken for a short table.
            C = tDataViewColumns{};
            return {tStatusCode::Aborted, "Data view stopped; nothing was shown."};
        }
        if (L[i].empty()) continue;
        DataView_SplitLine(L[i], f);
        const std::string* x = field(S.c[1]);
        const std::string* y = field(S.c[2]);
        // A column the line does not have gives 0, while a cell that is there but holds no number
        // gives a missing value.
        C.X.push_back(x ? DataView_Value(*x) : 0.0f);
        C.Y.push_back(y ? DataView_Value(*y) : 0.0f);
        // Empty lines were skipped above, so the position in X no longer tells the line. The
        // 1-based line number is kept for that.
        C.Lines.push_back(i + 1);
        int flag = 0;
        // Anything but an exact P sets the high bits, and the three key lists add 2, 4 and 8: a P
        // row found in lists 1 and 3 gets 10. The largest sum, 0x7000E, is far below 2^24, so the
        // float holds it exactly.
        if (const std::string* q = field(S.c[3])) flag = *q == "P" ? 0 : 0x70000;
        if (const std::string* d = field(S.c[4])) {
            C.Names.push_back(*d);
            if (!S.p[1].empty() && FeatureKeys_Contain(keys[1], *d)) flag |= 2;
            if (!S.p[2].empty() && FeatureKeys_Contain(keys[2], *d)) flag |= 4;
            if (!S.p[3].empty() && FeatureKeys_Contain(keys[3], *d)) flag |= 8;
        }
        C.Flags.push_back(static_cast<float>(flag));
    }
    Host.SetProgress(1, 0);
    return tStatus::Done();
}

void DataView_RatioValues(tDataViewColumns& C) {
    for (int i = 1; i <= C.K(); ++i) {
        float& y = C.Y[ix(i)];
        const float x = C.X[ix(i)];
        // A spot with a missing channel has no ratio: it stays missing and
        // the plot leaves it out.
        if (IsMissingValue(x) || IsMissingValue(y)) {
            y = kMissingFloat;
            continue;
        }
        // Y becomes log2(X / Y) while X stays: 800 over 100 gives 3. A zero divisor or a ratio
        // that is not positive has no logarithm and is set to 0.
        const double r = y != 0 ? static_cast<double>(x) / y : 0.0;
        const double v = r > 0 ? std::log2(r) : 0.0;
        y = static_cast<float>(std::clamp(v, -10.0, 10.0));
    }
}

void DataView_QuantileValues(tDataViewColumns& C) {
    auto sorted = [](const std::vector<float>& v) {
        std::vector<float> s;
        for (std::size_t i = 1; i < v.size(); ++i)
            if (!IsMissingValue(v[i])) s.push_back(v[i]);
        std::sort(s.begin(), s.end());
        return s;
    };
    std::vector<float> sx = sorted(C.X), sy = sorted(C.Y);
    // The longer set is read at as many evenly spaced places as the shorter
    // one has values, interpolating linearly between its neighbours.
    auto resample = [](std::vector<float>& s, std::size_t n) {
        if (s.size() <= n) return;
        std::vector<float> r(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Spreads n places from the first to the last value. Reading 10, 20, 30, 40 at three
            // places uses 0, 1.5 and 3 and gives 10, 25, 40. A single place is handled apart, as n
            // - 1 would be a zero divisor.
            const double at = n == 1 ? 0.0 : static_cast<double>(i) * static_cast<double>(s.size() - 1) / (n - 1);
            const std::size_t lo = static_cast<std::size_t>(at);
            const double f = at - static_cast<double>(lo);
            r[i] = lo + 1 < s.size() ? static_cast<float>(s[lo] + f * (static_cast<double>(s[lo + 1]) - s[lo])) : s[lo];
        }
        s.swap(r);
    };
    const std::size_t n = std::min(sx.size(), sy.size());
    resample(sx, n);
    resample(sy, n);
    C.X.assign(1, 0.0f);
    C.Y.assign(1, 0.0f);
    C.X.insert(C.X.end(), sx.begin(), sx.end());
    C.Y.insert(C.Y.end(), sy.begin(), sy.end());
    // Flags, names and lines belong to spots, which the quantiles are not:
    // the first n are kept, as many as there are quantiles.
    C.Flags.resize(std::min(C.Flags.size(), n + 1));
    C.Lines.resize(std::min(C.Lines.size(), n + 1));
    if (C.Names.size() > n) C.Names.resize(n);
}

// Reads up to five comma-separated numbers into slots 1 to 5, with slot 0 unused. "3,5" gives 3,
// 5, 0, 0, 0. Fractions are cut off by the cast.
std::array<int, 6> DataView_TargetColumns(const std::string& P4) {
    std::array<int, 6> t{};
    std::size_t start = 0;
    for (int i = 1; i <= 5; ++i) {
        const std::size_t comma = i < 5 ? P4.find(',', start) : std::string::npos;
        const std::string piece = P4.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        t[ix(i)] = static_cast<int>(DataView_Number(piece));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return t;
}

namespace {

// The kB figure of a "Name:   1234 kB" line of a /proc text; 0 without one.
unsigned long long ProcFigure(const std::string& Text, const std::string& Name) {
    std::size_t at = 0;
    while ((at = Text.find(Name + ":", at)) != std::string::npos) {
        // Accepts the name only at the start of a line, so a longer name that merely ends in it is
        // passed over and the search goes on.
        if (at == 0 || Text[at - 1] == '\n') {
            std::size_t i = at + Name.size() + 1;
            while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t')) ++i;
            unsigned long long v = 0;
            // The bound stops before v * 10 + 9 could overflow 64 bits.
            while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9' && v < (1ULL << 60))
                v = v * 10 + static_cast<unsigned>(Text[i++] - '0');
            return v;
        }
        at += Name.size();
    }
    return 0;
}

std::string ReadProcText(const char* Path) {
    std::string text;
    if (std::FILE* f = std::fopen(Path, "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20)) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

std::array<std::string, 2> DataView_MemoryStatusLines(const std::string& MemInfo, const std::string& ProcStatus,
                                                      unsigned long long Limit) {
    const unsigned long long physical = ProcFigure(MemInfo, "MemAvailable");
    const unsigned long long used = ProcFigure(ProcStatus, "VmSize");
    // Limit is in bytes and VmSize in kB, so it is converted first. The comparison then keeps the
    // unsigned subtraction from wrapping when more is used than the limit allows.
    const unsigned long long limit = Limit / 1024;
    const unsigned long long user = limit > used ? limit - used : 0;
    return {std::to_string(physical) + " Available Physical Memory in kB",
            std::to_string(user) + " Available User kB of address space"};
}

std::array<std::string, 2> DataView_MemoryStatus() {
    // Without a limit the user half of a 64-bit address space (47 bits on
    // Linux) is what a process may use.
    unsigned long long limit = 1ULL << 47;
    struct rlimit rl {};
    // The process limit can only lower the default. An unlimited, larger or unreadable one leaves
    // 2^47 in force.
    if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < limit) limit = rl.rlim_cur;
    return DataView_MemoryStatusLines(ReadProcText("/proc/meminfo"), ReadProcText("/proc/self/status"), limit);
}

}  // namespace lw
