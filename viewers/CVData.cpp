#include "viewers/CVData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "numeric/CellValue.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/StringList.h"

namespace lw {

// Receives the messages of LogPage_Add; while it is null they are dropped. The list is only added
// to here, never deleted.
TStringList* LogPageTarget = nullptr;

void LogPage_Add(const std::string& Text) {
    if (LogPageTarget) LogPageTarget->Add(Text);
}

std::string Fmt(double v, int width, int decimals) { return FormatCellFixed(v, width, decimals); }

// Access for writing. An index past the end grows the store, which may move the lines in memory,
// so a reference taken earlier can dangle. Since the caller could set DP to 0, FreeFrom drops to
// i; that costs at most a longer search later. Code that only reads goes through std::as_const to
// avoid both effects.
tLine& tLine_Data::operator[](int i) {
    if (i >= 1 && i < FreeFrom) FreeFrom = i;  // the caller may free it
    if (i >= isize(Lines)) Lines.resize(ix(i) + 1);
    return at(Lines, i);
}

// Access for reading: an index outside the store gives one shared empty line, and neither the
// store nor FreeFrom changes.
const tLine& tLine_Data::operator[](int i) const {
    static const tLine empty;
    return i >= 0 && i < isize(Lines) ? at(Lines, i) : empty;
}

namespace {

std::uint32_t InitColor(int line) {
    static const std::uint32_t cycle[7] = {0xFF0000, 0x008000, 0x800080, 0xFF00FF, 0x008080, 0x000080, 0x808000};
    return line >= 1 && line <= 28 ? cycle[(line - 1) % 7] : 0;
}

void ZeroStats(tLine& l) { l.Min = l.Max = l.Mean = l.Median = l.SDev = l.MeanGeo = 0; }

}  // namespace

void LineData_Init(tLine_Data& D) {
    D.Lines.resize(ix(kMaxLines) + 1);
    for (int i = 1; i <= kMaxLines; ++i) {
        tLine& l = at(D.Lines, i);
        l.LP.clear();
        l.Name.clear();
        l.FileName.clear();
        l.DP = 0;
        l.Color = InitColor(i);
    }
    D.LineCount = 0;
    D.FreeFrom = 1;
    D.Verbose = true;
}

// Finding a line does not reserve it: until its DP is set, the next search returns the same one.
// When the table is full, FreeFrom goes past the end, so further searches fail at once until a
// line is freed or opened for writing.
int LineData_FindFree(tLine_Data& D) {
    // The first free line: none below FreeFrom is.
    for (int i = std::max(1, D.FreeFrom); i <= kMaxLines; ++i)
        if (std::as_const(D)[i].DP == 0) return D.FreeFrom = i;
    D.FreeFrom = kMaxLines + 1;
    D.ErrorText = "Could not cretae additional line buffer";
    if (D.Verbose) LogPage_Add(D.ErrorText);
    return -1;
}

// Stores a line and returns its index, or -1 when DP is below 1, Index is too high or no line is
// free. A negative Index asks for the first free line; otherwise the line at Index is overwritten.
// Values is read from Values[1] to Values[DP]; null gives a line of zeros.
int LineData_AddLine(tLine_Data& D, int Index, int DP, const pSingleArray& Values, const std::string& Name,
                     const std::string& FileName) {
    if (DP <= 0) return -1;
    if (Index > kMaxLines) return -1;
    if (Index < 0) {
        Index = LineData_FindFree(D);
        if (Index < 0) return -1;
    }
    D.LineCount = std::max(D.LineCount, Index);
    const int freeFrom = D.FreeFrom;
    tLine& l = D[Index];
    l.DP = DP;
    l.Name = Name;
    l.FileName = FileName;
    l.LP.assign(ix(DP) + 1, 0.0f);
    if (Values) {
        std::copy(Values + 1, Values + 1 + DP, l.LP.begin() + 1);
        LineData_Stats(D, Index);
    } else {
        ZeroStats(l);
    }
    if (D.Verbose) LogPage_Add("Dataset " + Name + " imported.");
    // The line is in use now: the search goes on above it when it was the
    // first free one.
    D.FreeFrom = Index == freeFrom ? freeFrom + 1 : freeFrom;
    return Index;
}

// Packs the numbers of the line into w[1..k] without gaps and hands only these to the Stat
// functions. For 2, missing, 4 that is k = 2 with Min 2, Max 4 and a mean of 3. The return value
// is 0 on every path.
int LineData_Stats(tLine_Data& D, int Index) {
    if (Index < 0 || Index > kMaxLines) return 0;
    tLine& l = D[Index];
    if (l.DP <= 0) {
        ZeroStats(l);
        return 0;
    }
    // Over the values that are numbers: missing ones are left out, as R's
    // na.rm = TRUE; a line with none has missing statistics.
    tSingleArray w(ix(l.DP) + 1, 0.0f);
    l.Min = 1e9f;
    l.Max = -1e9f;
    int k = 0;
    for (int i = 1; i <= l.DP; ++i) {
        const float v = l.Value(i);
        if (IsMissingValue(v)) continue;
        at(w, ++k) = v;
        if (v < l.Min) l.Min = v;
        if (v > l.Max) l.Max = v;
    }
    if (k == 0) {
        l.Mean = l.MeanGeo = l.Median = l.SDev = kMissingFloat;
        return 0;
    }
    pSingleArray p = w.data();
    l.Mean = Stat_Mean(p, k);
    l.MeanGeo = Stat_GeoMean(p, k);
    l.Median = Stat_Median(p, k);
    l.SDev = float(Stat_SDev(p, k, l.Mean));
    return 0;
}

int LineData_SetValue(tLine_Data& D, int Line, int Col, float Value) {
    if (Line <= 1 || Line > kMaxLines) return -1;
    tLine& l = D[Line];
    if (Col < 1 || Col > l.DP || Col >= isize(l.LP)) return -1;
    // Only the value changes; the line's statistics stay as they were until LineData_Stats runs
    // again.
    at(l.LP, Col) = Value;
    return 0;
}

// Range over the whole table, missing values left out. With no number in it MinValue stays 1e9 and
// MaxValue -1e9, so a minimum above the maximum marks an empty range.
void LineData_MinMax(tLine_Data& D) {
    D.MinValue = 1e9f;
    D.MaxValue = -1e9f;
    for (int g = 1; g <= D.LineCount; ++g) {
        const tLine& l = std::as_const(D)[g];
        for (int i = 1; i <= l.DP; ++i) {
            const float v = l.Value(i);
            if (IsMissingValue(v)) continue;
            if (v < D.MinValue) D.MinValue = v;
            if (v > D.MaxValue) D.MaxValue = v;
        }
    }
}

void LineData_Clear(tLine_Data& D) {
    for (int g = 1; g <= D.LineCount && g < isize(D.Lines); ++g) {
        tLine& l = at(D.Lines, g);
        // Swapping with an empty array gives the memory back, which clear() would not do. Name,
        // colour and statistics of the line stay.
        tSingleArray().swap(l.LP);
        l.DP = 0;
    }
    D.LineCount = 0;
    D.FreeFrom = 1;
}

// A delimiter at the end starts no further field: "a;b;" split at ';' gives two pieces, while ";a"
// gives an empty one and "a". Empty text gives an empty list. A table line whose last cell is
// empty thus counts as one field shorter.
void SplitToList(const std::string& Text, std::vector<std::string>& List, char Delimiter) {
    List.clear();
    std::size_t pos = 0;
    while (pos < Text.size()) {
        const std::size_t d = Text.find(Delimiter, pos);
        if (d == std::string::npos) {
            List.push_back(Text.substr(pos));
            break;
        }
        List.push_back(Text.substr(pos, d - pos));
        pos = d + 1;
    }
}

std::string& tColNames::operator[](int i) {
    if (i >= isize(Names)) Names.resize(ix(i) + 1);
    return at(Names, i);
}

namespace {

// The table's lines from the first data cell on into D and Names; false
// when Stop stopped it.
bool FillFromLines(tLine_Data& D, tColNames* Names, const std::vector<std::string>& lines, const std::string& FileName,
                   const tFirstCell& Cell, tLoadResult& Result, const std::function<bool()>& Stop) {
    // A final line break ends the last line; it starts no line of its own.
    const int N = isize(lines);
    // Column and Row of the first cell count from 1, and smaller values are taken as 1. Line k of
    // the file is lines[k - 1].
    const int c = std::max(1, Cell.Column), r = std::max(1, Cell.Row);
    std::vector<std::string> pieces, heading;
    if (N > 0) SplitToList(lines.front(), heading, '\t');
    // Fields beyond the header are values too: the table is as wide as its
    // widest line.
    int widest = 0, narrowest = INT_MAX;
    // Measures the rows before any is stored, as each stored line gets the same width. Blank lines
    // split into no pieces and are kept out of narrowest, so they do not upset the test for a
    // short heading below.
    for (int k = r; k <= N; ++k) {
        if (Stop && Stop()) return false;
        SplitToList(at(lines, k - 1), pieces, '\t');
        widest = std::max(widest, isize(pieces));
        if (!pieces.empty()) narrowest = std::min(narrowest, isize(pieces));
    }
    const int nf = std::max(isize(heading), widest);
    // R's write.table with row names writes a heading one field shorter than
    // each of its rows: the heading's first name belongs to the rows' second
    // field.
    const int shift = c >= 2 && narrowest == widest && widest == isize(heading) + 1 ? 1 : 0;
    // With heading "A B", rows "r1 1 2" and c = 2, both widths are 3 and shift is 1: j = 2 takes A
    // as name 1 and j = 3 takes B as name 2. Without the shift, B would stand over the first
    // value.
    if (Names)
        for (int j = c; j - shift <= isize(heading); ++j) (*Names)[j - c + 1] = at(heading, j - shift - 1);
    const int count = nf - c + 1;
    if (count < 1) return true;
    if (Names)
        for (int j = 1; j <= count; ++j)
            if (j >= isize(Names->Names)) (*Names)[j] = "-";
    tSingleArray values(ix(count) + 1, 0.0f);
    for (int k = N; k >= r; --k) {
        if (Stop && Stop()) return false;
        SplitToList(at(lines, k - 1), pieces, '\t');
        const std::string name = pieces.empty() ? std::string("empty") : pieces.front();
        std::fill(values.begin(), values.end(), 0.0f);
        // A cell that is no number (NA, NaN, Inf, text, empty, beyond single
        // precision) is missing; a line shorter than the table reads "0".
        for (int j = c; j <= nf; ++j)
            at(values, j - c + 1) = j <= isize(pieces) ? CellValueFloatOrMissing(at(pieces, j - 1)) : 0.0f;
        pSingleArray p = values.data();
        // As count is at least 1 here, a negative result means that the table is full. The load
        // then ends normally, with Rows telling how many lines went in; those left out are the
        // upper ones of the file.
        if (LineData_AddLine(D, -1, count, p, name, FileName) < 0) break;
        ++Result.Rows;
    }
    Result.Fields = count;
    return true;
}

}  // namespace

// Adds the file's rows to D without clearing it first. The file is read into memory as a whole,
// and Stop is asked once per line in each of three passes: reading, measuring and storing.
tStatus LineData_LoadTable(tLine_Data& D, tColNames* Names, const std::string& FileName, const tFirstCell& Cell,
                           tLoadResult& Result, const std::function<bool()>& Stop) {
    Result = {};
    TRegularFileStream in(FileName);  // a named pipe is never waited on
    if (!in) return {tStatusCode::ReadError, "Could not read the file " + FileName + "."};
    auto stopped = [&] {
        Result = {};
        return tStatus(tStatusCode::Aborted, "Load of " + FileName + " stopped by the user; the data are as before.");
    };
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) {
        if (Stop && Stop()) return stopped();
        // getline cuts at the line feed only; a carriage return left behind would become part of
        // the last cell.
        if (!s.empty() && s.back() == '\r') s.pop_back();
        lines.push_back(std::move(s));
    }
    if (!Stop) {
        FillFromLines(D, Names, lines, FileName, Cell, Result, Stop);  // without Stop it always completes
        return {};
    }
    // A load that may stop fills copies, which replace D and Names once the
    // whole table is in: the window shows the data as before meanwhile.
    tLine_Data lineData = D;
    tColNames names = Names ? *Names : tColNames{};
    if (!FillFromLines(lineData, Names ? &names : nullptr, lines, FileName, Cell, Result, Stop)) return stopped();
    D = std::move(lineData);
    if (Names) *Names = std::move(names);
    return {};
}

