// The Rearrange columns engine: one table file written again with its columns
// in the order of a compiled column dictionary, streamed through a fixed
// buffer. It reports progress and asks about an abort through a tEngineHost.
#pragma once

#include <string>
#include <vector>

#include "table/EngineHost.h"
#include "table/StreamWorkers.h"

namespace lw {

// The source columns of a dictionary's assignments (entries 1..Entries of
// Assign, in order), those above 0 only: the list a line is rebuilt from.
std::vector<int> Rearrange_CompileColumns(const int* Assign, int Entries);

// Streams Source (LF or CR LF line ends) to Target, each line split at TAB
// (double quotes protect a TAB) and rebuilt from Columns: field n and a TAB
// for every listed column n that the line has, the final TAB removed. Lines
// are separated by CR LF; the last line has no line end; an empty source
// gives an empty result. The result goes through the atomic writer, so
// Target (which may be Source itself) is replaced only by a complete result.
// Lines is increased by one per line written; every 100th line moves bar 1
// to its number div 100 and shows "Processing line <number>". Then, before
// each chunk of lines is written, Host.GoOn is asked (a stop ends the file,
// the chunk's lines not counted); with an
// AbortQuestion, an Esc asks it first and only Yes stops.
// Ok; Aborted (nothing written); ReadError (the source could not be opened or
// read) or WriteError (the result could not be created, written or put in
// place), nothing written, with the text naming the file. The lines are
// rebuilt in chunks on worker threads (Workers); the result, the bar and the
// status, all on the calling thread, are the same whatever their number.
tStatus Rearrange_File(const std::string& Source, const std::string& Target, const std::vector<int>& Columns,
                       int& Lines, tEngineHost& Host, const tStreamWorkers& Workers = {},
                       const std::string& AbortQuestion = {});

}  // namespace lw
