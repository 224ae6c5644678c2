// The row filter engine: see RowFilter.h.
#include "table/RowFilter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <any>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "table/FieldSplit.h"
#include "table/LinePipeline.h"
#include "table/NumberRead.h"
#include "table/SourceGuard.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

// ================================================================ operators

const std::vector<std::string>& RowFilter_OperatorList() {
    static const std::vector<std::string> List = {
        "Single column filter",
        "====================",
        "=Param1 : equal",
        ">Param1 : larger",
        "<Param1 : smaller",
        ">Param1 and <Param2 : within thresholds",
        "<Param1 or >Param2 : outside thesholds",
        "|Col1| >= |Col2| : Use Param1,Param2 for respective columns",
        "|Col1| <= |Col2| : Use Param1,Param2 for respective columns",
        "Column contains string Param1",
        "Column is equal Param1",
        "Column is empty",
        " ",
        "All column  filter",
        "==================",
        "Col >= Param1 true in > Param2 % cases",
        "Col <= Param1 true in > Param2 % cases",
        "|Col| >= Param1 true in > Param2 % cases",
        "Spread >= Param1",
        "Mean >= Param1",
        "|Mean| >= Param1",
        "SDev >= Param1",
        "|Mean| / SDev >= Param1",
        "tTest < Param1",
    };
    return List;
}

namespace {

struct tCodeText {
    const char* Text;
    int Code;
};

// Tested in this order; the first text a condition begins with gives its code.
const tCodeText kCodeTexts[] = {
    {"=Param1 :", 1},
    {">Param1 :", 2},
    {"<Param1 :", 3},
    {">Param1 and <Param2 :", 4},
    {"<Param1 or >Param2 :", 5},
    {"|Col1| >= |Col2|", 6},
    {"|Col1| <= |Col2|", 7},
    {"Col >= Param1 true in > Param2 % cases", 102},
    {"Col <= Param1 true in > Param2 % cases", 107},
    {"|Col| >= Param1 true in > Param2 % cases", 100},
    {"Spread >= Param1", 101},
    {"SDev >= Param1", 103},
    {"Mean >= Param1", 104},
    {"|Mean| >= Param1", 106},
    {"|Mean| / SDev >= Param1", 105},
    {"tTest < Param1", 108},
    {"Column contains", 200},
    {"Column is equal", 201},
    {"Column is empty", 202},
};

}  // namespace

int RowFilter_OperatorCode(std::string_view Condition) {
    for (const tCodeText& C : kCodeTexts) {
        if (StartsWith(Condition, C.Text)) return C.Code;
    }
    return 0;
}

std::string RowFilter_ConditionText(int Code) {
    for (const tCodeText& C : kCodeTexts) {
        if (C.Code == Code) return C.Text;
    }
    return std::string();
}

// =================================================================== engine

void tRowFilterEngine::Prepare(const tFilter& Setup, bool OrMode) {
    orMode_ = OrMode;
    lines_.clear();
    fieldsNeeded_ = 0;
    const int N = std::clamp(Setup.FilterNumber, 0, tFilter::MaxLines);
    for (int i = 1; i <= N; ++i) {
        const tFilterLine& S = Setup.Line[ix(i)];
        tLine L;
        L.Code = S.Int4;
        L.Column = S.Int2;
        for (int k = 0; k < 6; ++k) L.P[k] = ParameterNumberOrZero(S.ParN(k + 1));
        L.Par1 = S.Par1;
        L.Bonferroni = S.Par4 == "b" || S.Par4 == "B";
        // Columns named by parameters: rounded, halves to the even number.
        auto ColumnOf = [](double P) -> std::size_t {
            const double R = std::nearbyint(P);
            return (R >= 1 && R <= 1e9) ? static_cast<std::size_t>(R) : 0;
        };
        if (L.Code == 6 || L.Code == 7) {
            L.ColA = ColumnOf(L.P[0]);
            L.ColB = ColumnOf(L.P[1]);
        }
        std::size_t Need = L.Column > 0 ? ix(L.Column) : 0;
        if (L.Code >= 100 && L.Code <= 108) Need = SIZE_MAX;
        if (L.Code == 6 || L.Code == 7) Need = std::max({Need, L.ColA, L.ColB});
        fieldsNeeded_ = std::max(fieldsNeeded_, Need);
        L.Need = Need;
        lines_.push_back(std::move(L));
    }
    // The verdict does not depend on the order of the lines: those that read
    // only leading fields go first, so that a line settled by them is never
    // split whole nor its numbers read.
    std::stable_sort(lines_.begin(), lines_.end(), [](const tLine& A, const tLine& B) { return A.Need < B.Need; });
}

