// Single-factor ANOVA over groups of columns, row by row (operator 321):
// group means, spreads, the F ratio with its p-value from the F distribution
// or from random regroupings of the columns, Bonferroni values and a rank by
// F, inserted in front of the first group column; with a filter the rows are
// also sorted into the files name + "_ANOVA_In" and name + "_ANOVA_Out".
#pragma once

#include <cmath>
#include <string>

#include "table/EngineHost.h"

namespace lw {

class TStringList;
struct tFilterLine;

// One row's one-way analysis of variance: the sums of squares are weighted
// by group size (the standard test). Values holds the groups one after the
// other (Sizes[g] values each); NaN values are left out.
struct tAnovaRow {
    int G = 0;                // groups with at least one value
    int N = 0;                // values in all
    // Where no test is possible (fewer than 2 groups with values, or no
    // degree of freedom within them) the mean squares, F and P are missing
    // (NaN, as R's).
    // With no spread inside the groups (MSE 0) there is no test either, as
    // R's oneway.test(var.equal = TRUE) gives none: F is infinite when the
    // means differ (a regrouping that separates the groups exceeds every
    // finite ratio), NaN when they are equal, and P is missing.
    double MSE = 0, MSB = 0;  // within-group and between-group mean squares
    double F = 0;
    int DFn = 0, DFd = 0;
    double P = 1;  // upper-tail F probability
};
// Whether the row was tested: F and P both numbers. An untested row writes
// "NA" for both, takes no rank and goes to neither filter file.
inline bool Anova_Tested(const tAnovaRow& R) { return std::isfinite(R.F) && std::isfinite(R.P); }
tAnovaRow Anova_Row(const double* Values, const int* Sizes, int Groups);

// The engine. Line: Par1 the group count (2 to 12), Col1..Col12 the groups
// (comma lists of column numbers), Par2 the statistic ("Distribution" or
// "Permutations:B"), Par3 the filter ("kind:alpha:correction" or empty).
// Non-numbers are left out. The permutation p is (1 + the regroupings whose
// F is at least the observed one) / (B + 1).
tStatus Compute_ANOVA(TStringList& Table, const std::string& FileName, const tFilterLine& Line, int HeaderLines,
                      tEngineHost& Host);

}  // namespace lw
