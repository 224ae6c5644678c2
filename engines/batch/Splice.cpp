#include "engines/batch/Splice.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>

#include "engines/batch/BatchFiles.h"
#include "table/FieldSplit.h"
#include "toolkit/core/EndWatch.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"

namespace lw {

namespace {

tStatus BadParameter(const std::string& Text) { return tStatus(tStatusCode::BadInput, "Bad parameter: " + Text); }

// Columns count from 1; a column of 0 or less, or one past the line's end, reads as an empty cell.
// The view points into the line that was split, so that line must outlive it.
std::string_view FieldOr(const std::vector<std::string_view>& Fields, int Column) {
    return Column >= 1 && Column <= isize(Fields) ? Fields[ix(Column - 1)] : std::string_view();
}

int R(const tFilterLine& Op, int K) { return SetupInt(Op.ColN(K)); }
int P(const tFilterLine& Op, int K) { return SetupInt(Op.ParN(K)); }

bool PerFileCode(int Code) {
    switch (Code) {
        case SpliceSkipRows:
        case SplicePassRows:
        case SpliceShortLines:
        case SplicePattern:
        case SpliceSplitColumns:
        case SpliceReplicated:
        case SpliceSplitRows: return true;
        default: return false;
    }
}

// Groups of consecutive files: [first, last) pairs. Appending: each group
// starts after the previous one; combining (Overlap): with the previous
// group's last file. A group is formed while its first file is not the last.
std::vector<std::pair<int, int>> FileGroups(int Count, int Size, bool Overlap) {
    // Five files appended by twos give files 1-2 and 3-4, and file 5 is in no group; combined by
    // threes with overlap they give 1-3 and 3-5. Size must be at least 1, or 2 with Overlap, since
    // start would not advance otherwise and the loop would not end.
    std::vector<std::pair<int, int>> groups;
    int start = 0;
    while (start < Count - 1) {
        const int end = std::min(start + Size, Count);
        groups.emplace_back(start, end);
        start = Overlap ? end - 1 : end;
    }
    return groups;
}

// The part files of one source: each written to its temporary as it is
// made, and all put in place only once every part is written, so that a
// stop or a failure leaves no part of this source changed.
class tParts {
public:
    tStatus Add(const std::string& Name, const std::vector<std::string>& Lines, tEngineHost& Host) {
        auto w = std::make_unique<AtomicFileWriter>();
        if (!w->Open(Name)) return tStatus(tStatusCode::WriteError, "Cannot create file " + Name + ": " + w->ErrorText());
        if (tStatus s = WriteTextLinesTo(*w, Lines, &Host); !s) return s;
        writers_.push_back(std::move(w));
        return tStatus::Done();
    }
    tStatus Commit() {
        const tResultCommit putInPlace;  // all parts, or none after a signal's end
        for (auto& w : writers_)
            if (!w->Commit()) return tStatus(tStatusCode::WriteError, "Cannot write file " + w->Path() + ": " + w->ErrorText());
        return tStatus::Done();
    }

private:
    std::vector<std::unique_ptr<AtomicFileWriter>> writers_;  // abandoned unless committed
};

}  // namespace

// The word may stand anywhere in Text, case counts, and the last match in the table wins. The AND
// word includes "Other" so that "Combine: File1 AND NOT Other" is not taken for it. A text without
// a known word gives SpliceNothing, for which Splice_Run touches no file.
int Splice_OperationCode(const std::string& Text) {
    static const std::pair<const char*, int> kWords[] = {
        {"Skip rows from top, R1=All lin", SpliceSkipRows},
        {"Pass number of rows", SplicePassRows},
        {"Remove lines with less P1 columns", SpliceShortLines},
        {"Append tables, rows", SpliceAppendRows},
        {"Append tables, columns", SpliceAppendColumns},
        {"Repeated line removal", SplicePattern},
        {"Split columns", SpliceSplitColumns},
        {"Split rows", SpliceSplitRows},
        {"Combine: File1 AND Other", SpliceAnd},
        {"Combine: File1 OR", SpliceOr},
        {"Combine: File1 AND NOT", SpliceAndNot},
        {"Combine: NOT File1 AND", SpliceNotAnd},
        {"Combine: File1 XOR", SpliceXor},
        {"Remove replicated lines", SpliceReplicated},
    };
    int code = SpliceNothing;
    for (const auto& [word, c] : kWords)
        if (Text.find(word) != std::string::npos) code = c;
    return code;
}

// Each text must contain a word of the table in Splice_OperationCode, as the run knows the
// operation by that alone; the simple file append shares the word, and so the code, of the entry
// above it.
const std::vector<std::string>& Splice_OperationList() {
    static const std::vector<std::string> kList = {
        "Skip rows from top, R1=All lines before are removed",
        "Pass number of rows, P1=Number of lines to pass",
        "Repeated line removal, P1=# of lines to pass, P2=# of lines to remove, P3=Cycles",
        "Remove lines with less P1 columns",
        "Split columns",
        "Split rows",
        "Append tables, rows",
        "Append tables, columns",
        "Append tables, columns (simple file append)",
        "Remove replicated lines",
        "Combine: File1 AND Other",
        "Combine: File1 AND NOT Other",
        "Combine: File1 XOR Other",
    };
    return kList;
}

std::string Splice_PartName(const std::string& FN, int N) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "_%04d", N);
    return FN + buf;
}

