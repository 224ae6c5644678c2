// How a streaming engine shares a file out over worker threads.
#pragma once

#include <cstddef>

namespace lw {

// The file goes in chunks of whole lines of about ChunkBytes to Workers
// threads (0: one per CPU the process may run on, at most 8; 1: all on the
// calling thread); the results are taken back in file order.
struct tStreamWorkers {
    int Workers = 0;
    std::size_t ChunkBytes = std::size_t{1} << 20;
};

}  // namespace lw