tStatus LineData_SaveMosaic(const tLine_Data& D, const tColNames& Names, const std::string& FileName) {
    std::ostringstream o;
    const int n = Mosaic_ColumnCount(D);
    // Each name follows a tab, so the heading starts with an empty field above the row names. It
    // is then as long as a row of the same width, and a later load sees no short heading to shift.
    for (int i = 1; i <= n; ++i) o << '\t' << Names.Get(i);
    o << "\r\n";
    for (int g = 1; g <= D.LineCount; ++g) {
        const tLine& l = D[g];
        o << l.Name;
        for (int i = 1; i <= l.DP; ++i) o << '\t' << Fmt(l.Value(i), 0, 3);
        o << "\r\n";
    }
    // Through a temporary file: the target is replaced only by a complete table.
    AtomicFileWriter out;
    if (!out.Open(FileName) || !out.Write(o.str()) || !out.Commit())
        return {tStatusCode::WriteError, "Could not create the file " + FileName + ": " + out.ErrorText()};
    return {};
}

int Mosaic_ColumnCount(const tLine_Data& D) { return D.LineCount > 0 ? D[1].DP : 0; }

namespace {
bool ValidRow(const tLine_Data& D, int Row) { return Row >= 1 && Row <= D.LineCount; }
bool ValidCol(const tLine_Data& D, int Col) { return D.LineCount > 0 && Col >= 1 && Col <= Mosaic_ColumnCount(D); }
}  // namespace