// ---------------------------------------------------------------- per file

void Splice_SkipRows(std::vector<std::string>& Lines, int HeaderLines, int R1) {
    const int h = std::max(HeaderLines, 0);
    if (R1 < h + 2 || h >= isize(Lines)) return;
    const int last = std::min(R1 - 1, isize(Lines));  // lines h + 1 .. R1 - 1 go
    Lines.erase(Lines.begin() + h, Lines.begin() + last);
}

// Header lines count towards P1, and a P1 of 0 or less empties the table. The size test keeps
// resize from padding a shorter table with empty lines.
void Splice_PassRows(std::vector<std::string>& Lines, int P1) {
    if (isize(Lines) > P1) Lines.resize(ix(std::max(P1, 0)));
}

// Moves the kept lines to the front in their order and cuts off the rest. Header lines are tested
// like all others. A stop leaves Lines half moved, so the caller must drop it, as Splice_Run does
// by leaving before the write.
tStatus Splice_RemoveShortLines(std::vector<std::string>& Lines, int P1, tEngineHost& Host) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
        if (CountFields(Lines[i], '\t') < P1) continue;
        if (kept != i) Lines[kept] = std::move(Lines[i]);
        ++kept;
    }
    Lines.resize(kept);
    return tStatus::Done();
}

tStatus Splice_RemovePattern(std::vector<std::string>& Lines, int HeaderLines, int P1, int P2, int P3,
                             tEngineHost& Host) {
    // A P3 of 0 stands for 100,000 cycles; a negative P3 runs none, so every line stays.
    const int cycles = P3 == 0 ? 100000 : P3;
    const int pass = std::max(P1, 0), drop = std::max(P2, 0);
    std::vector<std::string> kept;
    const int n = isize(Lines);
    int i = std::clamp(HeaderLines, 0, n);
    for (int l = 0; l < i; ++l) kept.push_back(std::move(Lines[ix(l)]));
    for (int c = 0; c < cycles && i < n && (pass > 0 || drop > 0); ++c) {
        if (!Host.GoOn(static_cast<std::uint64_t>(pass) + 1)) return tStatus(tStatusCode::Aborted);
        for (int k = 0; k < pass && i < n; ++k, ++i) kept.push_back(std::move(Lines[ix(i)]));
        i = std::min(n, i + drop);
    }
    for (; i < n; ++i) kept.push_back(std::move(Lines[ix(i)]));
    Lines = std::move(kept);
    return tStatus::Done();
}

