// The text, conditional and coordinate operators of the per-line
// interpreter: the numeric condition that rewrites cells (21), the column
// selection by a condition (60), the string operators on one cell (101 to
// 105, 110) and on the whole line (106 to 109, 111), the two spot-coordinate
// conversions (201, 202) and the row consistency check (332).
#pragma once

#include <string>
#include <string_view>

#include "engines/compute/ComputeLine.h"

namespace lw {

// Carries out the operator of Op on the interpreter's current table line
// when its code is one of the above; false for any other code.
bool Compute_TextOperator(TComputeInterpreter& I, const tComputeOp& Op);

// BadInput (with the reason) for a set-up that cannot be computed: the spot
// conversion 201 with fewer than one sub-grid per meta row (P1).
tStatus Compute_CheckTextOperation(const tComputeOp& Op);

// The texts of code 60's operator words: 1 to 6 numeric, 101 to 109 text
// comparisons, 0 for any other word (exact, case-sensitive).
int Compute_ConditionWord(const std::string& Word);

// Code 103's replacement: the first occurrence of Find (letters A..Z in any
// case) is replaced by Replace, and the search starts again at the beginning
// until none is left. When Replace itself holds Find, or the repetition does
// not come to an end, every occurrence in the text as given is replaced once.
std::string Compute_ReplaceSubstring(const std::string& Text, const std::string& Find, const std::string& Replace);

// Every occurrence of Find (letters A..Z in any case) replaced by Replace in
// one left-to-right pass. An empty Find changes nothing.
std::string Compute_ReplaceEach(const std::string& Text, const std::string& Find, const std::string& Replace);

}  // namespace lw