bool Mosaic_DeleteRow(tLine_Data& D, int Row) {
    if (!ValidRow(D, Row)) return false;
    // Must come before the moves: at() does not grow the store, operator[] does.
    D[D.LineCount];  // the store reaches the last row
    for (int g = Row; g < D.LineCount; ++g) at(D.Lines, g) = std::move(at(D.Lines, g + 1));
    tLine& last = at(D.Lines, D.LineCount);
    tSingleArray().swap(last.LP);
    last.DP = 0;
    --D.LineCount;
    D.FreeFrom = 1;
    return true;
}

bool Mosaic_DeleteColumn(tLine_Data& D, tColNames& Names, int Col) {
    if (!ValidCol(D, Col)) return false;
    for (int g = 1; g <= D.LineCount; ++g) {
        tLine& l = D[g];
        if (Col > l.DP) continue;
        // LP[0] is the copy slot, so value Col sits at offset Col and the copied column survives
        // the deletion.
        l.LP.erase(l.LP.begin() + Col);
        --l.DP;
    }
    if (Col < isize(Names.Names)) Names.Names.erase(Names.Names.begin() + Col);
    return true;
}

bool Mosaic_CopyRow(tLine_Data& D, int Row) {
    if (!ValidRow(D, Row)) return false;
    const tLine& src = D[Row];
    tLine& clip = D[0];
    clip.LP = src.LP;
    clip.DP = src.DP;
    clip.Name = src.Name;
    ZeroStats(clip);
    return true;
}

