// Replicate averaging (code 18) and replica tag accumulation (code 41): all
// data lines that share a key collapse into one line per key, in key order;
// and multi-column replicate averaging (code 19): the lines with the key of
// the current line are gathered into it as mean, SD and count.
#pragma once

#include <memory>

#include "engines/compute/ComputeLine.h"

namespace lw {

// The pass of code 18 or 41 on operation line 1.
std::unique_ptr<tComputeTablePass> Compute_MakeReplicatePass(int Code);

// BadInput when operation line 1 names no key column (its target is 0).
tStatus Compute_CheckReplicatePass(const tComputeOp& Op);

// Code 19 on the interpreter's current table line.
void Compute_MultiColumnReplicates(TComputeInterpreter& I, const tComputeOp& Op);

}  // namespace lw
