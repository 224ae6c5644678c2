// The one check of a viewer's load (open, import, append, drop, paste): a
// load that reads no value, from an empty file, from bytes that are no
// text or from a heading alone, is refused with a message that names the
// file, and what the viewer shows stays as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/core/Status.h"

namespace lw {

// Bytes that no table holds: a NUL byte (a program, an image, random data).
bool BytesAreNoText(std::string_view Bytes);
// The same of a file's first 64 KiB (false when it cannot be read: its
// reader says why).
bool FileIsNoText(const std::string& Path);

// Ok when the load read at least one value (Values: the values it read:
// present numbers, or non-empty cells for a viewer of text) from text;
// else the refusal, BadInput, whose text names Source (a file's name, or
// what was pasted). NoText: the bytes read were no text, whatever was made
// of them.
tStatus CheckValuesRead(const std::string& Source, std::size_t Values, bool NoText = false);

// The Source of a paste: what the clipboard held.
inline constexpr const char* kPastedSource = "the clipboard";

// The refusal's text: "Empty or un-readable file" and the file's name;
// "No value on the clipboard" for a paste.
std::string NoValueReadText(const std::string& Source);

}  // namespace lw
