// The block-wise line reader: see LineReader.h.
#include "table/LineReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lw {

TLineReader::~TLineReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool TLineReader::Open(const std::string& Path) {
    if (fd_ >= 0) ::close(fd_);
    buffer_.clear();
    start_ = 0;
    atEnd_ = false;
    Error = 0;
    fd_ = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Error = errno;
    return fd_ >= 0;
}

bool TLineReader::Next(std::string_view& Line) {
    if (fd_ < 0) return false;
    while (true) {
        const std::size_t lf = buffer_.find('\n', start_);
        if (lf != std::string::npos) {
            std::size_t end = lf;
            if (end > start_ && buffer_[end - 1] == '\r') --end;
            Line = std::string_view(buffer_).substr(start_, end - start_);
            start_ = lf + 1;
            return true;
        }
        if (atEnd_) {
            if (start_ >= buffer_.size()) return false;
            Line = std::string_view(buffer_).substr(start_);  // the last line has no line end
            start_ = buffer_.size();
            return true;
        }
        Fill();
    }
}

void TLineReader::Fill() {
    constexpr std::size_t BlockSize = 1 << 20;
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t have = buffer_.size();
    buffer_.resize(have + BlockSize);
    ssize_t got;
    do got = ::read(fd_, buffer_.data() + have, BlockSize);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        Error = errno;
        got = 0;
    }
    buffer_.resize(have + static_cast<std::size_t>(got));
    if (got == 0) atEnd_ = true;
}

}  // namespace lw
