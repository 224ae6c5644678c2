// Table text utilities shared by the engines and pages: cutting file names
// and texts apart, inserting fields, the buffered byte reader and the
// value/line-number pairs with their statistics and sort. (Splitting table
// lines and squaring tables up are in FieldSplit.h, the number readers and
// the readers of parameters in NumberRead.h; both come with this header.)
//
// Texts are byte strings: table bytes pass through unchanged, so wide and 8-bit
// texts are both std::string here.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "table/EngineHost.h"
#include "table/FieldSplit.h"
#include "table/NumberRead.h"
#include "toolkit/core/Status.h"
#include "toolkit/core/StringList.h"

namespace lw {

// ---------------------------------------------------------------- file names

// Splits Path into folder (with its trailing "/"), file name and extension
// (with its "."). "/" is the only separator; the extension is taken from the
// last path element only, and a dot that starts that element (".profile") is
// no extension. Empty Path gives three empty results.
void SplitFileName(const std::string& Path, std::string& Dir, std::string& Name, std::string& Ext);

// Text with every trailing occurrence of Ch removed.
std::string RemoveTrailingChar(const std::string& Text, char Ch);

// ------------------------------------------------------------ fields of a line

// Value made field N + 1 of Line (after field N); N = 0 puts it first, an N
// beyond the line's delimiters appends it. Only a one-character Delim matches
// inside the line. Double quotes protect delimiters, as the splitters take them.
std::string InsertField(const std::string& Line, const std::string& Delim, const std::string& Value, int N);

// Cuts the text before the first occurrence of Delim out of Source (no quote
// handling; Delim may be longer than one character). Without Delim in Source
// (an empty Delim is never found) the whole Source is the token and Source
// becomes empty.
std::string CutToken(std::string& Source, std::string_view Delim);

// Clears List and adds the tokens of Text cut by CutToken: consecutive
// delimiters give empty tokens, a trailing delimiter gives no empty last token.
void SplitTokens(std::string Text, std::vector<std::string>& List, std::string_view Delim);
void SplitTokens(std::string Text, TStringList& List, std::string_view Delim);

// Clears List and adds the lines of Text, split at LF, CR LF or CR alike (text
// pasted from other programs ends its lines with LF only); a final line end
// gives no empty last line, an empty line between two line ends is kept.
void SplitTextLines(std::string_view Text, std::vector<std::string>& List);

// Clears List and adds the pieces of a text pasted into one row: each line of
// Text (SplitTextLines) cut at TAB by SplitTokens, the pieces of all lines in
// order, so that no piece keeps a line end.
void SplitPastedRow(std::string_view Text, std::vector<std::string>& List);

// ------------------------------------------------------- buffered byte reader

// One open file read byte by byte through a buffer of fixed size.
struct tBFile {
    std::string FileName;
    std::vector<std::uint8_t> Buffer;  // BufferSize + 10 bytes, a block kept from index 1
    int Position = -1;                 // index of the next byte to return
    int Count = 0;                     // bytes the last block read delivered
    int BufferSize = 0;                // bytes asked for by each block read
    bool AtEnd = false;                // the last block read delivered fewer bytes than asked
    int File = -1;                     // the open file (read-only), -1 when not open
    tStatus Status;                    // ReadError: why the file could not be opened or read

    tBFile() = default;
    tBFile(const tBFile&) = delete;
    tBFile& operator=(const tBFile&) = delete;
    ~tBFile();
};

// Allocates the buffer, stores BufferSize and FileName and opens the file
// read-only. Returns ReadError (also kept in Status), its text naming the
// file and the reason, when the file cannot be opened; the reader then reads
// as empty.
tStatus BFile_Open(tBFile& BF, const std::string& FileName, int BufferSize);

// The next byte of the file (0 to 255), or -1 at the end (also for a file
// that could not be opened, and after a read error, which sets Status).
int BFile_ReadByte(tBFile& BF);

// Frees the buffer and closes the file.
void BFile_Close(tBFile& BF);

// ------------------------------------------------- value/line-number pairs

// One value and the number of the table line it came from.
struct tmySingleEntry {
    float Value = 0.0f;
    float Line = 0.0f;
};

// Value/line-number pairs used from index 1 (the main window's sData). Writing
// through operator[] grows the array as needed, keeping earlier entries in
// place (references stay valid); reading an entry never written gives zeros.
class tmySingleArray {
public:
    tmySingleArray() = default;

    tmySingleEntry& operator[](std::size_t I) {
        if (I >= Entries.size()) Entries.resize(I + 1);
        return Entries[I];
    }
    tmySingleEntry operator[](std::size_t I) const { return I < Entries.size() ? Entries[I] : tmySingleEntry{}; }

    std::size_t size() const { return Entries.size(); }
    void resize(std::size_t N) { Entries.resize(N); }
    void clear() { Entries.clear(); }

private:
    std::deque<tmySingleEntry> Entries;
};

// Mean of the values 1..N (summed in double precision); 0 when N < 1.
float SData_Mean(const tmySingleArray& Data, int N);

// Mean of (value - Mean)^2 over 1..N (double precision); 0 when N < 1.
float SData_MeanSquaredDeviation(const tmySingleArray& Data, int N, float Mean);

// Population standard deviation: the root of the mean squared deviation when
// that is above 0, else 0.
float SData_SDev(const tmySingleArray& Data, int N, float Mean);

// Sorts entries Lo..Hi by value, ascending for Direction 1, descending
// otherwise; the line number travels with its value. Equal values end in the
// order of the first-element-pivot scheme with hole filling (not stable),
// computed without deep recursion and without quadratic time.
void SData_Sort(tmySingleArray& Data, int Lo, int Hi, int Direction);

// ---------------------------------------------------------------- reading a table whole

// The one reader of a whole table that lets events through: reads FileName
// into Lines (LF or CR LF; a final line end adds no
// empty line). ReadError naming the file when it cannot be read. The reading
// lets events through by Host.GoOn (with AbortQuestion when not empty) after
// every full piece read: Aborted, Lines empty, when it says stop.
tStatus ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines, tEngineHost& Host,
                      const std::string& AbortQuestion = {});

}  // namespace lw
