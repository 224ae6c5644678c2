#include "engines/batch/BatchFiles.h"

#include <charconv>

#include "table/TableText.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Strings.h"

namespace lw {

tStatus ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines) {
    Lines.clear();
    std::string data;
    if (!FileExists(FileName) || !ReadFileBytes(FileName, data))
        return tStatus(tStatusCode::ReadError, "Cannot open file " + FileName);
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string::npos) end = data.size();
        std::size_t stop = end;
        if (stop > pos && data[stop - 1] == '\r') --stop;
        Lines.emplace_back(data, pos, stop - pos);
        pos = end + 1;
    }
    return tStatus::Done();
}

tStatus WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines, bool FinalLineEnd,
                       const TSourceGuard* Sources) {
    AtomicFileWriter w;
    if (!w.Open(FileName)) return tStatus(tStatusCode::WriteError, "Cannot create file " + FileName + ": " + w.ErrorText());
    // The text is gathered and written in pieces of a little over 64 KiB.
    std::string piece;
    bool ok = true;
    for (std::size_t i = 0; i < Lines.size() && ok; ++i) {
        piece += Lines[i];
        if (FinalLineEnd || i + 1 < Lines.size()) piece += "\r\n";
        if (piece.size() > 65536) {
            ok = w.Write(piece);
            piece.clear();
        }
    }
    if (ok && !piece.empty()) ok = w.Write(piece);
    if (ok && Sources) return Sources->Commit(w, "Cannot write file " + FileName);
    if (!ok || !w.Commit()) return tStatus(tStatusCode::WriteError, "Cannot write file " + FileName + ": " + w.ErrorText());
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
