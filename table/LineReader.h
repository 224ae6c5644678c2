// A table file read line by line in large blocks.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/Status.h"

namespace lw {

// The line that starts at From, cut at the first LF before End: Line is its
// text without the LF or a CR before it, the result where the next line
// starts; nullptr when no LF ends it before End (Line untouched).
inline const char* CutLine(const char* From, const char* End, std::string_view& Line) {
    if (From >= End) return nullptr;
    const char* lf = static_cast<const char*>(std::memchr(From, '\n', static_cast<std::size_t>(End - From)));
    if (lf == nullptr) return nullptr;
    const char* end = lf > From && lf[-1] == '\r' ? lf - 1 : lf;
    Line = std::string_view(From, static_cast<std::size_t>(end - From));
    return lf + 1;
}

// Reads a table file line by line in large blocks, so that a file of any
// size streams through a fixed buffer. LF or CR LF end a line; a final line
// end gives no extra empty line; bytes are passed on unchanged.
class TLineReader {
public:
    TLineReader() = default;
    TLineReader(const TLineReader&) = delete;
    TLineReader& operator=(const TLineReader&) = delete;
    ~TLineReader();
    // Opens the file read-only; ReadError with the reason when it cannot be
    // opened.
    tStatus Open(const std::string& Path);
    // The next line without its line end, valid until the next call; false at
    // the end of the file or after a read error (Status() says which).
    bool Next(std::string_view& Line);
    // Up to Max next lines, all valid until the next call (a batch ends early
    // where the buffer must be refilled); false when none is left.
    bool NextLines(std::vector<std::string_view>& Lines, std::size_t Max);
    // Ok, or ReadError with the reason (FileErrorText) when the file could
    // not be opened or read.
    tStatus Status() const;

private:
    void Fill();
    int error_ = 0;  // errno of the failure, 0 when none
    int fd_ = -1;
    // The bytes read and not yet passed on are data_[start_, end_); the
    // buffer grows only for a line longer than it.
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0, start_ = 0, end_ = 0;
    bool atEnd_ = false;
};

}  // namespace lw
