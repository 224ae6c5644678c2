// The log window's local socket: how the programs of one user on one desktop
// share one log window. The first program that shows a log window serves
// the socket; the others send their lines to it instead of opening their own.
//
// The socket is "log.sock" in the folder "ledgerwick" of $XDG_RUNTIME_DIR (no
// such variable: no socket). That folder is made with mode 0700 and used only
// while it is a folder of this user that nobody else may enter; a server
// takes lines only from a peer of the same user (SO_PEERCRED) and a sender
// sends only to a server of the same user. A record is one line: "L" and the
// text, or "C" (clear the window), with "\" and LF written as "\\" and "\n";
// a record beyond LogSocketMaxRecord bytes is cut there.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace lw {

inline constexpr std::size_t LogSocketMaxRecord = 64 * 1024;
inline constexpr int LogSocketMaxPeers = 32;

// The socket's path, after making and checking its folder; empty when there
// is no safe folder.
std::string LogSocketPath();

// The serving side: listens while Start holds, hands every line received to
// OnLine and every clear to OnClear (from ProcessMessages or the screen's
// event loop).
class tLogSocketServer {
public:
    std::function<void(const std::string& Line)> OnLine;
    std::function<void()> OnClear;

    ~tLogSocketServer() { Stop(); }
    // False when the path is empty or another live server holds it.
    bool Start(const std::string& Path);
    void Stop();
    bool Serving() const { return listen_ >= 0; }

private:
    struct tPeer {
        std::string Pending;  // bytes of a record not yet ended
        bool Cut = false;     // the record went beyond the limit: the rest is dropped
    };
    void Accept();
    void Read(int Fd);
    void Drop(int Fd);
    int listen_ = -1;
    std::string path_;
    std::map<int, tPeer> peers_;
};

// The sending side: one connection, made on demand and kept.
class tLogSocketClient {
public:
    ~tLogSocketClient() { Close(); }
    // Whether a server of this user listens at Path (connects when needed).
    bool Connect(const std::string& Path);
    // Sends a line or a clear; false when no server takes it any more.
    bool SendLine(const std::string& Line);
    bool SendClear();
    void Close();

private:
    bool Send(const std::string& Record);
    int fd_ = -1;
};

}  // namespace lw
