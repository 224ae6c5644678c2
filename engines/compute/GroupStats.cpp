/*
 * Reads the text settings of group comparisons into column lists, permutation counts and filters,
 * and supplies a shuffle and a median; the functions keep no state of their own.
 */
#include "engines/compute/GroupStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engines/compute/ComputeOps.h"
#include "table/TableText.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"

namespace lw {

std::vector<int> Compute_GroupColumns(const std::string& Text) {
    std::vector<int> Columns;
    std::string Rest = Text;
    while (!Rest.empty()) {
        const std::string Item = CutToken(Rest, ",");
        const int C = Compute_ReadWholeNumber(Item);
        if (C >= 1 && C <= 10000) Columns.push_back(C);
    }
    return Columns;
}

bool Compute_PermutationStatistic(const std::string& Statistic, int& Count) {
    Count = -1;
    const std::size_t Colon = Statistic.find(':');
    const std::string Kind = Statistic.substr(0, Colon);
    if (Kind != "Permutations") return false;
    if (Colon != std::string::npos) {
        const std::string Number = Statistic.substr(Colon + 1);
        const int N = Compute_ReadWholeNumber(Number);
        // A 0 is accepted only when the text holds the digit 0, which tells "Permutations:0"
        // (Count 0) from text that merely reads as 0, where Count stays -1.
        if (N != 0 || Number.find('0') != std::string::npos) Count = N;
    }
    return true;
}

tGroupFilter Compute_ParseGroupFilter(const std::string& Filter) {
    tGroupFilter F;
    if (Filter.empty()) return F;
    F.Active = true;
    std::string Rest = Filter;
    F.Kind = CutToken(Rest, ":");
    F.Alpha = Compute_ReadValue(CutToken(Rest, ":"));
    F.Correction = Rest;
    return F;
}

void Compute_Shuffle(std::vector<int>& V) {
    // Position i swaps with one of 0 to i; including i itself lets an element stay, which a
    // uniform shuffle needs.
    for (int i = isize(V) - 1; i > 0; --i) std::swap(at(V, i), at(V, RandomInt(i + 1)));
}

double Compute_Median(std::vector<double>& V) {
    if (V.empty()) return 0;
    std::sort(V.begin(), V.end());
    const std::size_t N = V.size();
    // Sorted values 1, 2, 4, 9 give (2 + 4) / 2 = 3.
    return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

}  // namespace lw