bool Mosaic_CopyColumn(tLine_Data& D, tColNames& Names, int Col) {
    if (!ValidCol(D, Col)) return false;
    for (int g = 1; g <= D.LineCount; ++g) {
        tLine& l = D[g];
        if (!l.LP.empty()) l.LP[0] = l.Value(Col);
    }
    Names[0] = Names.Get(Col);
    return true;
}

bool Mosaic_PasteRow(tLine_Data& D, int Row) {
    if (!ValidRow(D, Row)) return false;
    const tLine clip = D[0];
    tLine& l = D[Row];
    for (int i = 1; i <= std::min(l.DP, clip.DP); ++i) at(l.LP, i) = clip.Value(i);
    l.Name = clip.Name;
    return true;
}

bool Mosaic_PasteColumn(tLine_Data& D, tColNames& Names, int Col) {
    if (!ValidCol(D, Col)) return false;
    for (int g = 1; g <= D.LineCount; ++g) {
        tLine& l = D[g];
        if (Col <= l.DP) at(l.LP, Col) = l.Value(0);
    }
    Names[Col] = Names.Get(0);
    return true;
}

bool Mosaic_NewRow(tLine_Data& D, int Row) {
    if (!ValidRow(D, Row) || D.LineCount >= kMaxLines) return false;
    const int n = Mosaic_ColumnCount(D);
    const int old = D.LineCount;
    D[old + 1];
    // Runs from the end down so that no line is overwritten before it has moved; the store was
    // grown by one line just above for the first move.
    for (int g = old; g >= Row; --g) at(D.Lines, g + 1) = std::move(at(D.Lines, g));
    at(D.Lines, Row) = tLine{};
    // The new row takes the colour of the row it pushed down.
    at(D.Lines, Row).Color = at(D.Lines, Row + 1).Color;
    D.FreeFrom = 1;
    pSingleArray none = nullptr;
    const bool verbose = D.Verbose;
    // Silenced so that LineData_AddLine does not report an imported dataset.
    D.Verbose = false;
    LineData_AddLine(D, Row, std::max(n, 1), none, "", "");
    D.Verbose = verbose;
    // LineData_AddLine only raises LineCount to Row, which is no more than the old count, so the
    // added row is counted here.
    D.LineCount = old + 1;
    return true;
}

