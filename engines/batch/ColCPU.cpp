/*
 * Applies whole-column statistics to tab-separated tables, one file after another. ColCPU_Run
 * turns the operator texts into codes, and the code of the first operator line decides the kind of
 * run: a report over the selection, a collection of columns for the correlator, or a rewrite of
 * each table. In a rewrite the table is read into Variable, ColCPU_Single_File lets the operator
 * lines change it in memory one after another, and the result is written before the next file is
 * read. Variable and sData belong to the caller and are reused from file to file. Columns and
 * lines count from 1 in settings and messages, split fields from 0.
 */
#include "engines/batch/ColCPU.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engines/batch/BatchFiles.h"
#include "engines/batch/Normalise.h"
#include "numeric/CellValue.h"
#include "table/ColumnPattern.h"
#include "table/FieldSplit.h"
#include "table/NumberRead.h"
#include "table/SourceGuard.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

std::string Printf(const char* Format, double V) { return FormatCell(Format, V); }

// A cell of a column statistic: a number within the single precision the
// statistics use ("," read as the point); NA, NaN, Inf, text, the empty cell
// and a value beyond that range are missing, left out and left as they are.
bool ColumnValue(const std::string& Cell, double& Value) {
    // Value is set only on success, so a caller has to test the result before using it.
    float v = 0;
    if (!ReadCellValueFloat(Cell, v, true)) return false;
    Value = v;
    return true;
}

// Puts one TAB between neighbouring fields and none after the last, so an empty field keeps its
// place and the columns behind it do not shift.
std::string Join(const std::vector<std::string>& F) {
    std::string out;
    for (std::size_t i = 0; i < F.size(); ++i) {
        if (i > 0) out += '\t';
        out += F[i];
    }
    return out;
}

}  // namespace

int ColCPU_SortedPosition(int N, double Percent) {
    if (N <= 0) return 0;
    // Percent in millionths, so that a percentage written with up to six
    // decimals is taken exactly; N x Percent / 100 is then a ratio of whole
    // numbers and its halves are true halves.
    const double p = std::clamp(Percent, -1.0e6, 1.0e6);
    const long long scaled = std::llround(p * 1.0e6);
    if (scaled <= 0) return 0;
    // With N=7 and Percent=50, scaled is 50,000,000 and num 350,000,000, so k is 3 with a
    // remainder of 50,000,000. Twice the remainder equals den, a true half, and as 3 is odd k
    // becomes 4. With N=5 the quotient is 2, already even, and the half is dropped.
    const long long num = static_cast<long long>(N) * scaled, den = 100LL * 1000000LL;
    long long k = num / den;
    const long long twice = 2 * (num % den);
    if (twice > den || (twice == den && k % 2 != 0)) ++k;
    // A Percent above 100 gives a position beyond N, so the result is not yet a valid index;
    // ProcessColumn limits it to its own range.
    return static_cast<int>(std::min<long long>(k, 2147483647LL));
}

