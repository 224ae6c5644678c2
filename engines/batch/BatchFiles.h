// Reading and writing whole text tables for the batch engines: a file as a
// list of lines, and a list of lines written atomically.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "table/EngineHost.h"
#include "table/SourceGuard.h"

namespace lw {

// Reads FileName whole into Lines (LF or CR LF; a final line end adds no
// empty line). ReadError naming the file when it cannot be read.
tStatus ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines);

// Writes Lines to FileName through a temporary file, CR LF after every line
// (FinalLineEnd false: none after the last). The target is replaced only when
// the whole text was written; WriteError naming the file otherwise. With
// Sources (each noted before it was read), only while every source is still
// the file that was read: ReadError for one that changed, nothing written.
tStatus WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines, bool FinalLineEnd = true,
                       const TSourceGuard* Sources = nullptr);
inline tStatus WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines,
                              const TSourceGuard& Sources) {
    return WriteTextLines(FileName, Lines, true, &Sources);
}

// The file name without its folder, and without folder and extension.
std::string FileNameOnly(const std::string& FileName);
std::string FileBaseName(const std::string& FileName);

// An integer text of a set-up ("" and text that is not a number give 0).
int SetupInt(const std::string& Text);

}  // namespace lw
