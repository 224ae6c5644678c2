// The log window's local socket: see LogSocket.h.
#include "services/LogSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/windows/Forms.h"

namespace lw {

namespace {

bool FillAddress(const std::string& Path, sockaddr_un& A) {
    std::memset(&A, 0, sizeof A);
    A.sun_family = AF_UNIX;
    // The path must be shorter than sun_path, so that the zeroing above leaves at least one NUL
    // after it.
    if (Path.empty() || Path.size() >= sizeof A.sun_path) return false;
    std::memcpy(A.sun_path, Path.data(), Path.size());
    return true;
}

bool PeerIsThisUser(int Fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == ::geteuid();
}

// Doubles the backslash as well as coding LF, so that a backslash followed by n (sent as three
// characters) and a real line break (sent as two) stay apart.
std::string Escape(const std::string& Text) {
    std::string out;
    out.reserve(Text.size() + 2);
    for (char c : Text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string Unescape(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // Takes both characters of an escape in one step, so an escaped backslash before an n is
        // not read as a line break. A lone backslash at the end, as a cut record can leave, is
        // kept.
        if (Text[i] == '\\' && i + 1 < Text.size()) {
            ++i;
            out += Text[i] == 'n' ? '\n' : Text[i];
        } else {
            out += Text[i];
        }
    }
    return out;
}

// A connection to Path's server, or -1 (none listens there).
int ConnectTo(const std::string& Path) {
    sockaddr_un a{};
    if (!FillAddress(Path, a)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string LogSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return {};
    const std::string dir = std::string(runtime) + "/ledgerwick";
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // Only a folder of this user that nobody else may enter.
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in the folder's place fails S_ISDIR. Mode
    // 0700 passes; 0750 fails, as 0750 & 077 leaves 050.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return {};
    const std::string path = dir + "/log.sock";
    sockaddr_un a{};
    return FillAddress(path, a) ? path : std::string();
}

// ---------------------------------------------------------------- server

bool tLogSocketServer::Start(const std::string& Path) {
    if (Serving()) return true;
    sockaddr_un a{};
    if (!FillAddress(Path, a)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    auto bindIt = [&] { return ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0; };
    bool bound = bindIt();
    if (!bound && errno == EADDRINUSE) {
        // A socket left by a program that ended is taken over; a live one is not.
        if (const int other = ConnectTo(Path); other >= 0) {
            ::close(other);
            ::close(fd);
            return false;
        }
        struct stat st {};
        // Only a socket is removed. Another kind of file at Path stays, and the second bind then
        // fails.
        if (::lstat(Path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(Path.c_str());
        bound = bindIt();
    }
    if (!bound || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    // Set only once bind and listen have succeeded, so that Stop never unlinks a socket this
    // object does not serve.
    listen_ = fd;
    path_ = Path;
    WatchReadable(listen_, [this] { Accept(); });
    return true;
}

// Drops the peers, then closes and unlinks the listening socket. A second call finds no peers and
// listen_ at -1 and does nothing, so the destructor may follow an explicit Stop.
void tLogSocketServer::Stop() {
    while (!peers_.empty()) Drop(peers_.begin()->first);
    if (listen_ < 0) return;
    UnwatchReadable(listen_);
    ::close(listen_);
    listen_ = -1;
    ::unlink(path_.c_str());
    path_.clear();
}

// Takes the waiting connections in one go; the listening socket does not block, so accept4 fails
// once none is left and the loop ends.
void tLogSocketServer::Accept() {
    for (;;) {
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (!PeerIsThisUser(fd) || static_cast<int>(peers_.size()) >= LogSocketMaxPeers) {
            ::close(fd);
            continue;
        }
        peers_[fd] = tPeer{};
        WatchReadable(fd, [this, fd] { Read(fd); });
    }
}

void tLogSocketServer::Drop(int Fd) {
    // The watch ends before the descriptor is closed, since the system may give the same number to
    // the next file opened.
    UnwatchReadable(Fd);
    ::close(Fd);
    peers_.erase(Fd);
}

// Reads until the socket has nothing more, splitting the bytes at LF. For "La", LF, "Lb" it
// delivers the record "La" and leaves "Lb" in Pending for the next call.
void tLogSocketServer::Read(int Fd) {
    char buf[16384];
    for (;;) {
        const ssize_t n = ::recv(Fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // Zero means that the peer closed its end; a record it left unfinished is lost with its
        // entry.
        if (n <= 0) {
            Drop(Fd);
            return;
        }
        // The records are collected first: a handler may stop the server.
        std::vector<std::string> records;
        {
            // This reference must not be used after the block, since a handler called below may
            // erase the entry.
            tPeer& p = peers_[Fd];
            for (ssize_t i = 0; i < n; ++i) {
                const char c = buf[i];
                if (c == '\n') {
                    if (!p.Cut) records.push_back(std::move(p.Pending));
                    p.Pending.clear();
                    p.Cut = false;
                } else if (!p.Cut) {
                    p.Pending += c;
                    // The limit counts the type letter and the escapes as sent. The first 65536
                    // bytes are queued at once, and Cut drops the rest up to the next LF.
                    if (p.Pending.size() >= LogSocketMaxRecord) {
                        records.push_back(std::move(p.Pending));
                        p.Pending.clear();
                        p.Cut = true;
                    }
                }
            }
        }
        for (const std::string& r : records) {
            if (r.empty()) continue;
            if (r[0] == 'L' && OnLine)
                OnLine(Unescape(std::string_view(r).substr(1)));
            else if (r[0] == 'C' && OnClear)
                OnClear();
        }
        // A handler that called Stop has closed Fd, so it must not be read again.
        if (!peers_.count(Fd)) return;
    }
}

// ---------------------------------------------------------------- client

bool tLogSocketClient::Connect(const std::string& Path) {
    if (fd_ >= 0) return true;
    const int fd = ConnectTo(Path);
    if (fd < 0) return false;
    if (!PeerIsThisUser(fd)) {
        ::close(fd);
        return false;
    }
    // A server that stopped reading never holds a sender for long.
    timeval t{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
    fd_ = fd;
    return true;
}

bool tLogSocketClient::Send(const std::string& Record) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < Record.size()) {
        // A send may take only part of the record, so done advances by what went out. MSG_NOSIGNAL
        // turns the SIGPIPE of a gone server into an error return.
        const ssize_t n = ::send(fd_, Record.data() + done, Record.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Part of the record may have gone out already. Closing keeps the next record from
            // being joined to that fragment, and a later Connect starts afresh.
            Close();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool tLogSocketClient::SendLine(const std::string& Line) { return Send("L" + Escape(Line) + "\n"); }

bool tLogSocketClient::SendClear() { return Send("C\n"); }

void tLogSocketClient::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace lw
