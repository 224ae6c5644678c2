// Helpers shared by the group-comparison engines (multiclass t-test,
// single-factor ANOVA, significance analysis): group lists, the permutation
// set-up and random draws from the program's one seedable source.
#pragma once

#include <string>
#include <vector>

namespace lw {

// A comma-separated list of 1-based column numbers ("3,4,5," reads as 3, 4,
// 5); items that are not whole numbers from 1 to 10,000 are left out.
std::vector<int> Compute_GroupColumns(const std::string& Text);

// The statistic text of a group set-up: true when its part before the first
// ":" is "Permutations". Count is the whole number after the ":" (-1 when
// there is none, or it is not a whole number).
bool Compute_PermutationStatistic(const std::string& Statistic, int& Count);

// The group set-up's filter text "kind:alpha:correction".
struct tGroupFilter {
    bool Active = false;
    std::string Kind;  // "Distribution-value", "P-value", "Distribution-rank" or other
    double Alpha = 0;
    std::string Correction;  // "Raw", "Bonferroni" or "Adj.Bonf." (anything else counts as "Raw")
};
tGroupFilter Compute_ParseGroupFilter(const std::string& Filter);

// Uniformly shuffles V with the program's random source (Fisher-Yates).
void Compute_Shuffle(std::vector<int>& V);

// Median of V (sorted in place): the middle value, or the mean of the two
// middle ones; 0 for an empty V.
double Compute_Median(std::vector<double>& V);

}  // namespace lw