namespace {

// The columns an operator line chooses through its Col1: a pattern's columns
// or the single column (1-based), in order.
std::vector<int> ChosenColumns(const std::string& Col1) {
    // The result is empty when Col1 is neither an active pattern nor a whole number of at least 1;
    // the operator line then changes nothing. A pattern is scanned from column 1 upwards, which
    // gives the ascending order ColumnRanges relies on.
    std::vector<int> cols;
    tColumnSelection sel{};
    bool active = false;
    ParseColumnPattern(Col1, sel, active);
    if (active) {
        for (int p = 1; p <= ColumnSelectionSize; ++p)
            if (sel[ix(p)] != 0) cols.push_back(p);
    } else {
        const int c = WholeNumberOrZero(Col1);
        if (c >= 1) cols.push_back(c);
    }
    return cols;
}

// One column of one operator line (codes 1 to 5). Numeric false when the
// column holds no numeric value (it is then unchanged; the caller says so
// once for all such columns of the line). Aborted when Host.GoOn says stop
// (the column then partly rewritten; the caller writes nothing).
tStatus ProcessColumn(int Code, const tFilterLine& Line, int c1, TStringList& L1, tColCPUFileState& State,
                      tEngineHost& Host, bool& Numeric) {
    // Works in two passes over the data lines: the first gathers the column's numbers into sData
    // and the second rewrites the cells. The statistic has to be complete before the first cell
    // changes, since each cell is divided or shifted by a value drawn from the whole column.
    Numeric = true;
    std::vector<std::string>& lines = L1.Lines();
    const int count = isize(lines);
    const int H = std::max(State.HeaderLines, 0);
    tmySingleArray& sData = *State.sData;
    std::vector<std::string> f;
    int n = 0;
    for (int q = H + 1; q <= count; ++q) {
        if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
        SplitLineAt(lines[ix(q - 1)], f, "\t");
        // Lines counts each data line that has this column, whether or not the cell is a number; a
        // line too short for the column is not counted.
        if (c1 < isize(f)) {
            ++State.Lines;
            double v = 0;
            if (ColumnValue(f[ix(c1)], v)) {
                ++n;
                // sData is filled from index 1, so a sorted position can be used directly as an
                // index. Entries beyond n may be left over from an earlier column and must not be
                // read.
                sData[ix(n)] = {static_cast<float>(v), static_cast<float>(n)};
            }
        }
        if (q % 1000 == 0) Host.SetProgress(2, q / 10);
    }
    const std::string column = std::to_string(c1 + 1);
    if (n == 0) {
        Numeric = false;
        return tStatus::Done();
    }
    const double P1 = NumberDotOrZero(Line.Par1), P2 = NumberDotOrZero(Line.Par2);
    double m = 0, V = 0;
    if (Code == 1 || Code == 2) {
        m = SData_Mean(sData, n);
    } else if (Code == 3 || Code == 4) {
        // Sorting can reorder sData freely, because the second pass reads each cell from its line
        // again and does not look it up here.
        SData_Sort(sData, 1, n, 1);
        const double q = Code == 3 ? 50 : P1;
        // A position outside 1..n (a percentile at or below 0 or above 100)
        // takes the nearest existing one.
        const int k = std::clamp(ColCPU_SortedPosition(n, q), 1, n);
        m = sData[ix(k)].Value;
    } else if (Code == 5) {
        int lo = 1, hi = n;
        // Cutting off the extremes goes by rank, so the values are sorted first; with P2 at or
        // below 1 all n values count and no sort is needed. For n=100 and P2=5, k is 5 and
        // positions 5 to 95 enter the variance.
        if (P2 > 1) {
            SData_Sort(sData, 1, n, 1);
            const int k = ColCPU_SortedPosition(n, P2);
            lo = std::max(k, 1);  // position 0 does not exist
            hi = n - k;
        }
        // A large P2 can leave one value or none, even with hi below lo. Stopping here also keeps
        // the division by hi - lo further down from dividing by 0.
        if (hi - lo + 1 < 2) {
            Host.LogLine("Column " + Printf("%3.0f", c1 + 1) + "  fewer than two values; the column is unchanged.");
            return tStatus::Done();
        }
        double mean = 0;
        for (int i = lo; i <= hi; ++i) mean += sData[ix(i)].Value;
        mean /= hi - lo + 1;
        for (int i = lo; i <= hi; ++i) V += (sData[ix(i)].Value - mean) * (sData[ix(i)].Value - mean);
        // Divides by one less than the number of values, the sample variance. The values 2, 4 and
        // 6 have mean 4 and squared deviations summing to 8, so V is 4, sd is 2, and the cell 6
        // becomes 3.
        V /= hi - lo;
        Host.LogLine("Column " + Printf("%3.0f", c1 + 1) + "  Variance= " + Printf("%10.4f", V));
        // Written as a negation so that a NaN variance ends here as well as 0; the cells would
        // otherwise be divided by an unusable sd. The variance has been logged by then, and the
        // column stays as it was.
        if (!(V > 0)) return tStatus::Done();
    }
    // Only codes 1 and 4 divide by m; for the centring codes 2 and 3 a value of 0 is an ordinary
    // shift.
    if ((Code == 1 || Code == 4) && m == 0) {
        Host.LogLine("Column " + column + ": the divisor is 0; the column is unchanged.");
        return tStatus::Done();
    }
    const double sd = Code == 5 ? std::sqrt(V) : 1;
    for (int q = H + 1; q <= count; ++q) {
        if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
        std::string& line = lines[ix(q - 1)];
        SplitLineAt(line, f, "\t");
        double v = 0;
        // A line without a number in this column is skipped before Join, so its text stays exactly
        // as it was read.
        if (c1 >= isize(f) || !ColumnValue(f[ix(c1)], v)) continue;
        if (Code == 5) {
            const double r = v / sd;
            std::string t = Printf("%20.3f", r);
            // A whole result loses its last four characters, the point and three zeros: 3.000
            // becomes 3, while 2.500 stays. The padding from the 20-character format is removed
            // afterwards, so the cell holds just the number.
            if (r == std::trunc(r) && t.size() >= 4)
                t.resize(t.size() - 4);
            t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
            f[ix(c1)] = t;
        } else {
            // The statistic came from the values in single precision, as
            // each cell is taken here: the median's own cell is 0.
            if (Code == 1 || Code == 4) {
                // Zero and negative values are not divided, but they are still rewritten in the
                // format of ColCPU_FormatValue.
                if (v > 0) v /= m;
            } else {
                v -= m;
            }
            f[ix(c1)] = ColCPU_FormatValue(v);
        }
        line = Join(f);
        if (q % 1000 == 0) Host.SetProgress(1, q / 10);
    }
    return tStatus::Done();
}

// "Column 4", "Columns 4-9999" or "Columns 2, 5-7" for ascending column numbers.
std::string ColumnRanges(const std::vector<int>& Columns) {
    std::string out = Columns.size() == 1 ? "Column " : "Columns ";
    for (std::size_t i = 0; i < Columns.size();) {
        // Here j moves to the end of the run of consecutive numbers starting at i. For 2, 5, 6, 7
        // the first run ends at once and gives "2", the second goes from 5 to 7 and gives "5-7",
        // and i then continues behind the run.
        std::size_t j = i;
        while (j + 1 < Columns.size() && Columns[j + 1] == Columns[j] + 1) ++j;
        if (i > 0) out += ", ";
        out += std::to_string(Columns[i]);
        if (j > i) out += "-" + std::to_string(Columns[j]);
        i = j + 1;
    }
    return out;
}

}  // namespace

