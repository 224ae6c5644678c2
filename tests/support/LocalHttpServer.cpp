/*
 * Answers HTTP requests on a loopback port from one background thread. The constructor binds and
 * listens before it starts the thread, so Url() works as soon as the object exists. Serve() takes
 * one connection at a time: it reads the request head, looks the path up in answers_, sends the
 * reply and closes. The test's thread and the server's share their state through atomics, except
 * answers_, which has no lock.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace lwtest {

LocalHttpServer::LocalHttpServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_ < 0) throw std::runtime_error("socket");
    int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below tells which.
    addr.sin_port = 0;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0)
        throw std::runtime_error("bind/listen");
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    // The thread is joined before listen_ is closed because Serve() polls and accepts on it. An
    // idle server sees stop_ within one 50 ms poll.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
}

std::string LocalHttpServer::Url(const std::string& Path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + Path;
}

void LocalHttpServer::Serve() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int c = ::accept(listen_, nullptr, nullptr);
        if (c < 0) continue;
        ++requests_;
        std::string request;
        char buf[2048];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd q{c, POLLIN, 0};
            if (::poll(&q, 1, 2000) <= 0) break;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::string path;
        const std::size_t sp = request.find(' ');
        // For "GET /a HTTP/1.0" sp is 3 and the next space is at 6, so two characters from 4 on
        // are taken: "/a".
        if (sp != std::string::npos) path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
        Answer a;
        auto it = answers_.find(path);
        if (it != answers_.end())
            a = it->second;
        else
            a = Answer{404, "not found", -1};
        const long long length = a.DeclaredLength >= 0 ? a.DeclaredLength : static_cast<long long>(a.Body.size());
        const std::string head = "HTTP/1.0 " + std::to_string(a.Status) +
                                 " X\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
        std::string out = head + a.Body;
        if (a.HoldAt >= 0 && static_cast<std::size_t>(a.HoldAt) < out.size()) out.resize(static_cast<std::size_t>(a.HoldAt));
        std::size_t sent = 0;
        while (sent < out.size()) {
            // MSG_NOSIGNAL makes a send to a client that has left fail instead of raising SIGPIPE,
            // which would end the test program.
            const ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        if (a.HoldAt >= 0) {
            // Held: the client waits for the rest, which never comes.
            release_ = false;
            // Raised only after release_ is cleared, so that a test that waits for Holding() and
            // then calls Release() does not have its release wiped.
            holding_ = true;
            while (!stop_ && !release_) {
                pollfd q{c, POLLIN, 0};
                ::poll(&q, 1, 20);
                char drop[256];
                if ((q.revents & POLLIN) && ::recv(c, drop, sizeof drop, 0) <= 0) break;  // the client left
            }
            holding_ = false;
        }
        ::shutdown(c, SHUT_RDWR);
        ::close(c);
    }
}

}  // namespace lwtest