std::vector<int> tRowFilterEngine::ColumnsRead() const {
    std::vector<int> cols;
    for (const tLine& L : lines_) {
        if (L.Column >= 1) cols.push_back(L.Column);
        if (L.Code == 6 || L.Code == 7) {
            for (std::size_t c : {L.ColA, L.ColB})
                if (c >= 1 && c <= 2147483647u) cols.push_back(static_cast<int>(c));
        }
    }
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    return cols;
}

void tRowFilterEngine::SetTextList(const std::vector<std::string>& Entries) {
    textList_.clear();
    for (const std::string& E : Entries) {
        if (!E.empty()) textList_.insert(LowerCaseAscii(E));
    }
}

bool tRowFilterEngine::NeedsTotalLines() const {
    for (const tLine& L : lines_) {
        if (L.Code == 108 && L.Bonferroni) return true;
    }
    return false;
}

bool tRowFilterEngine::SingleLine(const std::vector<std::string>& SL, std::int64_t TotLines) const {
    std::vector<std::string_view> Views(SL.begin(), SL.end());
    return SingleLine(Views, TotLines);
}

bool tRowFilterEngine::SingleLine(const std::vector<std::string_view>& SL, std::int64_t TotLines) const {
    if (orMode_) {
        for (const tLine& L : lines_) {
            if (LineMatches(L, SL, scratch_, TotLines)) return true;
        }
        return false;
    }
    for (const tLine& L : lines_) {
        if (!LineMatches(L, SL, scratch_, TotLines)) return false;
    }
    return true;
}

bool tRowFilterEngine::LineVerdict(std::string_view Line, std::vector<std::string_view>& Fields,
                                   std::int64_t TotLines) const {
    std::swap(Fields, scratch_.Fields);
    const bool verdict = LineVerdict(Line, scratch_, TotLines);
    std::swap(Fields, scratch_.Fields);
    return verdict;
}

bool tRowFilterEngine::LineVerdict(std::string_view Line, tRowFilterScratch& S, std::int64_t TotLines) const {
    std::vector<std::string_view>& Fields = S.Fields;
    Fields.clear();
    std::size_t split = 0;  // the fields asked of the splitter so far
    for (const tLine& L : lines_) {
        if (L.Need == SIZE_MAX && L.Code >= 100 && L.Code <= 108 && L.Column >= 1 &&
            std::memchr(Line.data(), '"', Line.size()) == nullptr) {
            // A line without quotes: its numbers are read in one walk, unsplit.
            const bool M = GatherValues(Line, ix(L.Column - 1), S.Values) && JudgeValues(L, S.Values, TotLines);
            if (M == orMode_) return orMode_;
            continue;
        }
        if (L.Need > split) {
            SplitFieldViews(Line, Fields, L.Need);
            split = L.Need;
        }
        if (LineMatches(L, Fields, S, TotLines) == orMode_) return orMode_;
    }
    return !orMode_;
}

