// The Merge tables engine: joins a lookup table to a walked table by a link
// column. The key table (the lookup table's keys, sorted), its search, the
// three joins and the multiple-key screening work on line lists and files;
// they report progress through a tEngineHost and show no window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "table/EngineHost.h"

namespace lw {
class TSourceGuard;
}

namespace lw {

// ------------------------------------------------------------------ key table

// One line of the lookup table: its 0-based line number and normalised key.
struct tMergeLTEntry {
    int ID = 0;
    std::string Name;
};
using tMergeLT = std::vector<tMergeLTEntry>;

// Builds a key table of Lines in line order (ID = 0-based line number; Name =
// the field at Link, empty when the line is shorter, lower-cased A to Z and
// trimmed) and returns the largest field count met (Fields). With a Host its
// GoOn is asked before each line; a stop ends the table early (the caller
// asks Host->Stopped()).
int MergeKeys_Build(const std::vector<std::string>& Lines, int Link, tMergeLT& aMLT, tEngineHost* Host = nullptr);

// Sorts entries Low..High by Name (byte order), ascending, in the order of
// equal keys that the first-element-pivot scheme with hole filling gives,
// without deep recursion and in O(n log^2 n) also on sorted input and runs of
// equal keys. Counter counts the partitions; every hundredth moves bar 2 of
// Host to Counter div 100, and Host's GoOn is asked at each. False when it
// said stop (the entries are then in no particular order).
bool MergeKeys_Sort(tMergeLT& aMLT, int Low, int High, int& Counter, tEngineHost& Host);

// Binary search of a sorted key table between Low and High for Key (which is
// lower-cased first). Exact: the entry whose Name equals Key. Partial: the
// last two candidates of the search also match when their Name contains Key
// (the later one wins); an empty key never occurs inside a name. Returns the
// entry's ID and sets Position, or returns -1 and leaves Position unchanged.
// An empty range (High < Low) finds nothing.
int MergeKeys_Find(const std::string& Key, const tMergeLT& aMLT, int Low, int High, bool Partial, int& Position);

// A sorted key table from which entries can be taken out for the rest of a
// file ("Empty matching lines") and put back for the next one; positions are
// those of the entries still in the table, as if the others had been removed
// and the rest moved up.
class TMergeKeyTable {
public:
    TMergeKeyTable() = default;
    // Takes a sorted key table.
    explicit TMergeKeyTable(tMergeLT Sorted);

    const tMergeLT& Entries() const { return keys_; }
    // Entries still in the table.
    int Count() const { return alive_; }
    // The entry at Position (0 .. Count() - 1) among those still in the table.
    const tMergeLTEntry& At(int Position) const;

    // MergeKeys_Find over all entries still in the table.
    int Find(const std::string& Key, bool Partial, int& Position) const;
    // The same for a key already lower-cased: nothing is copied.
    int FindLowered(std::string_view Key, bool Partial, int& Position) const;
    // Starts loading from memory what FindLowered of Key will read first, so
    // that the searches of a batch of lines wait for memory together.
    void Prefetch(std::string_view Key, bool Partial) const;
    // The line number (ID) of the whole table's answer for a lower-cased key
    // as far as it is known without a search (exact matching), else -1: a
    // hint of what the join will read next.
    int PeekID(std::string_view Key, bool Partial) const;
    // The whole table's answer for a lower-cased key as Peek finds it without
    // a search (Known: exact matching; Whole -1: no name equals the key).
    struct tPeek {
        bool Known = false;
        int Whole = -1;
        int ID = -1;
    };
    tPeek Peek(std::string_view Key, bool Partial) const;
    // FindLowered of a key whose answer Peek gave, without looking it up
    // again. Entry receives the index in Entries() of the entry found, for
    // TakeOut; where that index is known without a search, Position is not
    // counted out and Entry is the only answer besides the ID.
    int FindPeeked(std::string_view Key, bool Partial, const tPeek& Peeked, int& Position, int& Entry) const;
    // Takes the entry found by FindPeeked out of the table: by its index
    // when known (Entry >= 0), else at Position.
    void TakeOut(int Position, int Entry);
    // Takes the entry at Position out of the table (a position outside the
    // table is ignored).
    void Remove(int Position);
    // Puts every entry back.
    void Restore();
    // Makes the index of exact answers now rather than on the first exact
    // search: afterwards exact searches of a table from which nothing is
    // taken out only read it, so several threads may search it together.
    void PrepareSharedLookups() const {
        if (exact_.empty()) BuildExact();
    }

private:
    int Physical(int Position) const;
    // Entries still in the table before the entry at index Index.
    int Rank(int Index) const;
    // The answer of the search over the whole table for a lower-cased key
    // (its position, or -1), remembered per key: a walked table repeats its
    // keys, so each distinct key is searched once.
    // ID receives the entry's line number when one is found.
    int WholeAnswer(std::string_view Key, bool Partial, int& ID) const;
    int PartialAnswer(std::string_view Key) const;
    // FindLowered from the whole table's answer (Whole, its ID).
    // Entry (when not null) receives the entry's index where it is known
    // without a search, and then Position is left as it is.
    int FindFrom(std::string_view Key, bool Partial, int Whole, int ID, int& Position, int* Entry = nullptr) const;
    void RemoveIndex(int Index);