const std::vector<tColCPUOperator>& ColCPU_OperatorList() {
    // Each text other than the blank entry has to contain the matching fragment in
    // ColCPU_OperationCode, spelling included, because a run derives its code from the text and
    // not from the number given here.
    static const std::vector<tColCPUOperator> list = {
        {"Mean normalisation,Col1=Source", 1},
        {"Mean centering (Col1=Source)", 2},
        {"Median centering (Col1=Source)", 3},
        {"Abs percentile normalisation,Col1=Source,P1=Percentile", 4},
        {"Global variance normalisation", 5},
        {"Normalisation", 10},
        {" ", 0},
        {"Pairwise Dye-Swap statistics", 100},
        {"Inter experiment homgenity", 110},
        {"Correlation matrix", 1000},
    };
    return list;
}

int ColCPU_OperationCode(const std::string& Operation) {
    // The order matters: "normalisation" is also part of the three longer normalisation texts and
    // must come after them. Placed first, it would turn "Global variance normalisation" into code
    // 10 instead of 5.
    static const std::pair<const char*, int> codes[] = {
        {"mean normalisation", 1},
        {"mean centering", 2},
        {"median centering", 3},
        {"abs percentile normalisation", 4},
        {"global variance normalisation", 5},
        {"normalisation", 10},
        {"correlation matrix", 1000},
        {"pairwise dye-swap statistics", 100},
        {"inter experiment homgenity", 110},
    };
    const std::string text = LowerCaseAscii(Operation);
    for (const auto& [t, c] : codes)
        if (text.find(t) != std::string::npos) return c;
    return 0;
}

std::string ColCPU_FormatValue(double Value) { return Printf("%10.3f", Value); }

