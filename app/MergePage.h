// Merge tables: joins a reference table (the fixed file) to every selected
// file by a link column. The engine (key table, sort, search, the three
// joins) works on line lists and needs no window; TMergePage holds the page's
// controls and runs it over the selected files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/StringList.h"

namespace lw {

class TForm1Shared;

// ------------------------------------------------------------------ key table

// One line of the lookup table: its 0-based line number and normalised key.
struct tMergeLTEntry {
  int ID = 0;
  std::string Name;
};
using tMergeLT = std::vector<tMergeLTEntry>;

// Cuts Line at TAB into views of its fields, as SplitLineAt does (a double
// quote toggles the quoted state and stays in the field; an empty line has
// no field; a trailing TAB gives an empty last field).
void MergeSplitFields(std::string_view Line, std::vector<std::string_view>& Fields);

// Lower-cases the letters A to Z only.
std::string MergeLowerCase(std::string_view Text);

// Trims leading and trailing characters with codes up to 32.
std::string_view MergeTrim(std::string_view Text);

// Builds a key table of Lines in line order (ID = 0-based line number; Name =
// the field at Link, empty when the line is shorter, lower-cased A to Z and
// trimmed) and returns the largest field count met (Fields).
int MergeKeys_Build(const std::vector<std::string>& Lines, int Link, tMergeLT& aMLT);

// Sorts entries Low..High by Name (byte order), ascending, in the order of
// equal keys that the first-element-pivot scheme with hole filling gives,
// without deep recursion and in O(n log^2 n) also on sorted input and runs of
// equal keys. Counter counts the partitions; Progress (may be empty) is called
// with Counter div 100 every hundredth.
void MergeKeys_Sort(tMergeLT& aMLT, int Low, int High, int& Counter,
                    const std::function<void(int)>& Progress = {});

// Binary search of a sorted key table between Low and High for Key (which is
// lower-cased first). Exact: the entry whose Name equals Key. Partial: the
// last two candidates of the search also match when their Name contains Key
// (the later one wins); an empty key never occurs inside a name. Returns the
// entry's ID and sets Position, or returns -1 and leaves Position unchanged.
// An empty range (High < Low) finds nothing.
int MergeKeys_Find(const std::string& Key, const tMergeLT& aMLT, int Low, int High, bool Partial,
                   int& Position);

// A sorted key table from which entries can be taken out for the rest of a
// file ("Empty matching lines") and put back for the next one; positions are
// those of the entries still in the table, as if the others had been removed
// and the rest moved up.
class TMergeKeyTable {
 public:
  TMergeKeyTable() = default;
  // Takes a sorted key table.
  explicit TMergeKeyTable(tMergeLT Sorted);

  const tMergeLT& Entries() const { return Keys; }
  // Entries still in the table.
  int Count() const { return Alive; }
  // The entry at Position among those still in the table.
  const tMergeLTEntry& At(int Position) const;

  // MergeKeys_Find over all entries still in the table.
  int Find(const std::string& Key, bool Partial, int& Position) const;
  // Takes the entry at Position out of the table.
  void Remove(int Position);
  // Puts every entry back.
  void Restore();

