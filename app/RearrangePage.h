// Rearrange columns: writes every selected file again with its columns in the
// order of a column dictionary (output column i takes source column n). The
// engine streams one file through the compiled dictionary and needs no
// window; TRearrangePage holds the page's grids and handlers.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lw {

// How a rearrangement of one file ended.
enum class tRearrangeResult {
  Done,          // the result is complete and in place
  Aborted,       // stopped on the user's request; nothing written
  CannotRead,    // the source could not be opened or read; nothing written
  CannotCreate,  // the result could not be created; nothing written
  CannotWrite,   // writing or renaming the result failed; nothing written
};

// The source columns of a dictionary's assignments (entries 1..10,000 of
// Assign, in order), those above 0 only: the list a line is rebuilt from.
std::vector<int> Rearrange_CompileColumns(const int* Assign, int Entries);

// Called every 100th line with the running line count; true stops the file.
using tRearrangeCheck = std::function<bool(int Lines)>;

// Streams Source (LF or CR LF line ends) to Target, each line split at TAB
// (double quotes protect a TAB) and rebuilt from Columns: field n and a TAB
// for every listed column n that the line has, the final TAB removed. Lines
// are separated by CR LF; the last line has no line end; an empty source
// gives an empty result. The result goes through the atomic writer, so
// Target (which may be Source itself) is replaced only by a complete result.
// Lines is increased by one per line read. ErrorText says why a file could
// not be read or written.
tRearrangeResult Rearrange_File(const std::string& Source, const std::string& Target, const std::vector<int>& Columns,
                                int& Lines, const tRearrangeCheck& Check, std::string& ErrorText);

}  // namespace lw
