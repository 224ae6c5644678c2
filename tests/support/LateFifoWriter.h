// A named pipe with a writer that comes to it only while a reader waits on
// it: a reader blocked on the pipe is let go (it reads Text and the pipe's
// end), one that never opens it is not waited for. The writer gives up after
// about five seconds, or when the object goes. Waited() tells whether a
// reader waited on the pipe (and was let go).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace lwtest {

class LateFifoWriter {
public:
    LateFifoWriter(const std::string& Path, std::string Text) : made_(::mkfifo(Path.c_str(), 0600) == 0) {
        if (!made_) return;
        writer_ = std::thread([this, Path, Text = std::move(Text)] {
            for (int i = 0; i < 500 && !over_; ++i) {
                // Without a reader on the pipe this open fails at once.
                const int fd = ::open(Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    waited_ = true;
                    (void)!::write(fd, Text.data(), Text.size());
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~LateFifoWriter() {
        over_ = true;
        if (writer_.joinable()) writer_.join();
    }
    LateFifoWriter(const LateFifoWriter&) = delete;
    LateFifoWriter& operator=(const LateFifoWriter&) = delete;
    bool Made() const { return made_; }
    bool Waited() const { return waited_; }

private:
    bool made_;
    std::atomic<bool> over_{false}, waited_{false};
    std::thread writer_;
};

}  // namespace lwtest
