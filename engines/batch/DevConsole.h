// The developer console of the Log page: what its commands produce, apart
// from the windows they open.
#pragma once

#include <string>
#include <vector>

namespace lw {

// "perm": for each length 1..5 every strictly increasing sequence of that
// many numbers from 5..10, in lexicographic order, as "count: a,b,...".
std::vector<std::string> DevConsole_PermLines();

// "sltest": Lines lines of five copies of the test digits separated by
// blanks, each pass (1..Passes) appending " 4.98765E03" to every line.
std::vector<std::string> DevConsole_StringListTest(int Lines, int Passes, std::vector<std::string>& Log);

}  // namespace lw