bool tRowFilterEngine::LineMatches(const tLine& L, const std::vector<std::string_view>& SL, tRowFilterScratch& S,
                                   std::int64_t TotLines) const {
    if (L.Column < 1 || ix(L.Column) > SL.size()) return false;
    if (L.Code >= 1 && L.Code <= 7) return NumberMatches(L, SL);
    if (L.Code >= 100 && L.Code <= 199) return ValuesMatch(L, SL, S, TotLines);
    if (L.Code == 200 || L.Code == 201 || L.Code == 202 || L.Code == 400)
        return TextMatches(L, SL[ix(L.Column - 1)], S.Lower);
    return false;
}

// Codes 1 to 7: the field read as a number. A field that is no number
// (empty, a text, NA, NaN, +-Inf) cannot be compared and does not match.
bool tRowFilterEngine::NumberMatches(const tLine& L, const std::vector<std::string_view>& SL) const {
    const double* P = L.P;
    if (L.Code == 6 || L.Code == 7) {
        if (L.ColA == 0 || L.ColB == 0 || L.ColA > SL.size() || L.ColB > SL.size()) return false;
        double A = 0, B = 0;
        if (!ReadCellValue(SL[L.ColA - 1], A) || !ReadCellValue(SL[L.ColB - 1], B)) return false;
        A = std::fabs(A);
        B = std::fabs(B);
        return L.Code == 6 ? A >= B : A <= B;
    }
    double V = 0;
    if (!ReadCellValue(SL[ix(L.Column - 1)], V)) return false;
    switch (L.Code) {
        case 1: return V == P[0];
        case 2: return V > P[0];
        case 3: return V < P[0];
        case 4: return P[0] < V && V < P[1];
        case 5: return V < P[0] || V > P[1];
    }
    return false;
}

// Codes 100 to 108: the numeric fields from the column on (at most 1,000);
// missing cells (empty, NA, NaN, +-Inf, text) are left out, as R's na.rm.
bool tRowFilterEngine::ValuesMatch(const tLine& L, const std::vector<std::string_view>& SL, tRowFilterScratch& S,
                                   std::int64_t TotLines) const {
    if (L.Code > 108) return false;
    std::vector<double>& Values = S.Values;
    Values.clear();
    for (std::size_t i = ix(L.Column - 1); i < SL.size() && Values.size() < 1000; ++i) {
        double V;
        if (ReadCellValue(SL[i], V, true)) Values.push_back(V);
    }
    return JudgeValues(L, Values, TotLines);
}

// The numbers ValuesMatch reads, taken from a TAB-delimited line without
// double quotes in one walk: a field of the plain form "-12.345" (at most 15
// digits) is read on the way, exactly as ReadCellValue reads it; any
// other field goes to that reader. False when the line has fewer than
// First + 1 fields.
bool tRowFilterEngine::GatherValues(std::string_view Line, std::size_t First, std::vector<double>& values) {
    static const double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    values.clear();
    if (Line.empty()) return false;
    const char* p = Line.data();
    const char* const end = p + Line.size();
    for (std::size_t skip = 0; skip < First; ++skip) {
        const void* tab = std::memchr(p, '\t', static_cast<std::size_t>(end - p));
        if (tab == nullptr) return false;
        p = static_cast<const char*>(tab) + 1;
    }
    while (values.size() < 1000) {
        const char* q = p;
        // Signs come in no order a branch could learn: the sign is taken and
        // set without one.
        const bool negative = q < end && *q == '-';
        q += static_cast<int>(negative);
        std::uint64_t m = 0;
        int digits = 0, scale = 0;
        while (q < end && *q >= '0' && *q <= '9') m = m * 10 + static_cast<std::uint64_t>(*q++ - '0'), ++digits;
        if (q < end && (*q == '.' || *q == ',')) {
            ++q;
            while (q < end && *q >= '0' && *q <= '9')
                m = m * 10 + static_cast<std::uint64_t>(*q++ - '0'), ++digits, ++scale;
        }
        if (digits > 0 && digits <= 15 && (q == end || *q == '\t')) {
            const double v = static_cast<double>(m) / kPow10[scale];
            values.push_back(
                std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | (static_cast<std::uint64_t>(negative) << 63)));
        } else {
            const void* tab = std::memchr(p, '\t', static_cast<std::size_t>(end - p));
            q = tab == nullptr ? end : static_cast<const char*>(tab);
            double V;
            if (ReadCellValue(std::string_view(p, static_cast<std::size_t>(q - p)), V, true)) values.push_back(V);
        }
        if (q == end) break;
        p = q + 1;
    }
    return true;
}

