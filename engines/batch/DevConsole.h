// The developer console of the Log page: what its commands produce, apart
// from the windows they open.
#pragma once

#include <string>
#include <vector>

#include "engines/compute/Sam.h"
#include "table/EngineHost.h"

namespace lw {

// "perm": for each length 1..5 every strictly increasing sequence of that
// many numbers from 5..10, in lexicographic order, as "count: a,b,...".
std::vector<std::string> DevConsole_PermLines();

// "sltest": Lines lines of five copies of the test digits separated by
// blanks, each pass (1..Passes) appending " 4.98765E03" to every line.
// Host's GoOn is asked for every line: Aborted, List empty, when it says stop.
tStatus DevConsole_StringListTest(int Lines, int Passes, std::vector<std::string>& List,
                                  std::vector<std::string>& Log, tEngineHost& Host);

// The files "anova" and "sam" work on, all in Folder: the test table, the
// name handed to the analyses (the table itself) and the output of "anova"
// (the table's name followed by "_cpu").
struct tDevConsoleFiles {
    std::string Table, Output;
};
tDevConsoleFiles DevConsole_Files(const std::string& Folder);

// The fixed test table: one header line and 12 data lines of 40 fields
// (an identifier, a name and 38 whole-number values, field c of line r being
// (7 r + 3 c) mod 10, plus g r on lines 1 to 4 for the c's group g of the
// "anova" set-up).
std::vector<std::string> DevConsole_TestTable();

// "anova": writes the test table into Folder when it is not there, reads it,
// runs the single-factor ANOVA with the console's set-up (four groups of
// columns 3..40, 1000 permutations, the Bonferroni p-value filter at 0.01)
// and saves the result as the output file.
tStatus DevConsole_Anova(const std::string& Folder, tEngineHost& Host);

// "sam": the same test table, analysed by the significance analysis with the
// first two groups of the "anova" set-up; its progress goes to bars 2 and 3.
tStatus DevConsole_Sam(const std::string& Folder, tEngineHost& Host, const tSamPlotHandOver& HandOver,
                       tSamResult* Result = nullptr);

}  // namespace lw
