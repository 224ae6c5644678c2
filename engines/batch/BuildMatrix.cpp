#include "engines/batch/BuildMatrix.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "engines/batch/BatchFiles.h"
#include "numeric/CellValue.h"
#include "table/FieldSplit.h"
#include "table/TableText.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

std::string_view FieldOr(const std::vector<std::string_view>& Fields, int Column) {
    return Column >= 1 && Column <= isize(Fields) ? Fields[ix(Column - 1)] : std::string_view();
}

// The key part of a data row L of the matrix (table of the layouts).
std::string KeyPart(const tDict& Dict, int K, bool Stanford, const std::vector<std::string_view>& Fields, int L) {
    if (Stanford) {
        std::string id(FieldOr(Fields, Dict.Assign[1]));
        return id + "\t" + id + "\t1\t" + std::to_string(L - 1);
    }
    // Every key column keeps its field, empty or not, so that the rows line
    // up with the K key titles.
    std::string part;
    for (int e = 1; e <= K; ++e) {
        if (e > 1) part += '\t';
        part += FieldOr(Fields, at(Dict.Assign, e));
    }
    return part;
}

}  // namespace

std::string Matrix_DefaultOutput(const std::string& FirstFile) {
    std::string dir, name, ext;
    SplitFileName(FirstFile, dir, name, ext);
    return dir + name + "_ExpMat.txt";
}