tStatus Splice_SplitColumns(const std::vector<std::string>& Lines, const std::string& FN, int R1, int R2, int P1,
                            tEngineHost& Host) {
    if (P1 <= 0) return BadParameter("Split columns needs P1 (columns per part) of 1 or more");
    // The table is as wide as its widest line: a table written with row
    // names has a heading one field shorter than its rows, and its last
    // column would otherwise be in no part.
    const int first = Lines.empty() ? 0 : CountFields(Lines[0], '\t');
    int count = first, wider = 0;
    for (const std::string& line : Lines) {
        if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
        const int n = CountFields(line, '\t');
        if (n > first) ++wider;
        count = std::max(count, n);
    }
    if (wider > 0)
        Host.LogLine("Split columns: " + FN + ": " + std::to_string(wider) + " line" + (wider == 1 ? " is" : "s are") +
                     " wider than line 1 (" + std::to_string(first) + " fields); the parts take all " +
                     std::to_string(count) + " columns");
    std::vector<std::string_view> fields;
    std::vector<std::string> part;
    tParts parts;
    // Each part repeats column R1 and takes the next P1 columns from R2 on. With R1 = 1, R2 = 2,
    // P1 = 3 and 8 columns, the parts hold column 1 with 2-4, with 5-7 and with 8, the last filled
    // up with two empty cells. An R2 beyond the table's width makes no part.
    for (int n = 1; R2 + (n - 1) * P1 <= count; ++n) {
        part.clear();
        for (const std::string& line : Lines) {
            if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
            fields.clear();
            SplitFieldViews(line, fields);
            std::string out(FieldOr(fields, R1));
            for (int c = R2 + (n - 1) * P1; c <= R2 + n * P1 - 1; ++c) {
                out += '\t';
                out += FieldOr(fields, c);
            }
            part.push_back(std::move(out));
        }
        if (tStatus s = parts.Add(Splice_PartName(FN, n), part, Host); !s) return s;
    }
    return parts.Commit();
}

tStatus Splice_SplitRows(const std::vector<std::string>& Lines, const std::string& FN, int R1, int R2, int P1,
                         tEngineHost& Host) {
    if (P1 <= 0) return BadParameter("Split rows needs P1 (lines per part) of 1 or more");
    const int n = isize(Lines);
    const int fixed = std::clamp(R1, 0, n);
    std::vector<std::string> part;
    int next = std::max(R2, 1);  // 1-based: the next data line not yet in a part
    tParts parts;
    for (int k = 1; next <= n; ++k) {
        part.assign(Lines.begin(), Lines.begin() + fixed);
        for (int j = 0; j < P1 && next <= n; ++j, ++next) {
            if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
            part.push_back(Lines[ix(next - 1)]);
        }
        if (tStatus s = parts.Add(Splice_PartName(FN, k), part, Host); !s) return s;
    }
    return parts.Commit();
}

tStatus Splice_RemoveReplicated(const std::vector<std::string>& Lines, const std::string& FN, int HeaderLines,
                                tEngineHost& Host) {
    const int h = std::clamp(HeaderLines, 0, isize(Lines));
    // Sorted without regard to case, and lines that differ in case only count
    // as one: the first of them is kept.
    auto less = [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; };
    std::set<std::string, decltype(less)> unique(less);
    for (int i = h; i < isize(Lines); ++i) {
        if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
        unique.insert(Lines[ix(i)]);
    }
    std::vector<std::string> out(Lines.begin(), Lines.begin() + h);
    out.insert(out.end(), unique.begin(), unique.end());
    // This operation writes its own file whatever Ops.Replace says, and leaves Lines as it was, so
    // a later operation in the list works on the unreduced table.
    const std::string name = FN + "_sliced";
    if (tStatus s = WriteTextLines(name, out, &Host); !s) return s;
    Host.LogLine("\t" + FN + "\tLines analysed:\t" + std::to_string(Lines.size()) + "\tLines filtered:\t" +
                 std::to_string(out.size()));
    return tStatus::Done();
}

