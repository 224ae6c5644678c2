// The change-while-read check of the engines: see SourceGuard.h.
#include "table/SourceGuard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "table/FieldSplit.h"
#include "toolkit/core/Files.h"

namespace lw {

bool HasCROnlyLineEnds(const std::string& Path) {
    const int fd = OpenRegularFile(Path);
    if (fd < 0) return false;
    char block[65536];
    ssize_t n;
    do {
        n = ::read(fd, block, sizeof block);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0) return false;
    const std::size_t size = static_cast<std::size_t>(n);
    // A compressed file is judged by what it holds, not by its bytes.
    if (size >= 2 && static_cast<unsigned char>(block[0]) == 0x1f && static_cast<unsigned char>(block[1]) == 0x8b)
        return false;
    if (std::memchr(block, '\n', size) != nullptr) return false;
    const char* cr = static_cast<const char*>(std::memchr(block, '\r', size));
    // One CR at the very end of the file is only the end of its one line.
    return cr != nullptr && !(cr == block + size - 1 && size < sizeof block);
}

void TSourceGuard::Note(const std::string& Source, tEngineHost* /*Host*/) {
    tNoted n;
    n.Path = Source;
    n.Known = GetFileIdentity(Source, n.Id);
    n.CROnly = n.Known && HasCROnlyLineEnds(Source);
    sources_.push_back(std::move(n));
}

std::string TSourceGuard::ChangedText(const std::string& Source) {
    return "File \"" + Source + "\" changed while it was read; nothing written";
}

std::string TSourceGuard::CROnlyText(const std::string& Source) {
    return "File \"" + Source +
           "\" has CR line ends only (no LF), which would be read as one line; save it with LF or CR LF line "
           "ends. Nothing written";
}

const FileIdentity* TSourceGuard::IdentityOf(const std::string& Path) const {
    for (const tNoted& n : sources_)
        if (n.Known && n.Path == Path) return &n.Id;
    return nullptr;
}

tStatus TSourceGuard::Check() const {
    for (const tNoted& n : sources_) {
        if (n.CROnly) return tStatus(tStatusCode::ReadError, CROnlyText(n.Path));
        // A source that could not be examined before it was read is judged by
        // its read, which failed or met a file that appeared meanwhile.
        FileIdentity now;
        if (!n.Known || !GetFileIdentity(n.Path, now) || !(now == n.Id))
            return tStatus(tStatusCode::ReadError, ChangedText(n.Path));
    }
    return tStatus::Done();
}

tStatus TSourceGuard::Commit(AtomicFileWriter& Writer, const std::string& WriteFailure) const {
    const tNoted* replaced = nullptr;
    for (const tNoted& n : sources_) {
        if (n.CROnly) {
            Writer.Abandon();
            return tStatus(tStatusCode::ReadError, CROnlyText(n.Path));
        }
        if (n.Known && n.Path == Writer.Path()) {
            replaced = &n;
            continue;  // the writer's own check at the rename
        }
        FileIdentity now;
        if (!n.Known || !GetFileIdentity(n.Path, now) || !(now == n.Id)) {
            Writer.Abandon();
            return tStatus(tStatusCode::ReadError, ChangedText(n.Path));
        }
    }
    if (replaced) Writer.ReplaceOnlyIf(replaced->Id);
    if (!Writer.Commit())
        return tStatus(tStatusCode::WriteError,
                       (WriteFailure.empty() ? "Cannot write file \"" + Writer.Path() + "\"" : WriteFailure) + ": " +
                           Writer.ErrorText());
    return tStatus::Done();
}

bool HasUnpairedQuote(std::string_view Line) { return UnpairedQuoteAt(Line) != std::string_view::npos; }

std::int64_t CountUnpairedQuoteLines(const std::vector<std::string>& Lines) {
    std::int64_t n = 0;
    for (const std::string& line : Lines) n += HasUnpairedQuote(line) ? 1 : 0;
    return n;
}

void ReportUnpairedQuotes(const std::string& Source, std::int64_t Count, tEngineHost& Host) {
    if (Count <= 0) return;
    Host.LogLine("File \"" + Source + "\": " + std::to_string(Count) + (Count == 1 ? " line has" : " lines have") +
                 " a double quote that pairs with none; it was read as an ordinary character");
}

}  // namespace lw