std::string ColCPU_ResultName(const std::string& Source, bool Replace) { return Replace ? Source : Source + "_ccp"; }

tStatus ColCPU_Single_File(const tFilter& ColCPU, TStringList& L1, tColCPUFileState& State, tEngineHost& Host) {
    // The codes are taken from Int1, so ColCPU_Run sets them before calling this. The operator
    // lines share one table, and each works on the cells the previous one left behind; changing
    // their order can change the result.
    const int lines = std::clamp(ColCPU.FilterNumber, 0, tFilter::MaxLines);
    Host.SetProgressMax(1, lines + 1);
    Host.SetProgressMax(2, L1.Count() / 10);
    for (int N = 1; N <= lines; ++N) {
        const tFilterLine& line = ColCPU.Line[ix(N)];
        Host.SetProgress(1, N);
        if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
        const int code = line.Int1;
        if (code == 10) {
            tNormaliseCall call;
            // The settings count columns from 1 and the call from 0, so a column field that is
            // empty or not a number arrives as -1.
            call.FirstColumn = WholeNumberOrZero(line.Col1) - 1;
            call.SecondColumn = WholeNumberOrZero(line.Col2) - 1;
            call.FlagColumn = WholeNumberOrZero(line.Col3) - 1;
            call.FeatureColumn = WholeNumberOrZero(line.Col4) - 1;
            call.Window = WholeNumberOrZero(line.Par2);
            call.Pins = static_cast<float>(NumberDotOrZero(line.Par4));
            call.ResultColumns = line.Par5;
            call.Method = line.Par1;
            call.FeatureFilter = line.Par6;
            call.HeaderLines = State.HeaderLines;
            call.Report = State.NormReport;
            const tStatus s = Normalise(L1, call, Host);
            State.Lines = call.Lines;
            if (!s) return s;
            continue;
        }
        // Codes that concern the whole selection, and unknown texts with code 0, are passed over
        // without a message when they stand on a later operator line.
        if (code < 1 || code > 5) continue;
        // Columns without a number are gathered and reported in one log line, so a wide pattern
        // such as 4-9999 does not fill the log with one message per column.
        std::vector<int> empty;
        for (const int col : ChosenColumns(line.Col1)) {
            Host.SetStatusText("Processing column " + std::to_string(col) + ". Please wait.");
            if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
            bool numeric = true;
            if (tStatus s = ProcessColumn(code, line, col - 1, L1, State, Host, numeric); !s) return s;
            if (!numeric) empty.push_back(col);
        }
        if (!empty.empty())
            Host.LogLine(ColumnRanges(empty) + ": no numeric value; " +
                         (empty.size() == 1 ? "the column is unchanged." : "the columns are unchanged."));
    }
    return tStatus::Done();
}

tStatus ColCPU_CollectData(const tFilter& ColCPU, const TStringList& L1, const std::string& FN, int HeaderLines,
                           tDynStatBuf& Store, tEngineHost& Host) {
    std::string dir, name, ext;
    SplitFileName(FN, dir, name, ext);
    const std::string base = name + ext;
    const std::vector<std::string>& lines = L1.Lines();
    const int count = isize(lines);
    Host.SetProgressMax(1, count / 10);
    Host.SetProgress(1, 0);
    if (count == 0) return tStatus::Done();
    std::vector<std::string> titles, f;
    SplitLineAt(lines[0], titles, "\t");
    // Only the first operator line chooses columns for the collection; further lines have no
    // effect on it.
    const std::vector<int> cols = ChosenColumns(ColCPU.FilterNumber >= 1 ? ColCPU.Line[1].Col1 : std::string());
    int firstSet = 0;
    // All sets of the file are allocated before any value is stored, each with room for count
    // entries. A column beyond the title line still gets a set, with nothing after the ";" in its
    // label.
    for (const int p : cols) {
        const std::string title = p <= isize(titles) ? titles[ix(p - 1)] : std::string();
        const int s = DynStat_Allocate(Store, 0, base + ";" + title, count);
        if (s == DynStatNoFreeSet)
            return {tStatusCode::BadInput, "Correlation matrix: more than 999 columns; " + FN + " is not collected."};
        if (s < 0) return {tStatusCode::Failed, "Correlation matrix: no memory for the columns of " + FN + "."};
        if (firstSet == 0) firstSet = s;
    }
    const int H = std::max(HeaderLines, 1);
    for (int q = 1; q <= count; ++q) {
        if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
        if (q > 1 && q <= H) continue;  // further header lines hold no values
        SplitLineAt(lines[ix(q - 1)], f, "\t");
        if (q % 1000 == 0) Host.SetProgress(1, q / 10);
        // Only the number of the first set was kept, so filling relies on the sets of one file
        // having consecutive numbers in the order of cols. An allocation scheme that leaves gaps
        // would put values into the wrong sets.
        int s = firstSet - 1;
        for (const int p : cols) {
            ++s;
            if (q == 1) {
                if (p <= isize(f)) DynStat_SetLabel(Store, s, base + ";" + f[ix(p - 1)]);
            } else {
                // Every data line gives each set one entry, missing where the
                // cell is no number or the line too short, so that the sets
                // stay aligned line by line for the complete cases.
                DynStat_Append(Store, s, p <= isize(f) ? CellValueFloatOrMissing(f[ix(p - 1)]) : kMissingFloat);
            }
        }
    }
    return tStatus::Done();
}

