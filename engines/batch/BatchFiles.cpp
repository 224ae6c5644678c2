#include "engines/batch/BatchFiles.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "table/TableText.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

bool Poll(tEngineHost& Host, const std::string& AbortQuestion, std::uint64_t Work) {
    return AbortQuestion.empty() ? Host.GoOn(Work) : Host.GoOn(AbortQuestion, Work);
}

}  // namespace

tStatus ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines, tEngineHost& Host,
                      const std::string& AbortQuestion) {
    Lines.clear();
    const int fd = FileExists(FileName) ? OpenRegularFile(FileName) : -1;
    if (fd < 0) return tStatus(tStatusCode::ReadError, "Cannot open file " + FileName);
    // Read in pieces; the events go through after every full piece (a file
    // that fits in one is read without a poll).
    std::vector<char> buf(1 << 16);
    std::string rest;  // the unfinished line of the pieces read so far
    auto addLine = [&Lines](std::string_view Line) {
        if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
        Lines.emplace_back(Line);
    };
    bool full = false;
    for (;;) {
        if (full && !Poll(Host, AbortQuestion, buf.size())) {
            ::close(fd);
            Lines.clear();
            return tStatus(tStatusCode::Aborted, "Stopped while reading " + FileName);
        }
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            Lines.clear();
            return tStatus(tStatusCode::ReadError, "Cannot read file " + FileName);
        }
        if (n == 0) break;
        full = static_cast<std::size_t>(n) == buf.size();
        std::string_view piece(buf.data(), static_cast<std::size_t>(n));
        std::size_t pos = 0;
        for (std::size_t end; (end = piece.find('\n', pos)) != std::string_view::npos; pos = end + 1) {
            if (rest.empty()) {
                addLine(piece.substr(pos, end - pos));
            } else {
                rest.append(piece.substr(pos, end - pos));
                addLine(rest);
                rest.clear();
            }
        }
        rest.append(piece.substr(pos));
    }
    ::close(fd);
    if (!rest.empty()) addLine(rest);
    return tStatus::Done();
}

tStatus WriteTextLinesTo(AtomicFileWriter& Writer, const std::vector<std::string>& Lines, tEngineHost* Host,
                         bool FinalLineEnd, const std::string& AbortQuestion) {
    const std::string& name = Writer.Path();
    // The text is gathered and written in pieces of a little over 64 KiB;
    // the events go through after each, the last one included (so that a stop
    // that comes while the result is begun leaves the target as it was).
    std::string piece;
    bool ok = true;
    auto put = [&] {
        ok = Writer.Write(piece);
        const std::size_t work = piece.size() + 1;
        piece.clear();
        return !ok || !Host || Poll(*Host, AbortQuestion, work);
    };
    for (std::size_t i = 0; i < Lines.size() && ok; ++i) {
        piece += Lines[i];
        if (FinalLineEnd || i + 1 < Lines.size()) piece += "\r\n";
        if (piece.size() > 65536 && !put()) {
            Writer.Abandon();
            return tStatus(tStatusCode::Aborted, "Stopped while writing " + name);
        }
    }
    if (ok && !put()) {
        Writer.Abandon();
        return tStatus(tStatusCode::Aborted, "Stopped while writing " + name);
    }
    if (!ok) {
        const tStatus failed(tStatusCode::WriteError, "Cannot write file " + name + ": " + Writer.ErrorText());
        Writer.Abandon();
        return failed;
    }
    return tStatus::Done();
}

tStatus WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines, tEngineHost* Host,
                       bool FinalLineEnd, const TSourceGuard* Sources, const std::string& AbortQuestion) {
    AtomicFileWriter w;
    if (!w.Open(FileName)) return tStatus(tStatusCode::WriteError, "Cannot create file " + FileName + ": " + w.ErrorText());
    if (tStatus s = WriteTextLinesTo(w, Lines, Host, FinalLineEnd, AbortQuestion); !s) return s;
    if (Sources) return Sources->Commit(w, "Cannot write file " + FileName);
    if (!w.Commit()) return tStatus(tStatusCode::WriteError, "Cannot write file " + FileName + ": " + w.ErrorText());
    return tStatus::Done();
}

std::string FileNameOnly(const std::string& FileName) { return ExtractFileName(FileName); }

std::string FileBaseName(const std::string& FileName) {
    std::string dir, name, ext;
    SplitFileName(FileName, dir, name, ext);
    return name;
}

int SetupInt(const std::string& Text) {
    std::string_view t = Trim(Text, kBlankAndControls);
    int v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return 0;
    return v;
}

}  // namespace lw
