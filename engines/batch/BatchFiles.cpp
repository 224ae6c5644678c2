/*
 * Writes a list of lines as one text file that appears under its name only when complete, and
 * holds small helpers for file names and set-up numbers. WriteTextLines opens the writer, has
 * WriteTextLinesTo fill it piece by piece, and commits last. A stop or a failed write abandons the
 * writer before any commit.
 */
#include "engines/batch/BatchFiles.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "table/TableText.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Strings.h"

namespace lw {

tStatus WriteTextLinesTo(AtomicFileWriter& Writer, const std::vector<std::string>& Lines, tEngineHost* Host,
                         bool FinalLineEnd, const std::string& AbortQuestion) {
    const std::string& name = Writer.Path();
    // The text is gathered and written in pieces of a little over 64 KiB;
    // the events go through after each, the last one included (so that a stop
    // that comes while the result is begun leaves the target as it was).
    std::string piece;
    bool ok = true;
    // Returns false only when the host says stop. A failed write returns true and leaves ok false,
    // which ends the loop and skips the last put, so that it is reported as WriteError and not as
    // Aborted.
    auto put = [&] {
        ok = Writer.Write(piece);
        const std::size_t work = piece.size() + 1;
        piece.clear();
        return !ok || !Host || Host->GoOn(AbortQuestion, work);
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
        // The message is built before Abandon, so it carries the error of the failed write.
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

// The whole trimmed text must be a number that fits an int: " 12 " gives 12, but "12a", "3.5",
// "+5" and an overflowing number give 0. A caller cannot tell these from a real "0".
int SetupInt(const std::string& Text) {
    std::string_view t = Trim(Text, kBlankAndControls);
    int v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return 0;
    return v;
}

}  // namespace lw