bool tRowFilterEngine::JudgeValues(const tLine& L, const std::vector<double>& values, std::int64_t TotLines) {
    const double* P = L.P;
    const std::size_t N = values.size();
    if (N == 0) return false;
    double Sum = 0;
    for (double V : values) Sum += V;
    const double Mean = Sum / static_cast<double>(N);
    // Sample standard deviation (denominator N - 1; 0 for one value).
    auto SDev = [&]() {
        if (N < 2) return 0.0;
        double SS = 0;
        for (double V : values) SS += (V - Mean) * (V - Mean);
        return std::sqrt(SS / static_cast<double>(N - 1));
    };
    auto SharePercent = [&](auto Pred) {
        std::size_t Count = 0;
        for (double V : values) Count += Pred(V) ? 1 : 0;
        return static_cast<double>(Count) / static_cast<double>(N) * 100.0;
    };
    switch (L.Code) {
        case 100: return SharePercent([&](double V) { return std::fabs(V) >= P[0]; }) >= P[1];
        case 101: {
            const auto [Lo, Hi] = std::minmax_element(values.begin(), values.end());
            return *Hi - *Lo >= P[0];
        }
        case 102: return SharePercent([&](double V) { return V >= P[0]; }) >= P[1];
        case 103: return SDev() >= P[0];
        case 104: return Mean >= P[0];
        case 105: {
            const double SD = SDev();
            return SD == 0 || Mean / SD >= P[0];
        }
        case 106: return std::fabs(Mean) >= P[0];
        // "Col <= Param1 true in > Param2 % cases": the values of code 102
        // (at least Param1) are counted; the line matches when their share,
        // in percent, is at most Param2 (stored set-ups rely on this reading).
        case 107: return SharePercent([&](double V) { return V >= P[0]; }) <= P[1];
        case 108: {
            // One-sample t-test of the values against Param1. One value, or values
            // without spread, give no test statistic: the line does not match.
            const double SD = SDev();
            if (N < 2 || SD == 0) return false;
            float T = 0, DF = 0;
            double Pv = 1;
            Stat_WelchTTest(1, T, Pv, static_cast<float>(N), static_cast<float>(Mean), static_cast<float>(SD), 1.0f,
                            static_cast<float>(P[0]), 0.0f, DF);
            double Prob = Pv;
            // A probability is at most 1 (R's p.adjust caps there too).
            if (L.Bonferroni) Prob = std::min(Prob * static_cast<double>(TotLines), 1.0);
            if (P[1] > 0) return T < P[1];
            if (P[2] > 0) return Prob < P[2];
            return Prob < 0.01;
        }
    }
    return false;
}

// Codes 200 to 202: the field compared with the word the user typed, read
// as a word (a field R quoted without its quotes: "p" is p, "" is empty) and
// lower-cased. Code 400: the text list holds keys, so the field keeps its
// bytes; the line matches when the field equals one of its entries (both
// lower-cased).
bool tRowFilterEngine::TextMatches(const tLine& L, std::string_view Field, std::string& lower) const {
    if (L.Code == 400) {
        LowerCaseAscii(Field, lower);
        return textList_.count(lower) != 0;
    }
    const std::string_view Word = CellWord(Field);
    if (L.Code == 202) return Word.empty();
    LowerCaseAscii(Word, lower);
    switch (L.Code) {
        case 200: return !L.Par1.empty() && lower.find(L.Par1) != std::string::npos;
        case 201: return lower == L.Par1;
    }
    return false;
}

