// A table file worked in chunks of whole lines on several threads.
#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "table/LineReader.h"

namespace lw {

// What a chunk gives back: the text it adds to the result, the caller's own
// counters, and an error that stops the run.
struct tLineChunkResult {
    std::string Text;
    std::int64_t Count[4] = {};
    // Not Ok: the run stops before this chunk is taken.
    tStatus Status;
    // Anything else the work hands over; kept from the slot's earlier chunk
    // so that the work can reuse it.
    std::any Extra;
};

// Reads a file in chunks of whole lines, works each chunk on a worker thread
// and hands the chunks' results back on the calling thread in file order, so
// a result is the same as one worked line by line, whatever the number of
// workers. Memory is bounded: a few chunks per worker are in flight.
class TLinePipeline {
public:
    // Each line from the file's start, without its line end, on the calling
    // thread, until it returns false (that line too is the head's); the rest
    // of the file goes in chunks.
    using tHead = std::function<bool(std::string_view Line)>;
    // On a worker thread: Lines are whole lines with their line ends ("\n"
    // or "\r\n"; the file's last line may lack one), ChunkIndex counts from
    // 0. Out comes cleared (Text, Count, Status).
    using tWork = std::function<void(std::string_view Lines, std::int64_t ChunkIndex, tLineChunkResult& Out)>;
    // On the calling thread, in file order; false stops the run.
    using tTake = std::function<bool(tLineChunkResult& Out)>;

    // 0: one per CPU this process may run on, at most 8. One works the
    // chunks on the calling thread.
    int Workers = 0;
    std::size_t ChunkBytes = std::size_t{1} << 20;

    // Ok when every chunk was worked and taken; ReadError with the reason
    // (FileErrorText) when the file cannot be opened or read, the failed
    // chunk's status (Failed with the exception's text when its work threw),
    // or Aborted (no text) when Take stopped the run.
    tStatus Run(const std::string& Path, const tHead& Head, const tWork& Work, const tTake& Take);

    // The CPUs this process may run on (its affinity mask), at least 1.
    static int AvailableCpus();
};

// Each line of a chunk without its line end, in order (the line rules of
// TLineReader: LF or CR LF end a line, a final line end gives no extra empty
// line). Fn(std::string_view) returns void, or bool: false stops the walk.
template <class F>
void ForEachLineIn(std::string_view Lines, F&& Fn) {
    const char* p = Lines.data();
    const char* const end = p + Lines.size();
    while (p < end) {
        std::string_view line;
        const char* next = CutLine(p, end, line);
        if (next == nullptr) {
            line = std::string_view(p, static_cast<std::size_t>(end - p));  // the last line has no line end
            next = end;
        }
        if constexpr (std::is_same_v<decltype(Fn(line)), bool>) {
            if (!Fn(line)) return;
        } else {
            Fn(line);
        }
        p = next;
    }
}

}  // namespace lw