// Operations run in list order on the same Lines, so a split after a row removal sees the reduced
// table. Int1 must already hold the codes that Splice_Run sets. The four row operations change
// Lines in memory only; the splits and the replicate removal write files of their own.
tStatus Splice_SingleFile(std::vector<std::string>& Lines, const std::string& FN, const tFilter& Ops,
                          int HeaderLines, tEngineHost& Host) {
    for (int i = 1; i <= std::min(Ops.FilterNumber, tFilter::MaxLines); ++i) {
        const tFilterLine& op = at(Ops.Line, i);
        tStatus s;
        switch (op.Int1) {
            case SpliceSkipRows: Splice_SkipRows(Lines, HeaderLines, R(op, 1)); break;
            case SplicePassRows: Splice_PassRows(Lines, P(op, 1)); break;
            case SpliceShortLines: s = Splice_RemoveShortLines(Lines, P(op, 1), Host); break;
            case SplicePattern: s = Splice_RemovePattern(Lines, HeaderLines, P(op, 1), P(op, 2), P(op, 3), Host); break;
            case SpliceSplitColumns: s = Splice_SplitColumns(Lines, FN, R(op, 1), R(op, 2), P(op, 1), Host); break;
            case SpliceReplicated: s = Splice_RemoveReplicated(Lines, FN, HeaderLines, Host); break;
            case SpliceSplitRows: s = Splice_SplitRows(Lines, FN, R(op, 1), R(op, 2), P(op, 1), Host); break;
            default: break;  // the runs over several files are line 1's alone
        }
        if (!s) return s;
    }
    return tStatus::Done();
}

// ---------------------------------------------------------------- appending

tStatus Splice_AppendRows(const std::vector<std::string>& Files, const tFilterLine& Op, bool Replace,
                          int HeaderLines, tEngineHost& Host) {
    const int p1 = P(Op, 1);
    if (p1 < 0) return BadParameter("Append tables needs P1 (files per group) of 0 or more");
    const int h = std::max(HeaderLines, 0);
    std::vector<std::string> out, lines;
    // A P1 of 0 puts all files into one group. A single file forms no group, so nothing is written
    // for it.
    for (const auto& [first, last] : FileGroups(isize(Files), p1 == 0 ? isize(Files) : p1, false)) {
        if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
        // The whole result is gathered before anything is written, so that a
        // file that cannot be read leaves every source as it was.
        TSourceGuard read(Files[ix(first)], &Host);
        // The first file goes in whole, with its header lines; later files add only what follows
        // theirs.
        if (tStatus s = ReadTextLines(Files[ix(first)], out, Host); !s) return s;
        const std::string name = Replace ? Files[ix(first)] : Files[ix(first)] + "_app";
        Host.LogLine(name);
        for (int f = first + 1; f < last; ++f) {
            read.Note(Files[ix(f)], &Host);
            if (tStatus s = ReadTextLines(Files[ix(f)], lines, Host); !s) return s;
            for (int l = h; l < isize(lines); ++l) {
                if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
                out.push_back(std::move(lines[ix(l)]));
            }
        }
        if (tStatus s = WriteTextLines(name, out, Host, read); !s) return s;
    }
    return tStatus::Done();
}