// ============================================================ file helpers

namespace {

std::string ErrnoText(int Err) { return FileErrorText(Err); }

// The text of a file that cannot be opened for reading, empty when it can.
std::string CannotOpen(const std::string& FileName) {
    if (FileName.empty()) return "Cannot open : no file name";
    const int fd = OpenRegularFile(FileName);
    if (fd < 0) return "Cannot open " + FileName + ": " + ErrnoText(errno);
    ::close(fd);
    return std::string();
}

// Why a pipeline run over FileName ended before the file's end.
std::string CannotRead(const std::string& FileName, const tStatus& Read) {
    return "Cannot read " + FileName + ": " + Read.Text;
}

// A line as the row filter reads it: CR bytes dropped. The usual CR before
// the line end is cut off the view; CR bytes elsewhere make a copy into
// Cleaned without them.
std::string_view WithoutCR(std::string_view Line, std::string& Cleaned) {
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    if (std::memchr(Line.data(), '\r', Line.size()) == nullptr) return Line;
    Cleaned.clear();
    for (char C : Line) {
        if (C != '\r') Cleaned.push_back(C);
    }
    return Cleaned;
}

void UseWorkers(TLinePipeline& Pipeline, const tStreamWorkers& Workers) {
    Pipeline.Workers = Workers.Workers;
    Pipeline.ChunkBytes = Workers.ChunkBytes;
}

// What a worker keeps for the chunks it judges: its verdict scratch, and one
// bit per counted line of the chunk, set when the line was written (a status
// text inside the chunk counts the lines written up to its line).
struct tFilterChunk {
    tRowFilterScratch Verdict;
    std::string Cleaned;
    std::vector<std::uint64_t> Written;

    static tFilterChunk& Of(tLineChunkResult& R) {
        if (tFilterChunk* C = std::any_cast<tFilterChunk>(&R.Extra)) return *C;
        return R.Extra.emplace<tFilterChunk>();
    }
    // The written lines among the first Lines counted lines.
    std::int64_t WrittenAmongFirst(std::int64_t Lines) const {
        std::int64_t n = 0;
        const std::size_t whole = static_cast<std::size_t>(Lines / 64);
        for (std::size_t w = 0; w < whole; ++w) n += std::popcount(Written[w]);
        if (const int rest = static_cast<int>(Lines % 64); rest > 0)
            n += std::popcount(Written[whole] & ((std::uint64_t{1} << rest) - 1));
        return n;
    }
};

constexpr std::int64_t kCheckpointLines = 100000;

}  // namespace

tStatus RowFilter_LoadTextList(const std::string& FileName, std::vector<std::string>& Entries) {
    Entries.clear();
    TStringList L;
    if (FileName.empty() || !L.LoadFromFile(FileName))
        return tStatus(tStatusCode::ReadError,
                       "Cannot read the text list " + (FileName.empty() ? std::string("(no file name)") : FileName));
    Entries.assign(L.begin(), L.end());
    return tStatus::Done();
}

tStatus RowFilter_CountDataLines(const std::string& FileName, int HeaderLines, std::int64_t& Count,
                                 const tStreamWorkers& Workers) {
    Count = 0;
    if (const std::string failed = CannotOpen(FileName); !failed.empty())
        return tStatus(tStatusCode::ReadError, failed);
    TLinePipeline Pipeline;
    UseWorkers(Pipeline, Workers);
    std::int64_t NonEmpty = 0;
    const tStatus Read = Pipeline.Run(
        FileName, nullptr,
        [](std::string_view Lines, std::int64_t, tLineChunkResult& R) {
            // A line of CR bytes alone is empty once they are dropped.
            ForEachLineIn(Lines, [&](std::string_view Line) {
                if (Line.find_first_not_of('\r') != std::string_view::npos) ++R.Count[0];
            });
        },
        [&](tLineChunkResult& R) {
            NonEmpty += R.Count[0];
            return true;
        });
    if (!Read) return tStatus(tStatusCode::ReadError, CannotRead(FileName, Read));
    Count = std::max<std::int64_t>(0, NonEmpty - std::max(0, HeaderLines));
    return tStatus::Done();
}

