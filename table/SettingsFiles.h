// Page settings files: the operation table tFilter (Row filter, Column filter,
// Compute, Column CPU, Splice), the column map tDict (Rearrange columns, Build
// Matrix), their INI-format settings files, and SaveLoadSetup, the part of the
// pages' save and load buttons after the file dialog (pages/app/SetupDialogs.h).
//
// These units show no box: a load or save says how it ended in its tStatus,
// and the caller shows a failure.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "table/EngineHost.h"

namespace lw {

// One operation line of a page's set-up.
struct tFilterLine {
    int Int1 = 0, Int2 = 0, Int3 = 0, Int4 = 0, Int5 = 0, Int6 = 0;
    int IntSpare = 0;  // never stored, used by no page
    float Float1 = 0, Float2 = 0, Float3 = 0, Float4 = 0, Float5 = 0, Float6 = 0;
    bool Bool1 = false, Bool2 = false, Bool3 = false, Bool4 = false, Bool5 = false, Bool6 = false;
    std::string Col1, Col2, Col3, Col4, Col5, Col6, Col7, Col8, Col9, Col10, Col11, Col12;
    std::string Par1, Par2, Par3, Par4, Par5, Par6, Par7, Par8, Par9, Par10, Par11, Par12;
    std::string Operator;
    std::string FileName;  // never stored; the row filter keeps the file being filtered here