bool Mosaic_NewColumn(tLine_Data& D, tColNames& Names, int Col) {
    if (!ValidCol(D, Col)) return false;
    for (int g = 1; g <= D.LineCount; ++g) {
        tLine& l = D[g];
        // A line that ends just before Col gets the zero appended; a still shorter one is left
        // alone, as the insertion point would lie beyond its end.
        if (Col > l.DP + 1) continue;
        if (l.LP.empty()) l.LP.push_back(0.0f);
        l.LP.insert(l.LP.begin() + Col, 0.0f);
        ++l.DP;
    }
    // Called only to make the name list reach Col; otherwise the insert position could lie past
    // its end.
    Names[Col];
    Names.Names.insert(Names.Names.begin() + Col, "-");
    return true;
}

void LineData_SimLines(tLine_Data& D) {
    tSingleArray v(41, 0.0f);
    for (int q = 1; q <= 40; ++q) {
        for (int i = 1; i <= 40; ++i) {
            const double x = i / 20.0 - 1, y = q / 20.0 - 1;
            const double r = -std::sqrt(x * x + y * y);
            // The centre of the grid, i = q = 20, has r = 0 and would divide by zero, so it is set
            // to 0. At i = 40, q = 20, r is -1 and the value -60.
            at(v, i) = r == 0 ? 0.0f : float(10 * (5 * r - 1 / (r * r)));
        }
        pSingleArray p = v.data();
        const int k = LineData_AddLine(D, -1, 40, p, "SimDat", "nofile.txt");
        if (k > 0) D[k].Name = "Line-Sim " + std::to_string(q);
    }
}

int LineData_SimMosaicRow(tLine_Data& D) {
    tSingleArray v{0, -200, -150, -100, -50, 0, 50, 100, 150, -200, -150, -100, -50, 0, 50, 100, 150};
    pSingleArray p = v.data();
    const int k = LineData_AddLine(D, -1, 16, p, "SimDat", "nofile.txt");
    // The name carries the line number, which is known only after the line has been added.
    if (k > 0) D[k].Name = "Mosaic-Sim " + std::to_string(k);
    return k;
}

void LineData_Interpolate(tLine_Data& D, std::vector<int> Pos, const std::function<void(const std::string&)>& Log) {
    if (Pos.empty()) return;
    const int K = isize(Pos);
    bool zeroStart = false;
    // Tested before the sign is turned, since the lowest int has no positive counterpart.
    if (Pos[0] < -kMaxLineValues) return;
    if (Pos[0] < 0) {
        Pos[0] = -Pos[0];
        zeroStart = true;
    }
    const int len = Pos[0];
    if (len < 1 || len > kMaxLineValues) return;
    Pos.push_back(len);  // the last old value goes to the end
    for (int j = 1; j <= K; ++j) at(Pos, j) = std::clamp(at(Pos, j), 1, len);
    // Line 1's value K (K: the number of list lines) is set to 0 before the
    // stretch; the table of line 1 shows it so.
    if (D.LineCount >= 1 && K <= D[1].DP) at(D[1].LP, K) = 0.0f;
    if (Log) {
        Log("Line data 1");
        for (int i = 1; i <= K; ++i) {
            char b[64];
            std::snprintf(b, sizeof b, "%4d%4d%10.2f", i, at(Pos, i), double(std::as_const(D)[1].Value(i)));
            Log(b);
        }
        Log("");
    }
    for (int g = 1; g <= D.LineCount; ++g) {
        tLine& l = D[g];
        const int n = l.DP;
        if (n < 1) continue;
        const tSingleArray u = l.LP;
        auto old = [&](int j) { return u[ix(std::min(j, n))]; };  // the last value repeats
        tSingleArray nv(ix(len) + 1, 0.0f);
        // Sets what comes before the first place. With a first value of 8 at place 4, a zero start
        // gives 2, 4, 6, 8, otherwise 8, 8, 8, 8.
        float p = zeroStart ? 0.0f : old(1);
        int z = 0;
        for (int j = 1; j <= K; ++j) {
            const float v = old(j);
            const int t = at(Pos, j);
            const int gap = t - z;
            // A place not beyond the one before gives a gap of 0 or less: the loop does not run,
            // so nothing is divided by 0, and the value is not stored. It still becomes p, the
            // start of the next ramp.
            for (int m = 1; m <= gap - 1; ++m) at(nv, z + m) = p + float(m) * (v - p) / float(gap);
            if (t > z) at(nv, t) = v;
            if (t > z) z = t;
            p = v;
        }
        l.LP = std::move(nv);
        l.DP = len;
    }
}

