// Cutting table lines into fields, counting fields and squaring a table up.
//
// Every splitter here follows one rule: a double quote toggles the quoted
// state and stays in the field, a delimiter inside quotes does not split, an
// empty line has no field and a trailing delimiter gives an empty last field.
// A line that would end in the quoted state (free text from R or a
// spreadsheet with an odd number of quotes) is split as if its last quote,
// the one that pairs with none, were an ordinary character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/StringList.h"

namespace lw {

// Fields of Line split at Delim, as views into Line (valid while Line is).
// Stops after MaxFields fields: the last one then holds only its own text and
// the fields after it are not produced. The readers of large tables use it:
// no field is copied, and a line without quotes is cut in one plain scan.
void SplitFieldViews(std::string_view Line, std::vector<std::string_view>& Fields, std::size_t MaxFields = SIZE_MAX,
                     char Delim = '\t');

// Clears List and adds copies of the fields of Line split at Delim (a
// one-character text; any other length never matches, giving one field).
// The strings List already holds are reused, so that splitting line after
// line allocates only when a field grows.
void SplitLine(std::string_view Line, std::string_view Delim, std::vector<std::string>& List);

// SplitLine at the first character of Delim (the usual call with "\t"); an
// empty Delim splits nothing.
void SplitLineAt(std::string_view Line, std::vector<std::string>& List, std::string_view Delim);

// The same into a string list.
void SplitLine(std::string_view Line, std::string_view Delim, TStringList& List);
void SplitLineAt(std::string_view Line, TStringList& List, std::string_view Delim);

// 0 for an empty line, otherwise 1 + the delimiters met outside double quotes.
int CountFields(std::string_view Line, char Delim);

// The index of the quote a line leaves unpaired (its last one, when it has
// an odd number of quotes), or npos when its quotes pair up. A page counts
// such lines to say how many it met.
std::size_t UnpairedQuoteAt(std::string_view Line);

// ------------------------------------------------------------- squaring up

// Pads every line with TABs to Width fields; longer lines stay as they are.
// Width 0 first strips the trailing TABs of every line and takes the largest
// field count. An empty line counts as no field and receives Width TABs.
void SquareUpTable(std::vector<std::string>& Lines, int Width = 0);
void SquareUpTable(TStringList& Lines, int Width = 0);

// The width SquareUpTable with Width 0 finds for one line: its field count
// after its trailing TABs are removed. The largest over a table is the width
// that table squares up to.
int SquareUpWidth(std::string_view Line);

// One line as SquareUpTable with Width 0 leaves it in a table of that width
// (trailing TABs removed, then padded to Width fields): a streamed table is
// squared line by line with the width of a first pass.
void SquareUpLine(std::string& Line, int Width);

}  // namespace lw
