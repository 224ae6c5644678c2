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

private:
    void Serve();
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::map<std::string, Answer> answers_;
    std::thread thread_;
};

}  // namespace lwtest