namespace {
// Centred three-point means of w(1..n) into out(1..n).
// The three-point pass over w[1..n]: value i := the mean of the old values
// i, i+1 and i+2 for i up to n - 2, then value 1 := the new value 2 and
// value n := value n - 1 as it stands (so 0, 3, 6, 9, 12 gives 6, 6, 9, 9, 9,
// and two values both take the second).
// Missing values are left out of each mean and stay missing.
std::vector<float> Smooth3(const std::vector<float>& w, int n) {
    // Reads w, never out, so a mean does not take in values already smoothed.
    auto mean3 = [&](int i) {
        float s = 0;
        int k = 0;
        for (int j = i; j <= std::min(i + 2, n); ++j)
            if (!IsMissingValue(at(w, j))) {
                s += at(w, j);
                ++k;
            }
        return k > 0 ? s / float(k) : kMissingFloat;
    };
    std::vector<float> out = w;
    for (int i = 1; i <= n - 2; ++i) at(out, i) = mean3(i);
    // Needs n of at least 2, which both callers ensure. Value 1 is set before value n because for
    // n = 2 the latter copies it. When the neighbour is missing, the ends fall back on their own
    // values: 1, missing, 5 gives 3, missing, 5.
    at(out, 1) = IsMissingValue(at(out, 2)) ? mean3(1) : at(out, 2);
    at(out, n) = IsMissingValue(at(out, n - 1)) ? at(w, n) : at(out, n - 1);
    // Last, because the means above also fill places where the old value was missing.
    for (int i = 1; i <= n; ++i)
        if (IsMissingValue(at(w, i))) at(out, i) = kMissingFloat;
    return out;
}
}  // namespace

void LineData_SmoothRows(tLine_Data& D) {
    for (int g = 1; g <= D.LineCount; ++g) {
        tLine& l = D[g];
        if (l.DP < 2) continue;
        std::vector<float> w(ix(l.DP) + 1);
        for (int i = 1; i <= l.DP; ++i) at(w, i) = l.Value(i);
        const std::vector<float> s = Smooth3(w, l.DP);
        for (int i = 1; i <= l.DP; ++i) at(l.LP, i) = at(s, i);
    }
}

void LineData_SmoothColumns(tLine_Data& D) {
    const int n = D.LineCount;
    if (n < 2) return;
    for (int c = 1; c <= D[1].DP; ++c) {
        std::vector<float> w(ix(n) + 1);
        for (int g = 1; g <= n; ++g) at(w, g) = std::as_const(D)[g].Value(c);
        const std::vector<float> s = Smooth3(w, n);
        // A shorter line has no value c: it is left as it is.
        for (int g = 1; g <= n; ++g)
            if (c <= D[g].DP) at(D[g].LP, c) = at(s, g);
    }
}