tStatus Splice_AppendColumns(const std::vector<std::string>& Files, const tFilterLine& Op, bool Replace,
                             tEngineHost& Host) {
    // P2 is the number of leading columns left out of every file after a group's first, for
    // instance a repeated key column; a negative P2 counts as 0.
    const int p1 = P(Op, 1), p2 = std::max(P(Op, 2), 0);
    if (p1 < 0) return BadParameter("Append tables needs P1 (files per group) of 0 or more");
    std::vector<std::string> base, lines;
    std::vector<std::string_view> fields;
    for (const auto& [first, last] : FileGroups(isize(Files), p1 == 0 ? isize(Files) : p1, false)) {
        const std::string& baseName = Files[ix(first)];
        TSourceGuard read(baseName, &Host);
        if (tStatus s = ReadTextLines(baseName, base, Host); !s) return s;
        Host.LogLine(baseName + " (" + std::to_string(base.size()) + " lines)");
        std::string title;
        const int baseCols = base.empty() ? 0 : CountFields(base[0], '\t');
        // The title row names the source file over each column. A first file of 3 columns and a
        // second of 4 with P2 = 1 give 3 + 3 title cells.
        for (int c = 0; c < baseCols; ++c) title += FileNameOnly(baseName) + "\t";
        for (int f = first + 1; f < last; ++f) {
            const std::string& file = Files[ix(f)];
            Host.SetStatusText("Loading data file \"" + file + "\" ...");
            read.Note(file, &Host);
            if (tStatus s = ReadTextLines(file, lines, Host); !s) return s;
            const int cols = lines.empty() ? 0 : CountFields(lines[0], '\t');
            for (int c = p2 + 1; c <= cols; ++c) title += FileNameOnly(file) + "\t";
            Host.LogLine("adding " + file + " (" + std::to_string(lines.size()) + " lines)");
            // The group's first file fixes the row count; lines of a longer file beyond it are not
            // taken.
            for (int n = 0; n < isize(base); ++n) {
                if (n % 10000 == 0 && n > 0) {
                    char pct[32];
                    std::snprintf(pct, sizeof pct, "%.2f", 100.0 * n / static_cast<double>(base.size()));
                    Host.SetStatusText("Appending data from file \"" + file + "\", " + pct + "% ...");
                }
                if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
                fields.clear();
                // A shorter file gives its missing lines empty cells; it is never read past its end.
                if (n < isize(lines)) SplitFieldViews(lines[ix(n)], fields);
                std::string& row = base[ix(n)];
                for (int c = p2 + 1; c <= cols; ++c) {
                    row += '\t';
                    row += FieldOr(fields, c);
                }
            }
        }
        if (!title.empty()) title.pop_back();
        base.insert(base.begin(), std::move(title));
        // The result is named after the group's last file, unlike Splice_AppendRows, which uses
        // the first; with Replace it is the last file that is overwritten.
        const std::string& lastFile = Files[ix(last - 1)];
        const std::string name = Replace ? lastFile : lastFile + "_app";
        Host.SetStatusText("Writing data file \"" + name + "\" ...");
        tStatus s = WriteTextLines(name, base, &Host, false, &read);
        Host.SetStatusText("");
        if (!s) return s;
    }
    return tStatus::Done();
}

// ---------------------------------------------------------------- combining