    // The numbered fields by number: IntN(1..6), FloatN(1..6), BoolN(1..6),
    // ColN(1..12), ParN(1..12). A number out of range is a programming error
    // (std::out_of_range).
    int& IntN(int K);
    float& FloatN(int K);
    bool& BoolN(int K);
    std::string& ColN(int K);
    std::string& ParN(int K);
    int IntN(int K) const { return const_cast<tFilterLine*>(this)->IntN(K); }
    float FloatN(int K) const { return const_cast<tFilterLine*>(this)->FloatN(K); }
    bool BoolN(int K) const { return const_cast<tFilterLine*>(this)->BoolN(K); }
    const std::string& ColN(int K) const { return const_cast<tFilterLine*>(this)->ColN(K); }
    const std::string& ParN(int K) const { return const_cast<tFilterLine*>(this)->ParN(K); }
};

// A page's operation table: lines 1 to FilterNumber are in use, line 0 never.
struct tFilter {
    static constexpr int MaxLines = 100;
    std::array<tFilterLine, MaxLines + 1> Line;
    int FilterNumber = 0;
    bool Replace = false;   // write each result over its source file
    bool MatchAll = false;  // "Match all" (row filter), "Match all files" (column filter)
    std::string Comment;    // used by no page, never stored
};

// A column map: Assign[i] (i = 1..10,000) is the 1-based source column of
// output column i, 0 for none; Assign[0] is never used.
struct tDict {
    static constexpr int MaxColumns = 10000;
    std::array<int, MaxColumns + 1> Assign{};
    bool Replace = false;  // write each result over its source file (Rearrange columns)
    int FileFormat = 0;    // 1 simple ASCII, 2 Stanford Cluster, 0 none (Build Matrix)
};

// Empties the table: every line cleared, FilterNumber 0, both flags false.
void FilterTable_Clear(tFilter& Table);
// Resets line LineNumber (0..100; others are ignored) and the table's flags.
void FilterTable_ClearLine(tFilter& Table, int LineNumber);

// Writes the table as a filter file, replacing any file of that name whole
// and atomically. An empty name gives BadInput "No file specified" and writes
// nothing; a file that cannot be written gives WriteError with a text naming
// it (the old file stays).
tStatus FilterTable_SaveToFile(const tFilter& Table, const std::string& FileName);

// Reads a filter file into the table over what it holds (callers clear it
// first); lines beyond the new FilterNumber keep their contents. FilterNumber
// is kept within 0..100. An empty name gives BadInput "No file specified" and
// reads nothing. A file that does not exist or cannot be read gives the empty
// set-up and ReadError with a text naming it; a file without the section
// "General" is no settings file, and one cut short (SetupFile_CheckWhole, or
// fewer [Filter N] sections than its FilterNumber of 0 to 100 counts) is
// damaged: BadInput naming it (and the first missing line).
tStatus FilterTable_LoadFromFile(tFilter& Table, const std::string& FileName);

// Whether a loaded set-up means anything: BadInput naming FileName when no
// line 1..FilterNumber yields an operation (Yields), or when a line that does
// names a source column (the field Column, when given) outside 1..10,000.
tStatus FilterTable_Check(const tFilter& Table, const std::string& FileName,
                          const std::function<bool(const tFilterLine&)>& Yields, int tFilterLine::*Column = nullptr);

// Whether a filter file is whole: its FilterNumber a count of 0 to 100 and a
// section [Filter N] for each of its lines (a file cut short,
// or a count beyond the sections, is damaged). BadInput naming the file and the line.
tStatus FilterTable_CheckFile(const std::string& FileName);

// The check every reader of a set-up file (filters, dictionaries, Compute,
// scripts) makes of its bytes: a file whose last line has no line end was
// cut short while it was written (IniCutShort) and is refused, BadInput
// "<Where>[, line N]: it ends in "<line>" without a line end (the file is
// cut short)", N the [Filter N] section it ends in. Done for a whole file.
tStatus SetupFile_CheckWhole(std::string_view Bytes, const std::string& Where);

// Sets every Assign entry to 0; Replace and FileFormat stay.
void Dict_Clear(tDict& Map);

// Writes a dictionary file (whole and atomically), the count of its entries
// ("Columns") before them; BadInput "No file
// specified" for an empty name, WriteError naming the file when it cannot be
// written.
tStatus Dict_SaveToFile(const tDict& Map, const std::string& FileName);

// Reads a dictionary file: assigned output columns come back as 1, 2, 3, ...
// in their order. BadInput "No file specified" for an empty name; a file that
// does not exist or cannot be read gives the empty map and ReadError with a
// text naming it. A file without the dictionary section, without any entry
// that names a source column, or with a source column outside 0..10,000
// (0: none) is no dictionary, and one cut short (SetupFile_CheckWhole, or
// fewer entries than its "Columns" count, when it has one) is damaged:
// BadInput naming the file (and the value), the map empty.
tStatus Dict_LoadFromFile(tDict& Map, const std::string& FileName);

// Text without one leading and one trailing double quote, each when present.
std::string StripQuotes(const std::string& Text);

// The records SaveLoadFilter works on, by mode (the main window's fields).
struct tPageSetups {
    tDict* Dictionary = nullptr;         // modes 2, 102
    tFilter* RowFilter = nullptr;        // 3, 103
    tFilter* ColFilter = nullptr;        // 4, 104
    tFilter* Compute = nullptr;          // 5, 105
    tDict* Matrix_Dictionary = nullptr;  // 6, 106
    tFilter* ColCPU = nullptr;           // 7, 107
    tFilter* SliceFile = nullptr;        // 8, 108 (Splice files)
};

// The kind of set-up a save (Mode 2 to 8) or load (Mode 102 to 108) works
// on: its name for the dialog title, the dialog's filter and the extension.
struct tSetupKind {
    const char* Kind;    // "Row filter", ...
    const char* Filter;  // "Row filter (*.LW_RWF)|*.LW_RWF"
    const char* Ext;     // ".LW_RWF"
};

// The kind of Mode when Setups holds its record; nullptr for an unknown mode
// or a missing record.
const tSetupKind* SetupKindOfMode(int Mode, const tPageSetups& Setups);

// Saves (Mode 2 to 8) or loads (Mode 102 to 108) the set-up of one page from
// or to FileName. A saved name always gets the kind's extension; a loaded
// name is used as it is. BadInput for an unknown mode or a missing record;
// otherwise how the save or load ended.
tStatus SaveLoadSetup(int Mode, const std::string& FileName, const tPageSetups& Setups);

}  // namespace lw
