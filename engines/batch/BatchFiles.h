// Writing whole text tables for the batch engines: a list of lines written
// atomically (a file read as a list of lines is ReadTextLines, table/TableText.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "table/EngineHost.h"
#include "table/SourceGuard.h"
#include "table/TableText.h"

namespace lw {

// Writes Lines to FileName through a temporary file, CR LF after every line
// (FinalLineEnd false: none after the last). The target is replaced only when
// the whole text was written; WriteError naming the file otherwise. With
// Sources (each noted before it was read), only while every source is still
// the file that was read: ReadError for one that changed, nothing written.
// The writing lets events through by Host->GoOn (with AbortQuestion when not
// empty): Aborted, the temporary removed and the target as it was, when it
// says stop. Host null: no poll (a result the user chose to keep on a stop).
tStatus WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines, tEngineHost* Host,
                       bool FinalLineEnd = true, const TSourceGuard* Sources = nullptr,
                       const std::string& AbortQuestion = {});
inline tStatus WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines, tEngineHost& Host,
                              const TSourceGuard& Sources) {
    return WriteTextLines(FileName, Lines, &Host, true, &Sources);
}

// The writing of WriteTextLines into an opened writer, without its commit
// (a result of several files puts them all in place once all are written):
// Aborted or WriteError with the writer abandoned.
tStatus WriteTextLinesTo(AtomicFileWriter& Writer, const std::vector<std::string>& Lines, tEngineHost* Host,
                         bool FinalLineEnd = true, const std::string& AbortQuestion = {});

// The file name without its folder, and without folder and extension.
std::string FileNameOnly(const std::string& FileName);
std::string FileBaseName(const std::string& FileName);

// An integer text of a set-up ("" and text that is not a number give 0).
int SetupInt(const std::string& Text);

}  // namespace lw