tRowFilterFileResult RowFilter_StreamFile(const tRowFilterEngine& Engine, const std::string& InFile,
                                          const std::string& OutFile, int HeaderLines, bool Remove,
                                          std::int64_t TotLines, tEngineHost& Host, const tStreamWorkers& Workers) {
    tRowFilterFileResult Res;
    const auto Start = std::chrono::steady_clock::now();
    const TSourceGuard Guard(InFile, &Host);
    if (const std::string failed = CannotOpen(InFile); !failed.empty()) {
        Res.Status = tStatus(tStatusCode::ReadError, failed);
        return Res;
    }
    AtomicFileWriter Out;
    if (!Out.Open(OutFile)) {
        Res.Status = tStatus(tStatusCode::WriteError, "Cannot create " + OutFile + ": " + Out.ErrorText());
        return Res;
    }
    bool WriteFailed = false;
    bool Stopped = false;
    auto Write = [&](std::string& Text) {
        if (!Text.empty() && !Out.Write(Text)) WriteFailed = true;
        Text.clear();
        return !WriteFailed;
    };
    // At every 100,000th counted line the counts go to the status.
    auto ShowCounts = [&](std::int64_t Counted, std::int64_t Written) {
        Host.SetStatusText(std::to_string(Counted) + ", " + std::to_string(Written));
    };

    // The widest line, counted up to the last column read.
    const std::vector<int> ColumnsRead = Engine.ColumnsRead();
    const int WidestNeeded = ColumnsRead.empty() ? 0 : ColumnsRead.back();
    auto Widen = [WidestNeeded](std::string_view Line, int& Widest) {
        if (Widest >= WidestNeeded) return;
        Widest = std::max(Widest, static_cast<int>(std::count(Line.begin(), Line.end(), '\t')) + 1);
    };

    // The header lines, copied on the calling thread.
    const int Header = std::max(0, HeaderLines);
    std::string HeadText;
    std::string HeadCleaned;
    TLinePipeline::tHead Head;
    if (Header > 0) {
        Head = [&](std::string_view Raw) {
            if (!Host.GoOn()) {
                Stopped = true;
                return false;
            }
            const std::string_view Line = WithoutCR(Raw, HeadCleaned);
            if (Line.empty()) return true;
            Widen(Line, Res.Widest);
            Res.UnpairedQuotes += HasUnpairedQuote(Line) ? 1 : 0;
            ++Res.LinesCounted;
            ++Res.LinesWritten;
            HeadText.append(Line).append("\r\n");
            if (HeadText.size() > 65536 && !Write(HeadText)) return false;
            if (Res.LinesCounted % kCheckpointLines == 0) ShowCounts(Res.LinesCounted, Res.LinesWritten);
            return Res.LinesCounted < Header;
        };
    }
    // The data lines, judged on the workers.
    auto Work = [&Engine, &Widen, Remove, TotLines](std::string_view Lines, std::int64_t, tLineChunkResult& R) {
        tFilterChunk& C = tFilterChunk::Of(R);
        C.Written.clear();
        std::int64_t counted = 0, written = 0, unpaired = 0;
        int widest = 0;
        ForEachLineIn(Lines, [&](std::string_view Raw) {
            const std::string_view Line = WithoutCR(Raw, C.Cleaned);
            if (Line.empty()) return;
            Widen(Line, widest);
            unpaired += HasUnpairedQuote(Line) ? 1 : 0;
            if (counted % 64 == 0) C.Written.push_back(0);
            if (Engine.LineVerdict(Line, C.Verdict, TotLines) != Remove) {
                R.Text.append(Line).append("\r\n");
                C.Written.back() |= std::uint64_t{1} << (counted % 64);
                ++written;
            }
            ++counted;
        });
        R.Count[0] = counted;
        R.Count[1] = written;
        R.Count[2] = widest;
        R.Count[3] = unpaired;
    };
    // Written in file order on the calling thread.
    auto Take = [&](tLineChunkResult& R) {
        if (Stopped || WriteFailed) return false;
        // The chunk's lines are the work done; a stop leaves it unwritten.
        if (!Host.GoOn(static_cast<std::uint64_t>(R.Count[0]))) {
            Stopped = true;
            return false;
        }
        if (!Write(HeadText)) return false;
        const tFilterChunk& C = tFilterChunk::Of(R);
        const std::int64_t Base = Res.LinesCounted;
        if (!Write(R.Text)) return false;
        for (std::int64_t At = (Base / kCheckpointLines + 1) * kCheckpointLines; At <= Base + R.Count[0];
             At += kCheckpointLines)
            ShowCounts(At, Res.LinesWritten + C.WrittenAmongFirst(At - Base));
        Res.LinesCounted += R.Count[0];
        Res.LinesWritten += R.Count[1];
        Res.DataLinesWritten += R.Count[1];
        Res.Widest = std::max(Res.Widest, static_cast<int>(R.Count[2]));
        Res.UnpairedQuotes += R.Count[3];
        return true;
    };
    TLinePipeline Pipeline;
    UseWorkers(Pipeline, Workers);
    const tStatus Ran = Pipeline.Run(InFile, Head, Work, Take);
    const bool Read = Ran || Ran == tStatusCode::Aborted;   // Take's stop is not a read failure
    if (Read && !Stopped && !WriteFailed) Write(HeadText);  // a file of header lines only
    if (!Read) {
        Res.Status = tStatus(tStatusCode::ReadError, CannotRead(InFile, Ran));
        Out.Abandon();
    } else if (WriteFailed) {
        Res.Status = tStatus(tStatusCode::WriteError, "Cannot write " + OutFile + ": " + Out.ErrorText());
        Out.Abandon();
    } else if (Stopped) {
        // An aborted file leaves no partial result in place of an earlier one.
        Res.Status = tStatus(tStatusCode::Aborted);
        Out.Abandon();
    } else {
        Res.Status = Guard.Commit(Out, "Cannot write " + OutFile);
    }
    Res.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    return Res;
}

