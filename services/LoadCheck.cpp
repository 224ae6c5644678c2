/*
 * Judges a load by two signs, a NUL byte in what was read or a count of zero values, and turns
 * either one into a BadInput status.
 */
#include "services/LoadCheck.h"

#include "toolkit/core/Files.h"

namespace lw {

bool BytesAreNoText(std::string_view Bytes) { return Bytes.find('\0') != std::string_view::npos; }

bool FileIsNoText(const std::string& Path) {
    TRegularFileStream in(Path);  // a named pipe is never waited on
    if (!in) return false;
    std::string head(64 * 1024, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // Shrinks the buffer to the bytes read; otherwise its own zero filling would make a short text
    // file count as no text.
    head.resize(std::size_t(in.gcount()));
    return BytesAreNoText(head);
}

std::string NoValueReadText(const std::string& Source) {
    if (Source == kPastedSource) return "No value on the clipboard";
    return "Empty or un-readable file\n" + Source;
}

tStatus CheckValuesRead(const std::string& Source, std::size_t Values, bool NoText) {
    if (Values == 0 || NoText) return {tStatusCode::BadInput, NoValueReadText(Source)};
    return {};
}

}  // namespace lw