 private:
  int Physical(int Position) const;
  tMergeLT Keys;
  // Answers of searches over the whole table, exact and partial, by key.
  mutable std::unordered_map<std::string, int> Cache[2];
  std::vector<int> Tree;  // Fenwick tree of the entries still in, 1-based
  int Alive = 0;
  int Step = 1;           // highest power of two not above the entry count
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
// Called every tenth walked line with the line number.
using tMergeLineProgress = std::function<void(int Line)>;

// One walked table joined with a lookup table: one output line per walked
// line. L1 is the lookup table, Keys its sorted key table, L2 the walked
// table with its link column Link2, Fields the largest field count of L1.
// Returns the number of joined lines; Complete is false when Write refused a
// line (the join stopped there).
int MergeTableLines(const std::vector<std::string>& L1, const std::vector<std::string>& L2,
                    TMergeKeyTable& Keys, int Link2, int Fields, const tMergeSettings& Settings,
                    const tMergeLineWriter& Write, bool& Complete,
                    const tMergeLineProgress& Progress = {});
// The same with the walked lines streamed from NextLine.
int MergeTableLines(const std::vector<std::string>& L1, const tMergeLineSource& NextLine, TMergeKeyTable& Keys,
                    int Link2, int Fields, const tMergeSettings& Settings, const tMergeLineWriter& Write,
                    bool& Complete, const tMergeLineProgress& Progress = {});

// How the join of one file ended.
struct tMergeFileResult {
  bool Written = false;   // the result is complete and in place
  bool ReadFailed = false;  // the walked file could not be read (nothing written)
  int Matches = 0;
  std::string ErrorText;  // why nothing was written
};

// The join of one walked file streamed from disk: the file is read once to
// find the width it squares up to and its line count (passed to LineCount),
// then again line by line, squared up on the way, joined and written to
// Target through the atomic writer (Target may be Source itself). The file
// is never held whole in memory.
tMergeFileResult MergeFile_Streamed(const std::string& Source, const std::string& Target,
                                    const std::vector<std::string>& L1, TMergeKeyTable& Keys, int Link2, int Fields,
                                    const tMergeSettings& Settings, const std::function<void(int)>& LineCount = {},
                                    const tMergeLineProgress& Progress = {});

// All In One: appends the lines of one table to the rows of the combined
// table AIO (the fixed table squared up, one row per fixed line). Normally
// the walked table L2 is the variable file and each of its lines is appended
// to the row of the fixed line it matches; a row matched a second time in the
// same file is left as it is and the repeat is reported through Log. With
// Reverse the walked table L2 is the fixed table and each row i gets the line
// of the variable file (lookup table L1) that its key matches. Keys are
// lower-cased, not trimmed. Afterwards AIO is squared up. Returns the matches.
int MergeAllInOneLines(std::vector<std::string>& AIO, const std::vector<std::string>& L1,
                       const std::vector<std::string>& L2, TMergeKeyTable& Keys, int Link2,
                       bool Reverse, const tMergeSettings& Settings,
                       const std::function<void(const std::string&)>& Log,
                       const tMergeLineProgress& Progress = {});

// Line-wise join without link columns: line i of the output is fixed line i,
// TAB, variable line i (layouts 0 and 2) or variable line i, TAB, fixed line i
// (layout 1); the fixed part is empty past the fixed table's end.
bool MergeLinewise(const std::vector<std::string>& Fixed, const std::vector<std::string>& Variable, int Mode,
                   const tMergeLineWriter& Write, const tMergeLineProgress& Progress = {});

// The multiple-key screening of a sorted key table: every non-empty key whose
// search (with the given partial setting) finds an entry that has a direct
// neighbour of exactly that name. Adds one line per such key to Lines (five
// blanks, the sorted position right-aligned in six, ": ", the name found) and
// returns their number.
int MergeKeys_Screen(const tMergeLT& aMLT, bool Partial, std::vector<std::string>& Lines,
                     const std::function<void(int)>& Progress = {});

// Pads every line with TABs to the widest line after removing trailing TABs
// (Width 0), or to Width fields.
void MergeSquareUp(std::vector<std::string>& Lines, int Width = 0);
// One line as MergeSquareUp with Width 0 leaves it in a table of that width:
// trailing TABs removed (a non-empty line), then padded to Width fields.
void MergeSquareLine(std::string& Line, int Width);
// The width MergeSquareUp with Width 0 finds for a line: its field count
// after trailing TABs are removed.
int MergeStrippedFields(std::string_view Line);

// ------------------------------------------------------------------ the page

// Colours of a grid cell as the page draws it (0x00BBGGRR).
struct tMergeCellStyle {
  std::uint32_t Background = 0x00FFFFFF;
  std::uint32_t Text = 0x00000000;
  int TextLeft = 2;  // text offset from the cell's left and top edges
  int TextTop = 2;
};
constexpr std::uint32_t MergeLinkColumnColor = 0x00DFDFDF;  // light grey, red, green and blue 223
constexpr std::uint32_t MergeButtonFaceColor = 0x00F0F0F0;

// The Merge tables page (page 2).
class TMergePage {
 public:
  explicit TMergePage(TForm1Shared& form);
  TForm1Shared& Form;

  // ---- Controls ----
  TEdit Edit_SourceFile;           // full name of the fixed file
  TButton Button_BrowseSource;     // "..."
  TStringGrid SG1;                 // preview of the fixed file, grid number 1
  TStringGrid SG2;                 // preview of the first selected file, grid number 2
  TRadioGroup RadioGroup1;         // layout: "Add in front", "Append at end", "Replace Link"
  TCheckBox CB_EmptyMatchingLines; // "Empty matching lines"
  TCheckBox Merge_CB_Reverse;      // "Reverse mapping"
  TCheckBox Merge_CB_AllInOne;     // "All In One"
  TCheckBox Merge_CB_ReplaceFiles; // "Replace files"
  TCheckBox Merge_CB_PartialMatch; // "Partial match"
  TButton Button_Rebuild;          // "&Rebuild files"
  TOpenDialog OpenDialog1;

  // 1-based link columns of the fixed and the variable files; 0 = none.
  int FixLink = 0;
  int VarLink = 0;

  // ---- Handlers ----
  void TabSheet2Enter(TObject* Sender);
  void SG1Click(TObject* Sender);
  void SG2Click(TObject* Sender);
  void SG1DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
  void SG2DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
  // How SG1DrawCell and SG2DrawCell colour a cell (the grid's link column on grey).
  tMergeCellStyle CellStyle(int ACol, int ARow, int LinkColumn, TGridDrawState State) const;
  void Button_BrowseSourceClick(TObject* Sender);
  // The run over all selected files.
  void Button_RebuildClick(TObject* Sender);

  // ---- The joins of the run ----
  // Writes the result FN of walked table L2 joined with lookup table L1 (aMLT
  // its sorted key table). False when FN could not be written (reported).
  bool MergeFile(const std::string& FN, TStringList& L1, TStringList& L2, TMergeKeyTable& aMLT, int Link1, int Link2,
                 int Mode, bool EmptyLines, int Fields, int& MAtches);
  // Appends walked table L2 to the combined table AIO; Mode and Fields take no part.
  void Merge_AllInOne(TStringList& AIO, TStringList& L1, TStringList& L2, TMergeKeyTable& aMLT, int Link1, int Link2,
                      int Mode, bool EmptyLines, int Fields, int& Matches);
  // Line-wise join of the fixed table L1 into the variable table L2, written
  // to FN. False when FN could not be written (reported).
  bool CopyFile(const std::string& FN, TStringList& L1, TStringList& L2, int Mode);

 private:
  tMergeSettings Settings() const;
  // A box of the run; with Silent none is shown and Default is the answer.
  int Box(const std::string& Text, const std::string& Caption, int Flags, int Default);
  // Reports a file that could not be read or written (box unless Silent, Log page).
  void ReportFile(const std::string& Text);
  void LinewiseJoin();
  void ShowResult(int Total, std::int64_t Start);
  // Progress of the walked lines: ProgressBar1 and the window kept responsive.
  tMergeLineProgress LineProgress(int LineCount);
};

}  // namespace lw