std::int64_t RowFilter_EvaluateLines(const tRowFilterEngine& Engine, const TStringList& L1, int HeaderLines,
                                     bool Remove, std::vector<char>& Selected, int& Lines, tEngineHost& Host) {
    const int Count = L1.Count();
    const int First = std::clamp(HeaderLines, 0, Count);
    Selected.assign(ix(Count), 0);
    const std::int64_t TotLines = Count - First;
    std::vector<std::string_view> Fields;
    std::int64_t Matching = 0;
    for (int i = First; i < Count; ++i) {
        if (!Host.GoOn()) break;  // the caller asks Host.Stopped()
        const bool Match = Engine.LineVerdict(L1[i], Fields, TotLines);
        if (Match) ++Matching;
        at(Selected, i) = (Match != Remove) ? 1 : 0;
        ++Lines;
        const int DataNo = i - First + 1;
        if (DataNo % 1000 == 0) Host.SetProgress(1, (DataNo + First) / 10);
    }
    return Matching;
}

std::string RowFilter_LogLine(const std::string& FileName, const tRowFilterFileResult& R) {
    char Secs[64];
    std::snprintf(Secs, sizeof(Secs), "%20.2f", R.Seconds);
    return FileName + "\t" + std::to_string(R.LinesCounted) + "\t lines analysed,\t" +
           std::to_string(R.DataLinesWritten) + "\t lines filtered.\t" + Secs + "s";
}

}  // namespace lw