tStatus Matrix_Build(const std::vector<std::string>& Files, const tDict& Dict, const tMatrixSetup& Setup,
                     tEngineHost& Host, tMatrixResult* Result) {
    if (Files.empty()) return tStatus(tStatusCode::BadInput, "No files selected");
    const int K = std::clamp(Setup.KeyColumns, 1, tDict::MaxColumns);
    const bool stanford = Setup.Format == MatrixFormatStanford;
    // The data entries' source columns, in entry order; each gives one cell.
    std::vector<int> sources;
    for (int e = K + 1; e <= tDict::MaxColumns; ++e)
        if (at(Dict.Assign, e) >= 1) sources.push_back(at(Dict.Assign, e));
    int keyCol = 0;
    for (int e = 1; e <= K && keyCol == 0; ++e)
        if (at(Dict.Assign, e) > 0) keyCol = at(Dict.Assign, e);
    const int cellsPerFile = isize(sources);

    Host.LogLine("");
    Host.LogLine("Build Matrix");
    Host.LogLine("----------------");
    Host.SetProgress(1, 0);
    Host.SetProgress(3, 0);
    Host.SetProgressMax(3, isize(Files));

    std::vector<std::string> rows;  // [0] title, [L] line L of the files
    std::vector<std::string> keys;  // [L] the first file's key of line L
    std::vector<std::string> lines;
    std::vector<std::string_view> fields;
    TSourceGuard read;  // every file built from, as it was read
    int eh = 0;      // 0 not yet asked, 1 ignore further errors, 2 keep asking
    int ref = 0;     // reference line count
    int diffs = 0;   // differing keys over the build
    int lineCount = 0;
    int cellsBefore = 0;  // cells of the files added so far, per row
    // Every poll of the build asks the abort question on Esc: Yes keeps the
    // matrix of the files read whole before (the file under way is taken out
    // again); a close or a signal stops it with nothing written.
    const std::string question = "Do you really want to abort operation ?";
    int built = 0;  // the files added whole
    const int n = isize(Files);
    std::vector<std::size_t> widths;  // each row's length before the file under way
    auto stopped = [&] {
        if (!Host.StopConfirmed()) return tStatus(tStatusCode::Aborted, "Build Matrix stopped; nothing was written.");
        // The file under way leaves the matrix as the files before made it.
        rows.resize(std::min(rows.size(), widths.size()));
        for (std::size_t r = 0; r < rows.size(); ++r) rows[r].resize(widths[r]);
        return tStatus::Done();
    };
    bool stop = false;
    for (int i = 0; i < n && !stop; ++i) {
        const std::string& file = Files[ix(i)];
        Host.LogLine("     " + std::to_string(i + 1) + " - " + file);
        Host.SetProgress(3, i + 1);
        Host.SetStatusText("File " + std::to_string(i + 1) + " from " + std::to_string(n) + " : " + FileNameOnly(file));
        widths.resize(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) widths[r] = rows[r].size();
        read.Note(file, &Host);
        if (tStatus s = ReadTextLines(file, lines, Host, question); !s) {
            if (s != tStatusCode::Aborted) return s;
            if (tStatus k = stopped(); !k) return k;
            break;
        }
        const int c = isize(lines);
        const std::string name = FileBaseName(file);

        // Line 1: the titles and the header texts.
        fields.clear();
        if (c > 0) SplitFieldViews(lines[0], fields);
        if (i == 0) {
            rows.resize(2);
            if (stanford) {
                rows[0] = "UNIQID\tNAME\tGWEIGHT\tGORDER";
                rows[1] = "EWEIGHT\t\t\t";
            } else {
                rows[0] = "ReporterID";
                for (int k = 2; k <= K; ++k) rows[0] += "\tRepID" + std::to_string(k);
                rows[1] = KeyPart(Dict, K, false, fields, 1);
            }
        }
        for (int s : sources) {
            rows[0] += '\t';
            rows[0] += name;
            rows[1] += '\t';
            rows[1] += stanford ? std::string_view("1") : TrimLeft(FieldOr(fields, s), " ");
        }

        Host.SetProgressMax(1, isize(rows) / 100);
        Host.SetProgress(1, 0);
        for (int L = 2; L <= c && !stop; ++L) {
            if (L % 200 == 0) {
                Host.SetProgress(1, L / 100);
                if (!Host.GoOn(question, 200)) {
                    if (tStatus k = stopped(); !k) return k;
                    stop = true;
                    break;
                }
            }
            fields.clear();
            SplitFieldViews(lines[ix(L - 1)], fields);
            const std::string_view key = FieldOr(fields, keyCol);
            if (L >= isize(rows)) {
                // A row the files before did not reach: empty key fields and
                // empty cells for those files, so that this file's cells stay
                // under its titles.
                std::vector<std::string_view> none;
                rows.resize(ix(L + 1));
                rows[ix(L)] = KeyPart(Dict, K, stanford, none, L) + std::string(ix(cellsBefore), '\t');
            }
            if (isize(keys) <= L) keys.resize(ix(L + 1));
            std::string& row = rows[ix(L)];
            if (i == 0) {
                keys[ix(L)] = std::string(key);
                row = KeyPart(Dict, K, stanford, fields, L);
            } else if (key != keys[ix(L)] && L >= Setup.HeaderLines) {
                ++diffs;
                Host.LogLine("     Line " + std::to_string(L) + ": " + keys[ix(L)] + " <=> " + std::string(key));
            }
            ++lineCount;
            for (int s : sources) {
                row += '\t';
                row += Trim(FieldOr(fields, s), kBlankAndControls);
            }
        }
        if (stop) break;
        // A short file: its missing rows get one empty cell per data column.
        for (int L = std::max(c + 1, 2); L < isize(rows); ++L) rows[ix(L)].append(ix(cellsPerFile), '\t');
        cellsBefore += cellsPerFile;
        built = i + 1;

        if (diffs > 0 && eh != 1) {
            Host.Box(std::to_string(diffs) + " differrent keys found !!\nSee log window for details.",
                     "Ledgerwick - Build Matrix", MB_OK | MB_ICONINFORMATION);
            if (Host.Box("Ignore all further erros ?", "Ledgerwick", MB_YESNO | MB_ICONQUESTION) == IDYES) eh = 1;
        }

        if (ref <= 0) {
            ref = c;
        } else if (c != ref && eh != 1) {
            ref = -1;
            if (Host.Box("Source files have different line numbers !!\n\nContinue anyway ?", "Ledgerwick",
                         MB_YESNO | MB_ICONWARNING) != IDYES) {
                stop = true;
            } else if (eh == 0) {
                eh = Host.Box("Ignore all further errors ?", "Ledgerwick", MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 2;
            }
        }
        lines.clear();
        if (!stop && !Host.GoOn(question)) {
            if (!Host.StopConfirmed()) return tStatus(tStatusCode::Aborted, "Build Matrix stopped; nothing was written.");
            stop = true;
        }
    }
    // The answers to the questions above are the stopping ones, unasked,
    // once a close or a signal came: then nothing is written.
    if (!Host.GoOn(question) && !Host.StopConfirmed())
        return tStatus(tStatusCode::Aborted, "Build Matrix stopped; nothing was written.");
    const bool confirmed = Host.StopConfirmed();
    if (confirmed && built == 0) return tStatus(tStatusCode::Aborted, "Build Matrix stopped; nothing was written.");

    const std::string out = Setup.TargetFile.empty() ? Matrix_DefaultOutput(Files.front()) : Setup.TargetFile;
    if (Result) {
        Result->OutputFile = out;
        Result->Lines = lineCount;
        Result->Rows = isize(rows);
    }
    Host.SetStatusText("Writing data to \"" + out + "\" ...");
    Host.SetProgressMax(3, isize(rows) / 1000 + 1);
    // The matrix the user chose to keep on the stop is written without
    // further polls; otherwise the writing asks as the build did.
    tStatus written = WriteTextLines(out, rows, confirmed ? nullptr : &Host, false, &read, question);
    if (written == tStatusCode::Aborted) written.Text = "Build Matrix stopped; nothing was written.";
    Host.SetStatusText("");
    Host.SetProgress(1, 0);
    Host.SetProgress(2, 0);
    Host.SetProgress(3, 0);
    if (written && confirmed && built < n)
        return {tStatusCode::Aborted, "Build Matrix stopped by the user: \"" + out + "\" holds the first " +
                                          std::to_string(built) + " of " + std::to_string(n) + " files only."};
    return written;
}

tStatus Matrix_Transpose(const std::vector<std::string>& Files, tEngineHost& Host) {
    std::vector<std::string> lines;
    std::vector<std::vector<std::string_view>> cells;
    const tStatus stopped(tStatusCode::Aborted, "Transpose matrix stopped; the result under way was not written.");
    for (const std::string& file : Files) {
        if (!Host.GoOn()) return stopped;
        const TSourceGuard read(file, &Host);
        if (tStatus s = ReadTextLines(file, lines, Host); !s) return s == tStatusCode::Aborted ? stopped : s;
        cells.assign(lines.size(), {});
        std::size_t cols = 0;
        for (std::size_t r = 0; r < lines.size(); ++r) {
            if (!Host.GoOn()) return stopped;
            SplitFieldViews(lines[r], cells[r]);
            cols = std::max(cols, cells[r].size());
        }
        std::vector<std::string> out(cols);
        for (std::size_t c = 0; c < cols; ++c) {
            if (!Host.GoOn(cells.size() + 1)) return stopped;
            for (const auto& row : cells) {
                if (c < row.size()) out[c] += row[c];
                out[c] += '\t';
            }
        }
        if (tStatus s = WriteTextLines(file + "_tpm", out, Host, read); !s) return s == tStatusCode::Aborted ? stopped : s;
    }
    return tStatus::Done();
}

tStatus Matrix_Subtract(const std::vector<std::string>& Files, int FirstCol, int HeaderLines, tEngineHost& Host) {
    if (Files.size() < 2) return tStatus(tStatusCode::BadInput, "Subtract matrices needs two selected files");
    if (FirstCol < 1)
        return tStatus(tStatusCode::BadInput, "Subtract matrices: click the first column to subtract in the source preview");
    const tStatus stopped(tStatusCode::Aborted, "Subtract matrices stopped; nothing was written.");
    std::vector<std::string> a, b;
    TSourceGuard read(Files[0], &Host);
    if (tStatus s = ReadTextLines(Files[0], a, Host); !s) return s == tStatusCode::Aborted ? stopped : s;
    read.Note(Files[1], &Host);
    if (tStatus s = ReadTextLines(Files[1], b, Host); !s) return s == tStatusCode::Aborted ? stopped : s;
    const std::size_t n = std::min(a.size(), b.size());
    std::vector<std::string_view> fa, fb;
    for (std::size_t l = ix(std::max(HeaderLines, 0)); l < n; ++l) {
        if (!Host.GoOn()) return stopped;
        fa.clear();
        fb.clear();
        SplitFieldViews(a[l], fa);
        SplitFieldViews(b[l], fb);
        const int m = std::min(isize(fa), isize(fb));
        std::string line;
        for (int p = 1; p <= isize(fa); ++p) {
            if (p > 1) line += '\t';
            float x = 0, y = 0;
            // Two numbers give their difference in single precision; a number
            // minus a missing cell is missing (NA); any other cell of the
            // first table is kept as it is.
            const bool inRange = p >= FirstCol && p <= m;
            const bool hasX = inRange && ReadCellValueFloat(fa[ix(p - 1)], x);
            if (hasX && ReadCellValueFloat(fb[ix(p - 1)], y)) {
                AppendCellFixed(line, static_cast<double>(x - y), 0, 3);
            } else if (hasX) {
                line += "NA";
            } else {
                line += fa[ix(p - 1)];
            }
        }
        a[l] = std::move(line);
    }
    const tStatus s = WriteTextLines(Files[0] + "_msub", a, Host, read);
    return s == tStatusCode::Aborted ? stopped : s;
}

}  // namespace lw
