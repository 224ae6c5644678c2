// A named pipe with a writer that comes to it only while a reader waits on
// it: a reader blocked on the pipe is let go (it reads Text and the pipe's
// end), one that never opens it is not waited for. The writer gives up after
// about a minute, or when the object goes. Waited() tells whether a reader
// waited on the pipe and read from it: one that only opened it without
// waiting (to find out what it is) and closed it unread does not count,
// however long it held it open.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

namespace lwtest {

class LateFifoWriter {
public:
    LateFifoWriter(const std::string& Path, std::string Text) : made_(::mkfifo(Path.c_str(), 0600) == 0) {
        if (!made_) return;
        writer_ = std::thread([this, Path, Text = std::move(Text)] {
            // A reader that closes the pipe unread makes the write fail
            // (EPIPE) rather than end the process.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!over_ && std::chrono::steady_clock::now() < end) {
                // Without a reader on the pipe this open fails at once.
                const int fd = ::open(Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    continue;
                }
                const bool wrote = ::write(fd, Text.data(), Text.size()) == ssize_t(Text.size());
                // Read, or left unread by a reader that has gone.
                while (wrote && !over_) {
                    int unread = 0;
                    if (::ioctl(fd, FIONREAD, &unread) != 0) break;
                    if (std::size_t(unread) < Text.size()) {
                        waited_ = true;
                        break;
                    }
                    pollfd p{fd, 0, 0};
                    if (::poll(&p, 1, 10) > 0 && (p.revents & (POLLERR | POLLHUP))) break;
                }
                ::close(fd);
                if (waited_) return;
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