tStatus ColCPU_Run(tFilter& ColCPU, const tColCPURunSetup& Setup, TStringList& Variable, tmySingleArray& sData,
                   int& Lines, tEngineHost& Host) {
    Host.LogLine("Column Computing");
    Host.LogLine("================");
    const int n = std::clamp(ColCPU.FilterNumber, 0, tFilter::MaxLines);
    // Every operator line gets its code here, before any file is opened, because
    // ColCPU_Single_File reads Int1 and does not look at the text.
    for (int i = 1; i <= n; ++i) ColCPU.Line[ix(i)].Int1 = ColCPU_OperationCode(ColCPU.Line[ix(i)].Operator);
    if (n < 1) {
        const tStatus s(tStatusCode::BadInput, "Column CPU: no operation to run.");
        Host.Fail(s);
        return s;
    }
    const tFilterLine& first = ColCPU.Line[1];
    const int code = first.Int1;
    if (code == 0) {
        const tStatus s(tStatusCode::BadInput,
                        "Column CPU: the operation \"" + first.Operator + "\" is not known; nothing was done.");
        Host.Fail(s);
        return s;
    }
    // These reports take the whole selection at once and write no table here, so they branch off
    // before the per-file checks and the file loop.
    if (code == 100 || code == 110) {
        const tStatus s = ColCPU_SelectionReport(code, first, Setup, Host);
        if (s == tStatusCode::Aborted)
            Host.ReportStopped(s.Text);
        else if (!s)
            Host.Fail(s);
        return s;
    }
    if (Setup.Files.empty()) {
        const tStatus s(tStatusCode::BadInput, "Column CPU: no file selected; nothing was done.");
        Host.Fail(s);
        return s;
    }
    // Checked before the first use of Setup.Store, which is dereferenced without a further test
    // from here on.
    if (code == 1000 && (!Setup.Store || !Setup.Correlator)) {
        const tStatus s(tStatusCode::NotAvailable, "Column CPU: the correlation matrix is not available yet.");
        Host.Fail(s);
        return s;
    }
    if (code == 10) {
        Host.LogLine(" ");
        Host.LogLine(" ");
        Host.LogLine("Brindlecore/Ledgerwick Normalisation");
        Host.LogLine("-------------------------------------");
        Host.LogLine(Setup.DateTime);
        Host.LogLine("     X-Data : Data column= " + first.Col1);
        Host.LogLine("     Y-Data : Data column= " + first.Col2);
        const int method = Normalise_MethodCode(first.Par1);
        if (method == 103) Host.LogLine("     Method=Lowess like, mean centering");
        if (method == 105) Host.LogLine("     Method=Lowess like, median centering");
        if (method == 108) Host.LogLine("     Method=Lowess like, mode centering");
        if (method == 104) Host.LogLine("     Method=Lowess like, linear regression");
        Host.LogLine("     Windows size=" + first.Par2);
        if (WholeNumberOrZero(first.Col3) > 0) Host.LogLine("     Filter flagged spots (DataColum=" + first.Col3 + ")");
        Host.LogLine("     Feature filter=" + first.Par6 + " (Data column=" + first.Col4 + ")");
        Host.LogLine(" ");
    }
    // Sets left from an earlier run would otherwise enter this run's correlation.
    if (code == 1000) DynStat_FreeAll(*Setup.Store);
    Host.SetProgress(1, 0);
    Host.SetProgressMax(3, isize(Setup.Files));
    Host.SetProgress(3, 0);
    Lines = 0;
    tColCPUFileState state;
    state.HeaderLines = Setup.HeaderLines;
    state.sData = &sData;
    state.NormReport = Setup.NormReport;
    tStatus result;
    // Errors inside the loop leave it with break and not with return, so that the store is freed,
    // the progress bars are reset and the outcome is reported once, below the loop.
    for (int i = 1; i <= isize(Setup.Files); ++i) {
        const std::string& source = Setup.Files[ix(i - 1)];
        Host.SetProgress(3, i);
        if (!Host.GoOn()) {
            result = tStatus(tStatusCode::Aborted);
            break;
        }
        Variable.Clear();
        // The guard is created before the source is read, so that a change during reading or
        // computing falls within the time it covers; its Commit below decides whether the result
        // may take its place.
        const TSourceGuard guard(source, &Host);
        if (tStatus r = ReadTextLines(source, Variable.Lines(), Host); !r) {
            // A stop during reading keeps its Aborted code, so it is reported as a stop further
            // down; any other failure becomes a read error that names the file.
            result = r == tStatusCode::Aborted
                         ? r
                         : tStatus(tStatusCode::ReadError, "Cannot read " + source +
                                                               (FileExists(source) ? "" : " (file not found)") +
                                                               "; the run ends.");
            break;
        }
        Host.LogLine(source);
        if (code == 1000) {
            result = ColCPU_CollectData(ColCPU, Variable, source, Setup.HeaderLines, *Setup.Store, Host);
            if (!result) break;
        } else {
            // The count so far goes in and the new count comes out before the status is tested, so
            // Lines is also updated when the file fails or is stopped.
            state.Lines = Lines;
            result = ColCPU_Single_File(ColCPU, Variable, state, Host);
            Lines = state.Lines;
            if (!result) {
                if (result != tStatusCode::Aborted) result.Text += "; nothing was written for " + source + ".";
                break;
            }
            // With Replace the target is the source itself. The operators have finished with the
            // table by now, so a failed or stopped computation does not reach the writer.
            const std::string target = ColCPU_ResultName(source, Setup.Replace);
            AtomicFileWriter w;
            if (!w.Open(target)) {
                result = tStatus(tStatusCode::WriteError, "Cannot write " + target + ": " + w.ErrorText());
                break;
            }
            result = WriteTextLinesTo(w, Variable.Lines(), &Host);
            // Put in place only while the source is still the file that was read.
            if (result) result = guard.Commit(w, "Cannot write " + target);
            if (!result) break;
        }
        Host.LogLine("");
    }
    // The correlator runs only when every file was collected; after a failure or a stop the
    // partial sets are dropped without a report.
    if (result && code == 1000) result = Setup.Correlator(*Setup.Store);
    // Frees the sets on success, failure and stop alike, so they do not outlive the run.
    if (code == 1000) DynStat_FreeAll(*Setup.Store);
    Host.SetProgress(1, 0);
    Host.SetProgress(2, 0);
    Host.SetProgress(3, 0);
    Host.SetStatusText("");
    // A stop and a failure go to the host by different calls. The stop also gets a fixed text
    // here, which replaces whatever text the status carried.
    if (result == tStatusCode::Aborted) {
        // The file under way is not written; those before it are.
        result.Text = "Column CPU stopped; the result under way was not written.";
        Host.ReportStopped(result.Text);
    } else if (!result) {
        Host.Fail(result);
    }
    return result;
}

}  // namespace lw
