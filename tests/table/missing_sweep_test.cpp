// The row filter over a table that R's write.table wrote with NA, NaN,
// +-Inf, +-1e39, empty cells, a word, an unpaired quote and R's short heading
// (tests/data/na_sweep.txt, written by make-na-sweep.R): every operator runs
// over it, and the all-column statistics are R's with missing values left out.
//
// R's view of the table is x of tests/support/MissingSweep.h (the filter
// reads doubles, so 1e39 is a number).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingHost.h"
#include "RowFilterSetup.h"
#include "table/ColFilter.h"
#include "table/RowFilter.h"
#include "tests/support/MissingSweep.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/StringList.h"

namespace lw {
namespace {

const std::string kSweep = lwtest::SweepPath();

// The data lines (1-based, as R's row numbers) that the filter line passes.
std::vector<int> Passed(const std::string& Condition, int Column, const std::vector<std::string>& Pars,
                        bool Remove = false) {
    lwtest::TempDir dir("lw-rowfilter-sweep");
    const int code = RowFilter_OperatorCode(Condition);
    EXPECT_NE(code, 0) << Condition;
    tRowFilterEngine E;
    E.Prepare(lwtest::MakeSetup({{Column, code, Pars}}), false);
    lwtest::RecordingHost Host;
    const std::string out = dir / "out.txt";
    const tRowFilterFileResult R = RowFilter_StreamFile(E, kSweep, out, 1, Remove, 16, Host);
    EXPECT_TRUE(R.Status) << Condition << ": " << R.Status.Text;
    // The lines it keeps are the source's as they are: no number rewritten.
    EXPECT_EQ(lwtest::NonNumbersWritten(lwtest::TempDir::Read(out)), std::vector<std::string>{}) << Condition;
    for (const std::string& l : Host.Log) EXPECT_EQ(lwtest::NonNumbersWritten(l), std::vector<std::string>{});
    TStringList source, result;
    source.LoadFromFile(kSweep);
    result.LoadFromFile(out);
    std::vector<int> rows;
    for (int i = 1; i < result.Count(); ++i)
        for (int k = 1; k < source.Count(); ++k)
            if (source[k] == result[i]) rows.push_back(k);
    return rows;
}

TEST(MissingSweep, RowFilterStatisticsLeaveMissingValuesOut) {
    struct tCase {
        const char* Condition;
        int Column;
        std::vector<std::string> Pars;
        std::vector<int> Rows;
    };
    const tCase cases[] = {
        // which(x[, 3] > 5): NaN, a word and Inf are no numbers
        {">Param1 : larger", 4, {"5"}, {1, 4, 5, 6, 8, 10, 16}},
        // which(rowMeans(x, na.rm = TRUE) >= 6)
        {"Mean >= Param1", 2, {"6"}, {1, 4, 6, 8, 9, 10, 11, 16}},
        // which(abs(rowMeans(x, na.rm = TRUE)) >= 7.5)
        {"|Mean| >= Param1", 2, {"7.5"}, {1, 6, 7, 8, 9, 10, 11}},
        // which(apply(x, 1, sd, na.rm = TRUE) >= 0.3)
        {"SDev >= Param1", 2, {"0.3"}, {3, 6, 7, 8, 9, 15}},
        // which(apply(x, 1, function(v) 100 * mean(abs(na.omit(v)) >= 7)) >= 50)
        {"|Col| >= Param1 true in > Param2 % cases", 2, {"7", "50"}, {1, 6, 8, 9, 10, 11, 16}},
        // one-tailed p of t.test(na.omit(v), mu = 7) below 0.01 (pt(-abs(t), df)); rows 12 and 13 have no test
        {"tTest < Param1", 2, {"7", "0", "0.01"}, {1, 2, 3, 4, 5, 9, 10, 14, 15, 16}},
    };
    for (const tCase& c : cases) EXPECT_EQ(Passed(c.Condition, c.Column, c.Pars), c.Rows) << c.Condition;
}

// Every operator of the list, from column 2: "pass" and "remove" split the
// 16 data lines between them, whatever the cells hold.
TEST(MissingSweep, EveryRowFilterOperatorSplitsTheTable) {
    for (const std::string& op : RowFilter_OperatorList()) {
        if (RowFilter_OperatorCode(op) == 0) continue;
        const std::vector<std::string> pars = {"2", "3", "0.05", "b"};
        const std::vector<int> pass = Passed(op, 2, pars), remove = Passed(op, 2, pars, true);
        EXPECT_EQ(pass.size() + remove.size(), 16u) << op;
    }
}

// The column filter in single precision: column 6 holds 1e39 and empty
// cells, left out of the mean and SD and never hit.
// R: w <- na.omit(s[, 5]) (s as x, 1e39 missing too);
//    sprintf("%10.2f", mean(w) + sqrt(mean((w - mean(w))^2))) = "      8.12"
TEST(MissingSweep, ColumnFilterLeavesMissingValuesOut) {
    TStringList L;
    ASSERT_TRUE(L.LoadFromFile(kSweep));
    tFilter F;
    FilterTable_Clear(F);
    F.FilterNumber = 1;
    F.Line[1].Int2 = 6;
    F.Line[1].Operator = "> Average + P1 x SDev";
    F.Line[1].Int1 = ColFilter_OperatorCode(F.Line[1].Operator);
    F.Line[1].Par1 = "1";
    tmySingleArray Data;
    std::vector<int> Flags;
    int Lines = 0;
    lwtest::RecordingHost Host;
    ColFilter_Apply(F, L, 1, false, Data, Flags, Lines, Host);
    ASSERT_FALSE(Host.Log.empty());
    EXPECT_EQ(Host.Log[0], "Threshold=      8.12");
    ASSERT_EQ(L.Count(), 3);
    EXPECT_EQ(L[1].substr(0, 10), "1008_f_at\t");
    EXPECT_EQ(L[2].substr(0, 8), "1009_at\t");
}

}  // namespace
}  // namespace lw