// Sorts the rows of F into four clusters in a fixed number of rounds, without ending early when no
// row moves. Each round computes the centres, then assigns each row to the nearest one. C gets the
// row numbers of each cluster, CC the centres; CN gets only names and a line count. A stopped run
// returns before these three are touched.
tKMCResult LineData_KMeans(const tLine_Data& F, tLine_Data& C, tLine_Data& CN, tLine_Data& CC,
                           const std::function<void(const std::string&)>& Log, int Rounds,
                           const std::function<bool(std::uint64_t Work)>& Stop) {
    tKMCResult res;
    // Once Stop has said yes it is not asked again. Work is the number of cells about to be read:
    // the members for one column of a centre, or four times the columns for one row.
    auto stop = [&](std::uint64_t Work) {
        if (res.Stopped || !Stop || !Stop(Work)) return res.Stopped;
        res.Members.clear();
        return res.Stopped = true;
    };
    const int n = F.LineCount, c = Mosaic_ColumnCount(F), per = n / 4;
    std::vector<std::vector<int>> mem(5), next(5);
    std::vector<std::vector<double>> centre(5, std::vector<double>(ix(std::max(c, 0)) + 1, 0.0));
    for (int k = 1; k <= 4; ++k) {
        // The start groups are blocks in row order, and the last takes the remainder: 10 rows give
        // 1-2, 3-4, 5-6 and 7-10.
        const int hi = k == 4 ? n : k * per;
        for (int r = (k - 1) * per + 1; r <= hi; ++r) at(mem, k).push_back(r);
    }
    res.Start = mem;
    auto log = [&](const std::string& s) {
        if (Log) Log(s);
    };
    for (int round = 0; round < Rounds; ++round) {
        for (int k = 1; k <= 4; ++k) {
            at(next, k).clear();
            auto& ck = at(centre, k);
            // An emptied cluster keeps the centre it had.
            if (!at(mem, k).empty()) {
                // Over the members that have value i (missing values left out).
                for (int i = 1; i <= c; ++i) {
                    if (stop(at(mem, k).size())) return res;
                    double s = 0;
                    int m = 0;
                    for (int r : at(mem, k))
                        if (!IsMissingValue(F[r].Value(i))) {
                            s += F[r].Value(i);
                            ++m;
                        }
                    at(ck, i) = m > 0 ? s / m : kMissingValue;
                }
            }
            double len = 0;
            for (int i = 1; i <= c; ++i)
                if (!IsMissingValue(at(ck, i))) len += at(ck, i) * at(ck, i);
            char b[64];
            std::snprintf(b, sizeof b, "%3d:%10.3f", k, std::sqrt(len));
            log(b);
        }
        int total = 0;
        for (int k = 1; k <= 4; ++k) {
            int moves = 0;
            for (int r : at(mem, k)) {
                if (stop(4 * std::uint64_t(std::max(c, 1)))) return res;
                double best = 1e9;
                int bj = k;
                for (int j = 1; j <= 4; ++j) {
                    double d = 0;
                    // Over the columns that the row and the centre both have.
                    for (int i = 1; i <= c; ++i) {
                        const double e = F[r].Value(i) - at(at(centre, j), i);
                        if (!IsMissingValue(e)) d += e * e;
                    }
                    d = std::sqrt(d);
                    // Strictly less, so of equally near centres the lowest number wins, even over
                    // the row's present cluster. A row with no distance below 1e9 stays in cluster
                    // k.
                    if (d < best) {
                        best = d;
                        bj = j;
                    }
                }
                at(next, bj).push_back(r);
                if (bj != k) ++moves;
            }
            char b[96];
            std::snprintf(b, sizeof b, "Cluster %3d, Moves=%d, Vectors=%d", k, moves, isize(at(next, k)));
            log(b);
            total += moves;
        }
        log("Total moves=" + std::to_string(total) + " ");
        // The new groups take over only after the whole round, so each row of a round is measured
        // against the same centres.
        mem = next;
    }
    for (int k = 1; k <= 4; ++k) {
        const std::string name = "Cluster " + std::to_string(k);
        C[k].Name = CN[k].Name = CC[k].Name = name;
        tSingleArray m(at(mem, k).size() + 1, 0.0f);
        for (int i = 0; i < isize(at(mem, k)); ++i) at(m, i + 1) = float(at(at(mem, k), i));
        C[k].LP = m;
        C[k].DP = isize(at(mem, k));
        tSingleArray ce(ix(std::max(c, 0)) + 1, 0.0f);
        // These are the centres the last round measured against; they are not computed anew for
        // the final members. With Rounds 0 they are zeros and the members are the start groups.
        for (int i = 1; i <= c; ++i) at(ce, i) = float(at(at(centre, k), i));
        CC[k].LP = ce;
        CC[k].DP = c;
    }
    C.LineCount = CN.LineCount = CC.LineCount = 4;
    res.Members = mem;
    return res;
}

}  // namespace lw
