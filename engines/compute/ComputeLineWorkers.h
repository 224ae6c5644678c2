// The streamed Compute route on several threads: for an operation table whose
// lines are independent of each other (Compute_LinesIndependent), the header
// lines are computed on the calling thread and the rest of the file in chunks
// of whole lines on line workers, each chunk with an interpreter of its own;
// the results come back in file order, so the result is byte for byte that
// of the line by line route. Progress, the stop request and the writing stay
// on the calling thread; memory is a few chunks per worker.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engines/compute/ComputeLine.h"

namespace lw {

struct tComputeLineWork {
    int Workers = 0;                                // 0: one per CPU the process may run on, at most 8
    std::size_t ChunkBytes = std::size_t{1} << 20;  // bytes of lines per chunk
    bool SkipEmptyLines = false;                    // empty result lines are left out
};

// Streams the table Source of Count lines (for the line bar) through
// Compute. Write is given the result in file order, lines each ended by CR
// LF, with their count (a header line at a time, then a chunk at a time, a
// chunk whose lines were all left out with an empty text); false from Write
// stops the file (WriteError). Otherwise the statuses of
// Compute_Stream_File: Ok, Aborted (the stop request, checked every 1000
// lines as there), NotAvailable, BadInput (reported), or Failed (a chunk's
// work failed; reported). A file that cannot be read gives ReadError
// without a text (not reported: the caller reports it).
tStatus Compute_StreamOnWorkers(const tFilter& Compute, tComputeRunState& State, tEngineHost& Host,
                                const std::string& Source, int Count, const tComputeLineWork& Work,
                                const std::function<bool(std::string_view Bytes, int Lines)>& Write);

}  // namespace lw