    // Open-addressing hash table of the whole-table answers of partial
    // matching (a power of two of 12-byte slots, at most half used, so that
    // the table of a large lookup table stays in the processor's cache). A
    // slot keeps part of its key's hash and checks the key against the name
    // found (an exact match) or against its own copy (Keys).
    struct tCacheSlot {
        std::uint32_t Tag = 0;
        int Position = -2;  // -2: empty slot; -1: the key is not in the table
        int Key = -1;       // index into Keys; -1: the key is the name at Position
    };
    struct tAnswerCache {
        std::vector<tCacheSlot> Slots;
        std::vector<std::string> Keys;
        int Used = 0;
    };
    mutable tAnswerCache partial_;

    // The exact answers of every name in the table, made once on the first
    // exact search (a key that is no name is not in the table: no search).
    // A slot holds the name's first eight bytes, so that a short key is
    // checked without reading the key table.
    struct tExactSlot {
        std::uint64_t Head = 0;    // the name's first eight bytes, zero-padded
        std::uint32_t Length = 0;  // the name's length
        int Position = -1;         // -1: empty slot
        int ID = 0;                // the line number of the entry at Position
    };
    void BuildExact() const;
    const tExactSlot* ExactSlot(std::string_view Key) const;
    mutable std::vector<tExactSlot> exact_;
    tMergeLT keys_;
    std::vector<char> unique_;  // the entry's name differs from both neighbours'
    std::vector<char> in_;      // the entry is still in the table
    std::vector<int> tree_;     // Fenwick tree of the entries still in, 1-based
    int alive_ = 0;
    int step_ = 1;  // highest power of two not above the entry count
};

// ----------------------------------------------------------------- the joins

// Layouts of a joined line (RadioGroup1).
enum : int { MergeAddInFront = 0, MergeAppendAtEnd = 1, MergeReplaceLink = 2 };

struct tMergeSettings {
    int Mode = MergeReplaceLink;  // layout
    bool EmptyLines = false;      // each key entry joins at most one walked line per file
    bool Partial = false;         // partial key matching
    int HeaderLines = 0;          // the first lines pair with the lookup table's first lines
};

// Receives one output line (without its line end); false stops the join.
using tMergeLineWriter = std::function<bool(std::string_view Line)>;
// Gives the next walked line (valid until the next call); false at the end.
using tMergeLineSource = std::function<bool(std::string_view& Line)>;

// The joins move bar 1 of Host every tenth walked line to the line number
// div 10 and let the windows repaint; the caller sets the bar's maximum.

// One walked table joined with a lookup table: one output line per walked
// line. L1 is the lookup table, Keys its sorted key table, L2 the walked
// table with its link column Link2, Fields the largest field count of L1.
// Returns the number of joined lines; Complete is false when Write refused a
// line or Host's GoOn, asked before each line, said stop (the join stopped
// there).
int MergeTableLines(const std::vector<std::string>& L1, const std::vector<std::string>& L2, TMergeKeyTable& Keys,
                    int Link2, int Fields, const tMergeSettings& Settings, const tMergeLineWriter& Write,
                    bool& Complete, tEngineHost& Host);
// The same with the walked lines streamed from NextLine.
int MergeTableLines(const std::vector<std::string>& L1, const tMergeLineSource& NextLine, TMergeKeyTable& Keys,
                    int Link2, int Fields, const tMergeSettings& Settings, const tMergeLineWriter& Write,
                    bool& Complete, tEngineHost& Host);

// How the join of one file ended: Ok (the result is complete and in place),
// ReadError (the walked file could not be read; nothing written) or
// WriteError (the result could not be created or written; nothing written),
// with the text naming the file.
struct tMergeFileResult {
    tStatus Status;
    int Matches = 0;
    int Width = 0;  // the walked file's widest line (fields), as it was squared up
    std::int64_t UnpairedQuotes = 0;  // lines whose double quotes do not pair up
};

// The join of one walked file streamed from disk, squared up on the way,
// joined and written to Target through the atomic writer (Target may be
// Source itself); the file is never held whole in memory. The file goes in
// chunks of whole lines to worker threads (one per CPU the process may run
// on). While its lines all have the first line's field count and no trailing
// TAB it is joined in one pass; otherwise a first pass finds the width it
// squares up to and its line count, and a second joins it. Bar 1 of Host
// runs to the line count div 10 (in one pass its end is estimated from the
// first chunk until the count is known); the bar, the stop request (checked
// whenever a tenth line has been passed), the writing and the taking out of
// "Empty matching lines" stay on the calling thread, and the result is the
// same byte for byte as that of a join line by line. The host lets window
// events through while the workers read L1, so the join shares the ownership
// of the lookup lines: whatever those events free, the lines stay until the
// workers have ended.
using tSharedLines = std::shared_ptr<const std::vector<std::string>>;
tMergeFileResult MergeFile_Streamed(const std::string& Source, const std::string& Target, tSharedLines L1,
                                    TMergeKeyTable& Keys, int Link2, int Fields, const tMergeSettings& Settings,
                                    tEngineHost& Host);

// How a streamed join spreads its work (the defaults are the program's).
struct tMergeStreamOptions {
    int Workers = 0;                                // 0: one per CPU, at most 8; 1: all on the calling thread
    std::size_t ChunkBytes = std::size_t{1} << 20;  // bytes of whole lines per chunk
    bool Serial = false;                            // join line by line on the calling thread
    // The sources read before this file (the lookup table): the result is
    // put in place only while they too are the files that were read.
    const TSourceGuard* Reference = nullptr;
};
tMergeFileResult MergeFile_Streamed(const std::string& Source, const std::string& Target, tSharedLines L1,
                                    TMergeKeyTable& Keys, int Link2, int Fields, const tMergeSettings& Settings,
                                    tEngineHost& Host, const tMergeStreamOptions& Options);

// All In One: appends the lines of one table to the rows of the combined
// table AIO (the fixed table squared up, one row per fixed line). Normally
// the walked table L2 is the variable file and each of its lines is appended
// to the row of the fixed line it matches; a row matched a second time in the
// same file is left as it is and the repeat is logged through Host. With
// Reverse the walked table L2 is the fixed table and each row i gets the line
// of the variable file (lookup table L1) that its key matches. Keys are
// lower-cased, not trimmed. Afterwards AIO is squared up. Returns the matches.
// Host's GoOn is asked before each line, also while AIO is squared up; a stop
// ends the join early and AIO is not squared up (the caller asks
// Host.Stopped() and keeps nothing of AIO).
int MergeAllInOneLines(std::vector<std::string>& AIO, const std::vector<std::string>& L1,
                       const std::vector<std::string>& L2, TMergeKeyTable& Keys, int Link2, bool Reverse,
                       const tMergeSettings& Settings, tEngineHost& Host);

// SquareUpTable (table/FieldSplit.h) with Width 0, asking Host's GoOn before
// each line: false when it says stop, the lines then part squared up (the
// caller writes nothing of them).
bool SquareUpTable(std::vector<std::string>& Lines, tEngineHost& Host);

// Line-wise join without link columns: line i of the output is fixed line i,
// TAB, variable line i (layouts 0 and 2) or variable line i, TAB, fixed line i
// (layout 1); the fixed part is empty past the fixed table's end. False when
// Write refused a line or Host's GoOn, asked before each line, said stop.
bool MergeLinewise(const std::vector<std::string>& Fixed, const std::vector<std::string>& Variable, int Mode,
                   const tMergeLineWriter& Write, tEngineHost& Host);

// The multiple-key screening of a sorted key table: every non-empty key whose
// search (with the given partial setting) finds an entry that has a direct
// neighbour of exactly that name. Adds one line per such key to Lines (five
// blanks, the sorted position right-aligned in six, ": ", the name found) and
// returns their number. Bar 2 of Host runs to 100 on the way; Host's GoOn is
// asked at each entry, and a stop ends the screening (Host.Stopped()).
int MergeKeys_Screen(const tMergeLT& aMLT, bool Partial, std::vector<std::string>& Lines, tEngineHost& Host);

}  // namespace lw
