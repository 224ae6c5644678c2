// The block-wise line reader: see LineReader.h.
#include "table/LineReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "toolkit/core/Files.h"

namespace lw {

namespace {

// Bytes read per call: a block stays in the processor's cache until its
// lines are used.
constexpr std::size_t kBlockSize = 1 << 17;

}  // namespace

TLineReader::~TLineReader() {
    if (fd_ >= 0) ::close(fd_);
}

tStatus TLineReader::Open(const std::string& Path) {
    if (fd_ >= 0) ::close(fd_);
    start_ = end_ = 0;
    atEnd_ = false;
    error_ = 0;
    fd_ = OpenRegularFile(Path);
    if (fd_ < 0) error_ = errno;
    return Status();
}

tStatus TLineReader::Status() const {
    if (error_ == 0) return tStatus::Done();
    return {tStatusCode::ReadError, FileErrorText(error_)};
}

bool TLineReader::Next(std::string_view& Line) {
    if (fd_ < 0) return false;
    while (true) {
        const char* from = data_.get() + start_;
        if (const char* next = CutLine(from, data_.get() + end_, Line)) {
            start_ = static_cast<std::size_t>(next - data_.get());
            return true;
        }
        if (atEnd_) {
            if (start_ >= end_) return false;
            Line = std::string_view(from, end_ - start_);  // the last line has no line end
            start_ = end_;
            return true;
        }
        Fill();
    }
}

bool TLineReader::NextLines(std::vector<std::string_view>& Lines, std::size_t Max) {
    Lines.clear();
    if (fd_ < 0) return false;
    std::string_view line;
    while (Lines.size() < Max) {
        const char* from = data_.get() + start_;
        if (const char* next = CutLine(from, data_.get() + end_, line)) {
            Lines.push_back(line);
            start_ = static_cast<std::size_t>(next - data_.get());
            continue;
        }
        if (atEnd_) {
            if (start_ < end_) {
                Lines.emplace_back(from, end_ - start_);  // the last line has no line end
                start_ = end_;
            }
            break;
        }
        // Refilling moves the buffer: only before the batch's first line.
        if (!Lines.empty()) break;
        Fill();
    }
    return !Lines.empty();
}

void TLineReader::Fill() {
    // The unfinished line moves to the front; the buffer grows when it holds
    // no room for a whole block after it.
    const std::size_t have = end_ - start_;
    if (have + kBlockSize > capacity_) {
        const std::size_t capacity = std::max(2 * capacity_, have + kBlockSize);
        std::unique_ptr<char[]> bigger(new char[capacity]);
        if (have > 0) std::memcpy(bigger.get(), data_.get() + start_, have);
        data_ = std::move(bigger);
        capacity_ = capacity;
    } else if (have > 0 && start_ > 0) {
        std::memmove(data_.get(), data_.get() + start_, have);
    }
    start_ = 0;
    end_ = have;
    ssize_t got;
    do got = ::read(fd_, data_.get() + have, kBlockSize);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        error_ = errno;
        got = 0;
    }
    end_ = have + static_cast<std::size_t>(got);
    if (got == 0) atEnd_ = true;
}

}  // namespace lw