tStatus Splice_Combine(const std::vector<std::string>& Files, const tFilterLine& Op, int Mode, bool Replace,
                       int HeaderLines, tEngineHost& Host, tSpliceResult* Result) {
    const auto started = std::chrono::steady_clock::now();
    int r1 = R(Op, 1), r2 = R(Op, 2), p1 = P(Op, 1);
    if (r1 == 0) r1 = 1;
    if (r2 == 0) r2 = 1;
    if (p1 == 0) p1 = 2;
    if (r1 < 1 || r2 < 1) return BadParameter("Combine needs key columns R1 and R2 of 1 or more");
    // Groups overlap by one file, so with fewer than two files a group would start where the one
    // before did.
    if (p1 < 2) return BadParameter("Combine needs P1 (files per group) of 2 or more");
    const int h = std::max(HeaderLines, 0);
    Host.LogLine("Combining files");
    if (Mode == SpliceAnd) Host.LogLine("   Mode= AND");
    if (Mode == SpliceAndNot) Host.LogLine("   Mode= AND NOT");
    if (Mode == SpliceXor) Host.LogLine("   Mode= XOR");

    std::vector<std::string> f, o;
    std::vector<std::string_view> fields;
    // Returns false and leaves Key alone when the line has no column Col. Keys are later compared
    // exactly, case included. The buffer fields is shared and overwritten by each call, which is
    // why the key is copied out.
    auto keyOf = [&fields](const std::string& Line, int Col, std::string& Key) {
        fields.clear();
        SplitFieldViews(Line, fields);
        if (isize(fields) < Col) return false;
        Key.assign(fields[ix(Col - 1)]);
        return true;
    };
    // With Replace a group overwrites only its first file, and the next group starts at a later
    // one, so it still reads its sources unchanged.
    const auto groups = FileGroups(isize(Files), p1, true);
    Host.SetProgressMax(3, isize(Files));
    std::string key;
    for (const auto& [first, last] : groups) {
        Host.SetProgress(3, first + 1);
        TSourceGuard read(Files[ix(first)], &Host);
        if (tStatus s = ReadTextLines(Files[ix(first)], f, Host); !s) return s;
        Host.LogLine("   Data file=" + Files[ix(first)]);
        const std::string resultName = Replace ? Files[ix(first)] : Files[ix(first)] + "_comb";
        // Declared outside the file loop because the XOR step after it still needs the marks, as
        // it does the lines in o.
        std::vector<bool> oRemoved;
        for (int g = first + 1; g < last; ++g) {
            Host.SetProgress(1, g - first);
            read.Note(Files[ix(g)], &Host);
            if (tStatus s = ReadTextLines(Files[ix(g)], o, Host); !s) return s;
            Host.LogLine("   Data file=" + Files[ix(g)]);
            oRemoved.assign(o.size(), false);
            // Maps a key to the lines of o that hold it, so that each line of f needs one lookup
            // in place of a pass through o. Lines too short for column R2 are not entered.
            std::unordered_map<std::string, std::vector<int>> index;
            for (int l = h; l < isize(o); ++l) {
                if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
                if (keyOf(o[ix(l)], r2, key)) index[key].push_back(l);
            }
            std::vector<bool> fRemoved(f.size(), false);
            Host.SetProgressMax(2, isize(f));
            for (int l = isize(f) - 1; l >= h; --l) {
                if (l % 10 == 0) Host.SetProgress(2, isize(f) - l);
                if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
                // A line without column R1 is not compared and stays in the result, whatever the
                // mode.
                if (!keyOf(f[ix(l)], r1, key)) continue;
                bool match = false;
                auto it = index.find(key);
                if (it != index.end())
                    for (int ol : it->second)
                        if (!oRemoved[ix(ol)]) {
                            match = true;
                            // Marks each matching line of o as used up, so that it is not appended
                            // later; a further line of f with the same key then finds no partner
                            // and stays.
                            if (Mode == SpliceXor) oRemoved[ix(ol)] = true;
                        }
                // If f holds the keys a, b, c and o holds b, d, then AND leaves b, AND NOT leaves
                // a and c, and XOR leaves a and c, with d to follow below.
                if ((Mode == SpliceAnd && !match) || ((Mode == SpliceAndNot || Mode == SpliceXor) && match))
                    fRemoved[ix(l)] = true;
            }
            std::vector<std::string> kept;
            for (int l = 0; l < isize(f); ++l) {
                if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
                if (!fRemoved[ix(l)]) kept.push_back(std::move(f[ix(l)]));
            }
            // The result so far meets the next file of the group, so AND keeps keys found in all
            // its files and AND NOT those found in none of the others.
            f = std::move(kept);
        }
        Host.LogLine("   Result file=" + resultName);
        std::set<std::string> keys;
        for (int l = h; l < isize(f); ++l) {
            if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
            if (keyOf(f[ix(l)], r1, key)) keys.insert(key);
        }
        if (Mode == SpliceXor && last - first >= 2) {
            for (int l = h; l < isize(o); ++l) {
                if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
                if (oRemoved[ix(l)]) continue;
                if (keyOf(o[ix(l)], r2, key)) keys.insert(key);
                // Unmatched lines of o follow as they are, one without a key too, though it adds
                // nothing to keys.
                f.push_back(o[ix(l)]);
            }
        }
        Host.LogLine("   Filtered genes: (~" + std::to_string(keys.size()) + ")");
        for (const std::string& k : keys) {
            if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
            Host.LogLine(k);
        }
        if (tStatus s = WriteTextLines(resultName, f, Host, read); !s) return s;
        // The keys are handed on only with the file written.
        if (Result) {
            // Each group replaces the keys of the one before, so with several groups Result ends
            // with those of the last one written.
            Result->Keys.assign(keys.begin(), keys.end());
            Result->HasKeys = true;
        }
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char buf[48];
    std::snprintf(buf, sizeof buf, "Elapsed time=%.3fs", secs);
    Host.LogLine(buf);
    for (int b = 1; b <= 3; ++b) Host.SetProgress(b, 0);
    return tStatus::Done();
}

// ---------------------------------------------------------------- the run

tStatus Splice_Run(const std::vector<std::string>& Files, tFilter& Ops, int HeaderLines, tEngineHost& Host,
                   tSpliceResult* Result) {
    if (Files.empty()) return tStatus(tStatusCode::BadInput, "No files selected");
    Host.LogLine("Splicing files");
    Host.LogLine("==============");
    const int count = std::clamp(Ops.FilterNumber, 0, tFilter::MaxLines);
    // The codes go into the caller's Ops and must be there before Splice_SingleFile runs, which
    // chooses by Int1.
    for (int i = 1; i <= count; ++i) at(Ops.Line, i).Int1 = Splice_OperationCode(at(Ops.Line, i).Operator);
    Host.SetProgress(1, 0);
    Host.SetProgress(3, 0);
    Host.SetProgressMax(3, isize(Files));
    // Without any line, or with a text that is not recognised, no branch below applies and the run
    // ends without writing a file.
    const int code = count >= 1 ? Ops.Line[1].Int1 : SpliceNothing;
    tStatus status;
    if (PerFileCode(code)) {
        std::vector<std::string> lines;
        for (int i = 0; i < isize(Files) && status; ++i) {
            const std::string& file = Files[ix(i)];
            Host.SetProgress(3, i + 1);
            if (!Host.GoOn()) {
                status = tStatus(tStatusCode::Aborted);
                break;
            }
            const TSourceGuard read(file, &Host);
            if (status = ReadTextLines(file, lines, Host); !status) break;
            Host.LogLine(file);
            if (status = Splice_SingleFile(lines, file, Ops, HeaderLines, Host); !status) break;
            // These four leave their result in lines, which is written here; the other per-file
            // operations have already written their own files.
            if (code == SpliceSkipRows || code == SplicePassRows || code == SpliceShortLines || code == SplicePattern)
                status = WriteTextLines(Ops.Replace ? file : file + "_slc", lines, Host, read);
        }
    } else if (code == SpliceAppendRows) {
        status = Splice_AppendRows(Files, Ops.Line[1], Ops.Replace, HeaderLines, Host);
    } else if (code == SpliceAppendColumns) {
        status = Splice_AppendColumns(Files, Ops.Line[1], Ops.Replace, Host);
    } else if (code >= SpliceAnd && code <= SpliceXor) {
        // The range test takes every code from SpliceAnd to SpliceXor, so a new code numbered in
        // between would land here.
        status = Splice_Combine(Files, Ops.Line[1], code, Ops.Replace, HeaderLines, Host, Result);
    }
    for (int b = 1; b <= 3; ++b) Host.SetProgress(b, 0);
    // A stop ends the run where it came: the files finished before stay
    // written, the one under way is not.
    if (status == tStatusCode::Aborted)
        status.Text = "Splice files stopped; the result under way was not written.";
    return status;
}

}  // namespace lw
