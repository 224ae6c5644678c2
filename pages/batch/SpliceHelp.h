// The help box texts of the Splice files page's operations.
#pragma once

namespace lw {

// The help of an operation code (Splice_OperationCode); nullptr for the
// operations without help (skip, pass and short lines) and unknown codes.
const char* SpliceHelpText(int Code);

}  // namespace lw
