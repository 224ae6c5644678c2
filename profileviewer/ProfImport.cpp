#include "profileviewer/ProfImport.h"

#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "numeric/CellValue.h"
#include "services/LoadCheck.h"
#include "table/BinTextFile.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

constexpr int MaxColumn = 10000;

// A setting's number (a column, a histogram limit) read up to its first bad
// character; 0 when there is none. Cells go through the cell codec.
double LeadingNumber(const std::string& s) {
    std::size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
    if (b < s.size() && s[b] == '+') ++b;
    double v = 0;
    const auto r = std::from_chars(s.data() + b, s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0.0;
}

// The leading number rounded; 0 for one that is not a number, the nearest
// of +-2e9 beyond them (column numbers of 1e308 are no index).
int LeadingInt(const std::string& s) {
    const double v = LeadingNumber(s);
    return std::isnan(v) ? 0 : static_cast<int>(std::nearbyint(std::clamp(v, -2e9, 2e9)));
}

bool Contains(const std::string& s, const char* part) { return LowerCaseAscii(s).find(part) != std::string::npos; }

// True when the file starts with the gzip magic bytes (gzip and BGZF alike);
// false for a file that is no regular file, which is never waited on.
bool HasGzipHeader(const std::string& FN) {
    const int fd = OpenRegularFile(FN);
    if (fd < 0) return false;
    unsigned char m[2] = {0, 0};
    const bool gz = ::read(fd, m, 2) == 2 && m[0] == 0x1f && m[1] == 0x8b;
    ::close(fd);
    return gz;
}

// The value of a VCF INFO key: the text after "key=" up to the next ";",
// the key standing whole (at the start or after a ";"), read by the cell
// codec; of a list ("AC=1,2") the first value. Missing for a value that is
// no number ("DP=."), 0 without the key.
float VcfValue(const std::string& field, const std::string& key) {
    const std::string f = LowerCaseAscii(field);
    const std::string k = key + "=";
    std::size_t at = 0;
    while ((at = f.find(k, at)) != std::string::npos) {
        if (at == 0 || f[at - 1] == ';') {
            const std::size_t b = at + k.size();
            const std::size_t e = std::min(f.find(';', b), f.find(',', b));
            return CellValueFloatOrMissing(std::string_view(f).substr(b, e == std::string::npos ? e : e - b));
        }
        at += 1;
    }
    return 0;
}

// R's "NA", "NaN" and an empty field.
bool MissingField(const std::string& field) {
    std::size_t b = 0, e = field.size();
    while (b < e && (field[b] == ' ' || field[b] == '\r')) ++b;
    while (e > b && (field[e - 1] == ' ' || field[e - 1] == '\r')) --e;
    const std::string t = LowerCaseAscii(field.substr(b, e - b));
    return t.empty() || t == "na" || t == "nan";
}

// A value field: a number, or missing (NaN) for R's NA and NaN, an empty
// field, infinities, text and values beyond single precision. A VCF INFO
// field gives the number after its key (0 without the key).
float FieldValue(const std::string& field, const std::string& key) {
    if (key.empty()) return CellValueFloatOrMissing(field);
    return MissingField(field) ? kMissingFloat : VcfValue(field, key);
}

// Histogram channels from the minimum: channel c holds the values nearest
// to min + c * width; values outside the range go to the end channels and
// values that are not numbers are left out (counted in LeftOut). A range
// without a finite width gets channels of width 1 from its minimum (0 when
// the minimum is not a number either).
struct tHistogram {
    double Min = 0, Width = 1;
    int Last = 0;  // channels 0..Last
    long LeftOut = 0;
    std::vector<double> Counts;
    tHistogram(double lo, double hi, int n) : Min(std::isfinite(lo) ? lo : 0) {
        n = std::clamp(n, 10, 10000);
        Width = (hi - lo) / n;
        if (!(Width >= 1e-10) || !std::isfinite(Width)) Width = 1;
        const double last = std::isfinite(hi - lo) ? std::nearbyint((hi - lo) / Width) : 0;
        Last = static_cast<int>(std::clamp(last, 0.0, 10000.0));
        Counts.assign(ix(Last + 1), 0.0);
    }
    void Add(double v) {
        const double c = std::nearbyint((v - Min) / Width);
        if (std::isnan(c) || !std::isfinite(v)) {
            ++LeftOut;
            return;
        }
        const int k = c <= 0 ? 0 : c >= Last ? Last : static_cast<int>(c);
        Counts[ix(k)] += 1;
    }
};

// Reads the next line and counts it; false at the end of the file (a last
// line without its line end is still read).
bool NextLine(tBinayTextFile& F, int& Status, std::string& Line, int& LineNo) {
    if (Status != 0) return false;
    BinFile_ReadLine(F, Status, Line);
    if (Status != 0 && Line.empty()) return false;
    ++LineNo;
    return true;
}

tStatus ReadColumns(tBinayTextFile& F, const std::string& FN, const tImportSetup& S, tEngineHost& Host,
                    tImportResult& R) {
    const std::vector<int>& cols = S.Y.Columns;
    const int n = isize(cols);
    std::vector<std::string> names(ix(n));
    for (int k = 0; k < n; ++k) names[ix(k)] = "S-" + std::to_string(k + 1);
    std::vector<float> x;
    std::vector<std::vector<float>> y(ix(n));
    std::vector<tHistogram> hist;
    if (S.Histogram)
        for (int k = 0; k < n; ++k) hist.emplace_back(S.HistMin, S.HistMax, S.HistChannels);

    int status = 0, lineNo = 0;
    std::string line;
    while (NextLine(F, status, line, lineNo)) {
        if (lineNo <= S.HeaderLines) {
            if (lineNo == 1) {
                const auto f = SplitAt(line, '\t');
                for (int k = 0; k < n; ++k)
                    if (cols[ix(k)] <= isize(f)) names[ix(k)] = f[ix(cols[ix(k)] - 1)];
            }
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        const auto f = SplitAt(line, '\t');
        ++R.Lines;
        if (!S.Histogram) {
            // x: the cell read by the codec (missing for NA or a name), 0 on
            // a line too short to have it.
            x.push_back(S.XColumn > 0
                            ? (S.XColumn <= isize(f) ? CellValueFloatOrMissing(f[ix(S.XColumn - 1)]) : 0.0f)
                            : static_cast<float>(R.Lines));
        }
        if (S.LabelColumn > 0) R.Labels.push_back(S.LabelColumn <= isize(f) ? f[ix(S.LabelColumn - 1)] : std::string());
        for (int k = 0; k < n; ++k) {
            const int c = cols[ix(k)];
            const bool present = c <= isize(f);
            const float v = present ? FieldValue(f[ix(c - 1)], S.Y.VcfKey) : 0.0f;
            if (S.Histogram) {
                if (present) hist[ix(k)].Add(v);
            } else {
                y[ix(k)].push_back(v);
            }
        }
        if (!S.Histogram && R.Lines % 100000 == 0)
            Host.SetStatusText("Parsing file \"" + FN + "\" " + std::to_string(R.Lines / 1000) + "k lines ...");
        if (!Host.GoOn(line.size() + 1)) {
            R.Aborted = true;
            break;
        }
    }
    for (int k = 0; k < n; ++k) {
        tImportedSeries s;
        s.Name = names[ix(k)];
        if (S.Histogram) {
            const tHistogram& h = hist[ix(k)];
            if (h.LeftOut > 0)
                Host.LogLine("Histogram " + s.Name + ": " + std::to_string(h.LeftOut) +
                             " values left out (not numbers)");
            for (int c = 0; c <= h.Last; ++c) {
                s.X.push_back(static_cast<float>(h.Min + c * h.Width));
                s.Y.push_back(static_cast<float>(h.Counts[ix(c)]));
            }
        } else {
            s.X = x;
            s.Y = std::move(y[ix(k)]);
        }
        R.Series.push_back(std::move(s));
    }
    return {};
}

tStatus ReadRows(tBinayTextFile& F, const tImportSetup& S, tEngineHost& Host, tImportResult& R) {
    const std::vector<int>& rows = S.Y.Columns;
    const int h = std::max(0, S.HeaderLines);
    std::vector<float> xLine;
    bool haveX = false;
    int status = 0, lineNo = 0;
    std::string line;
    while (NextLine(F, status, line, lineNo)) {
        const bool wanted = std::binary_search(rows.begin(), rows.end(), lineNo);
        if (!wanted && lineNo != S.XColumn && lineNo != S.LabelColumn) continue;
        const auto f = SplitAt(line, '\t');
        if (lineNo == S.LabelColumn)
            for (int i = h; i < isize(f); ++i) R.Labels.push_back(f[ix(i)]);
        if (lineNo == S.XColumn) {
            haveX = true;
            for (int i = h; i < isize(f); ++i) xLine.push_back(CellValueFloatOrMissing(f[ix(i)]));
        }
        if (wanted) {
            tImportedSeries s;
            s.Name = !line.empty() || isize(f) > 1 ? f[0] : "S-" + std::to_string(lineNo);
            for (int i = h; i < isize(f); ++i) s.Y.push_back(FieldValue(f[ix(i)], S.Y.VcfKey));
            R.Series.push_back(std::move(s));
        }
        if (!Host.GoOn(line.size() + 1)) {
            R.Aborted = true;
            break;
        }
    }
    R.Lines = lineNo;
    // Each series keeps its own number of values; x comes from the x line
    // where it has a value, else it is the point's number.
    for (tImportedSeries& s : R.Series) {
        for (int i = 0; i < isize(s.Y); ++i)
            s.X.push_back(haveX && i < isize(xLine) ? xLine[ix(i)] : static_cast<float>(i + 1));
    }
    return {};
}

}  // namespace

tImportTexts DefaultImportTexts() { return {"", "Data in COLUMNS", "1", "2", "", "1", "yes", "", "no", "", "", ""}; }

tImportTexts ReadImportTexts(const std::string& RegKey) {
    tImportTexts t = DefaultImportTexts();
    TRegistry reg;
    std::string value;
    if (!reg.OpenKeyReadOnly(RegKey.empty() ? std::string("\\Software\\VEXO\\GenericChart") : RegKey) ||
        !reg.TryReadString("FileImport", value))
        return t;
    std::size_t b = 0;
    for (std::size_t i = 0; i < t.size() && b <= value.size(); ++i) {
        const std::size_t e = value.find('|', b);
        if (e == std::string::npos) {
            if (b < value.size()) t[i] = value.substr(b);
            break;
        }
        t[i] = value.substr(b, e - b);
        b = e + 1;
    }
    return t;
}

std::string ImportTextsValue(const tImportTexts& T, bool Histogram) {
    std::string v;
    for (std::size_t i = 0; i < (Histogram ? 12u : 9u); ++i) v += T[i] + "|";
    return v;
}

bool WriteImportTexts(const std::string& RegKey, const tImportTexts& T, bool Histogram) {
    TRegistry reg;
    return reg.OpenKey(RegKey.empty() ? std::string("\\Software\\VEXO\\GenericChart") : RegKey, true) &&
           reg.WriteString("FileImport", ImportTextsValue(T, Histogram));
}

tYColumns ParseYColumns(const std::string& Spec) {
    tYColumns y;
    std::vector<bool> flag(ix(MaxColumn + 1), false);
    auto mark = [&](int c) {
        if (c >= 1 && c <= MaxColumn) flag[ix(c)] = true;
    };
    const std::string low = LowerCaseAscii(Spec);
    if (low.find(',') == std::string::npos && low.find("..") == std::string::npos) {
        const std::size_t vcf = low.find(":vcf:");
        if (vcf != std::string::npos) {
            mark(LeadingInt(low.substr(0, low.find(':'))));
            const std::size_t info = low.find("vcf:info:", vcf);
            if (info != std::string::npos) y.VcfKey = low.substr(info + 9);
        } else {
            mark(LeadingInt(low));
        }
    } else {
        std::size_t b = 0;
        while (b <= low.size()) {
            const std::size_t e = low.find(',', b);
            const std::string item = low.substr(b, e == std::string::npos ? std::string::npos : e - b);
            const std::size_t dots = item.find("..");
            if (dots == std::string::npos) {
                mark(LeadingInt(item));
            } else {
                const std::string hi = item.substr(dots + 2);
                int a = std::clamp(LeadingInt(item.substr(0, dots)), 1, MaxColumn);
                int c = hi.empty() ? MaxColumn : std::clamp(LeadingInt(hi), 1, MaxColumn);
                if (a > c) std::swap(a, c);
                for (int i = a; i <= c; ++i) mark(i);
            }
            if (e == std::string::npos) break;
            b = e + 1;
        }
    }
    for (int c = 1; c <= MaxColumn; ++c)
        if (flag[ix(c)]) y.Columns.push_back(c);
    return y;
}

tImportSetup ImportSetupFromTexts(const tImportTexts& T, bool Histogram) {
    tImportSetup s;
    s.Rows = Contains(T[1], "row");
    s.XColumn = std::max(0, LeadingInt(T[2]));
    s.Y = ParseYColumns(T[3]);
    s.LabelColumn = std::max(0, LeadingInt(T[4]));
    s.HeaderLines = std::max(0, LeadingInt(T[5]));
    s.Histogram = Histogram;
    if (Histogram) {
        s.XColumn = 0;  // not used: the dialog hides both
        s.LabelColumn = 0;
        s.HistMin = LeadingNumber(T[9]);
        s.HistMax = LeadingNumber(T[10]);
        s.HistChannels = std::clamp(LeadingInt(T[11]), 10, 10000);
    }
    return s;
}

bool ImportReadNoText(const std::string& FN) { return !HasGzipHeader(FN) && FileIsNoText(FN); }

tStatus ImportTableFile(const std::string& FN, const tImportSetup& S, tEngineHost& Host, tImportResult& R) {
    tBinayTextFile F;
    if (const tStatus Opened = BinFile_Open(F, FN, 100000, HasGzipHeader(FN) ? 1 : 0); !Opened)
        return {tStatusCode::ReadError, "Cannot open \"" + FN + "\": " + Opened.Text};
    const tStatus st = S.Rows ? ReadRows(F, S, Host, R) : ReadColumns(F, FN, S, Host, R);
    const tStatus Read = F.Status;
    BinFile_Close(F);
    Host.LogLine("Data file=\t" + FN + "\tLines parsed=\t" + std::to_string(R.Lines));
    if (!Read) return {tStatusCode::ReadError, "Cannot read \"" + FN + "\": " + Read.Text};
    return st;
}

}  // namespace lw
