// A small HTTP/1.0 server on 127.0.0.1 for download tests: it answers each
// path from a table (status, body, and optionally a longer declared length,
// to cut a body short) and stops with the object.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace lwtest {

class LocalHttpServer {
public:
    struct Answer {
        int Status = 200;
        std::string Body;
        long long DeclaredLength = -1;  // -1: the body's length
        // >= 0: only the answer's first HoldAt bytes (head and body) are
        // sent, then the connection is held open, nothing more sent, until
        // Release() or the server's end (0: it accepts and never answers).
        long long HoldAt = -1;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Paths not set answer 404. Set answers before the first request.
    void Set(const std::string& Path, Answer A) { answers_[Path] = std::move(A); }
    // "http://127.0.0.1:<port>" + Path.
    std::string Url(const std::string& Path) const;
    int Requests() const { return requests_.load(); }
    // Whether a connection is held now (its request read, HoldAt sent).
    bool Holding() const { return holding_.load(); }
    // The connection held now ends (closed without the rest of its answer);
    // one held as the client leaves ends by itself.
    void Release() { release_ = true; }

private:
    void Serve();
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<bool> holding_{false};
    std::atomic<bool> release_{false};
    std::map<std::string, Answer> answers_;
    std::thread thread_;
};

}  // namespace lwtest
