// The Row filter page (page 4, "Row filter") and the row filter engine below it.
//
// A filter line names a column, an operator code and up to six parameters; a
// data line matches when all filter lines match it ("And") or at least one does
// ("Or"). With "pass" the matching lines are kept, with "remove" the others.
// Each file is filtered in one streaming pass from disk into a file named after
// it with "-rowfilter" appended.
//
// The engine (tRowFilterEngine, RowFilter_StreamFile, RowFilter_EvaluateLines
// and the number readers) needs no window; TRowFilterPage holds the page's
// controls and handlers and reaches the shared fields through its TForm1.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "table/SettingsFiles.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/StringList.h"

namespace lw {

class TForm1Shared;

// ------------------------------------------------------------ number readers

// The plain number conversion of the filters: optional blanks, an optional
// sign, digits with an optional "." and further digits (at least one digit in
// all), an optional exponent with at least one digit, optional blanks. True and
// Value set for such a text; false for anything else (also for the empty text
// and for a number beyond the double range). A text that begins like a number
// and goes on with other characters ("12abc") is no number.
bool Filter_TextToNumber(std::string_view Text, double& Value);

// A parameter: its value when it is a number, else 0 (the empty text too).
double Filter_ParamValue(std::string_view Text);

// The value of a cell that IsNumericText accepts, a "," read as the decimal
// point; forms without digits before the exponent ("." or "E5") are 0.
double Filter_NumericCellValue(std::string_view Text);

// IsNumericText and Filter_NumericCellValue in one pass: true and Value set
// exactly when IsNumericText(Text) holds. Short decimals take an exact fast
// path; other forms are read by Filter_NumericCellValue.
bool Filter_NumericCell(std::string_view Text, double& Value);

// Splits Line at TAB exactly as SplitLineAt does (a double quote toggles the
// quoted state and stays in the field; an empty line gives no field), into
// views of Line. Stops after MaxFields fields: the last one then holds only its
// own text, and the fields after it are not produced.
void Filter_SplitFields(std::string_view Line, std::vector<std::string_view>& Fields,
                        std::size_t MaxFields = SIZE_MAX);

// ---------------------------------------------------------------- operators

// The 24 entries of the operator list, headings and separators included.
const std::vector<std::string>& RowFilter_OperatorList();

// The operator code of a condition text: the first of the known texts that
// Condition begins with (case-sensitive) gives the code; none gives 0.
int RowFilter_OperatorCode(std::string_view Condition);

// The condition text shown for a code; empty for a code without a text (0, 400,
// and every unknown code).
std::string RowFilter_ConditionText(int Code);

// ------------------------------------------------------------------- engine

// The filter lines of a RowFilter set-up, prepared for evaluating many data
// lines: parameters read once, the text list held as a hash set.
class tRowFilterEngine {
 public:
  // Takes lines 1..FilterNumber of Setup; OrMode chooses "Or" (else "And").
  void Prepare(const tFilter& Setup, bool OrMode);

  // The text list of operator 400: entries are lower-cased, empty ones dropped.
  void SetTextList(const std::vector<std::string>& Entries);

  // True when a filter line applies the Bonferroni factor (the run then needs
  // the number of data lines of the file before it filters).
  bool NeedsTotalLines() const;

  // How many leading fields of a data line the filter lines read (SIZE_MAX for
  // the all-column operators): splitting can stop there.
  std::size_t FieldsNeeded() const { return fieldsNeeded_; }

  // The verdict for one data line whose fields are SL; TotLines is the number
  // of data lines of the file (the t-test's Bonferroni factor).
  bool SingleLine(const std::vector<std::string_view>& SL, std::int64_t TotLines) const;
  bool SingleLine(const std::vector<std::string>& SL, std::int64_t TotLines) const;

  int LineCount() const { return static_cast<int>(lines_.size()); }

 private:
  struct tLine {
    int Code = 0;
    int Column = 0;
    double P[6] = {0, 0, 0, 0, 0, 0};
    std::string Par1;         // as stored: the text operators compare with it
    bool Bonferroni = false;  // Param4 is "b" or "B"
    std::size_t ColA = 0;     // codes 6 and 7: the two columns named by Param1, Param2
    std::size_t ColB = 0;     // (0 when not a valid column number)
  };
  bool LineMatches(const tLine& L, const std::vector<std::string_view>& SL, std::int64_t TotLines) const;

  std::vector<tLine> lines_;
  bool orMode_ = false;
  std::size_t fieldsNeeded_ = 0;
  std::unordered_set<std::string> textList_;
  mutable std::vector<double> values_;  // scratch of the all-column operators
  mutable std::string lower_;           // scratch of the text operators
};

// Reads the text list of operator 400 (one entry per line). False with
// ErrorText when the file cannot be read.
bool RowFilter_LoadTextList(const std::string& FileName, std::vector<std::string>& Entries,
                            std::string& ErrorText);

// Counts the data lines of a file as the streaming run sees them: non-empty
// lines (CR bytes dropped) after the first HeaderLines of them.
bool RowFilter_CountDataLines(const std::string& FileName, int HeaderLines, std::int64_t& Count,
                              std::string& ErrorText);

// What one streamed file gave.
struct tRowFilterFileResult {
  enum tStatus { Ok, Aborted, ReadError, WriteError };
  tStatus Status = Ok;
  std::int64_t LinesCounted = 0;      // non-empty lines read, header lines included
  std::int64_t LinesWritten = 0;      // lines written, header lines included
  std::int64_t DataLinesWritten = 0;  // data lines written
  double Seconds = 0;
  std::string ErrorText;
};

// Called after every 100,000th counted line with the lines counted and
// written; false stops reading (the user's abort).
using tRowFilterCheckpoint = std::function<bool(std::int64_t Counted, std::int64_t Written)>;

// Streams InFile into OutFile: CR bytes dropped, empty lines skipped, the first
// HeaderLines lines copied, every other line written when it matches (Remove
// false) or when it does not (Remove true); lines end with CR LF. The output
// is written to a temporary file and put in place only when complete: after a
// read error, a write error or an abort the old OutFile (if any) stays.
tRowFilterFileResult RowFilter_StreamFile(const tRowFilterEngine& Engine, const std::string& InFile,
                                          const std::string& OutFile, int HeaderLines, bool Remove,
                                          std::int64_t TotLines, const tRowFilterCheckpoint& Checkpoint = {});

// The match-all evaluation of a table in memory: for every line of L1 after
// the first HeaderLines, Selected[index] becomes 1 when the line is selected
// (it matches under "pass", it does not under "remove"), else 0; header
// entries are 0. Each evaluated line calls OnLine (for progress) with its
// 1-based data-line number. Returns the number of matching lines.
std::int64_t RowFilter_EvaluateLines(const tRowFilterEngine& Engine, const TStringList& L1, int HeaderLines,
                                     bool Remove, std::vector<char>& Selected,
                                     const std::function<void(std::int64_t)>& OnLine = {});

// The Log line of a streamed file.
std::string RowFilter_LogLine(const std::string& FileName, const tRowFilterFileResult& R);

// ---------------------------------------------------------------------- page

class TRowFilterPage {
 public:
  explicit TRowFilterPage(TForm1Shared& form);
  TForm1Shared& Form;

  // The page's set-up: rebuilt from the grid by "Go !" and "Save filter",
  // replaced by loads (also the script's "rowfilter.load").
  tFilter RowFilter;

  // Controls.
  TStringGrid SG5;                 // preview of the first selected file
  TEdit Edit_RowFilter_Column;     // column of the filter line being set up
  TListBox RowFilter_List_Filter;  // the operator list
  TEdit RowFilter_Edit_P1, RowFilter_Edit_P2, RowFilter_Edit_P3, RowFilter_Edit_P4, RowFilter_Edit_P5,
      RowFilter_Edit_P6;
  TStringGrid SG6;                       // the filter lines
  TRadioGroup RG_RowFilter_PassRemove;   // "pass", "remove"
  TRadioGroup RG_RowFilter_AndOr;        // "And", "Or"
  TCheckBox CB_RowFilter_Common;         // "Match all"
  TCheckBox CB_RowFilter_Replace;        // "Replace files"
  TSpinEdit SE_RowFilter_Match;          // "Match (%)"
  TButton RowFilter_Button_DefFil1, RowFilter_Button_DefFil2, RowFilter_Button_DefFil3,
      RowFilter_Button_DefFil4;          // "Filter 1" .. "Filter 4", tags 1..4
  TButton RowFilter_Button_DefFil_Help;  // help on the default filters
  TButton Button_RowFilter_Add, Button_RowFilter_Update, Button_RowFilter_Delete, Button_RowFilter_Clear;
  TButton RowFilter_Button_Help;  // "???"
  TBitBtn BBtn_RowFilter_Save, BBtn_RowFilter_Load;
  TButton Button_RowFilter_Go;  // "Go !"

  int RowFilter_Column = 0;  // last column clicked in SG5

  // Methods of the page. (The per-line verdict is tRowFilterEngine::SingleLine
  // and the two modes of filtering one file are RowFilter_StreamFile and
  // RowFilter_EvaluateLines; Filter_Run drives them over the selected files.)
  void RowFilter_BuildFilter();
  void RowFilter_PasteData();
  void RowFilter_UpDate(int li1);
  void RowFilter_LoadDefault(int Mode);

  // Handlers.
  void TabSheet4Show(TObject* Sender);
  void SG5Click(TObject* Sender);
  void SG6Click(TObject* Sender);
  void Edit_RowFilter_ColumnEnter(TObject* Sender);
  void Button_RowFilter_AddClick(TObject* Sender);
  void Button_RowFilter_UpdateClick(TObject* Sender);
  void Button_RowFilter_DeleteClick(TObject* Sender);
  void Button_RowFilter_ClearClick(TObject* Sender);
  void RowFilter_Button_HelpClick(TObject* Sender);
  void RowFilter_Button_DefFilClick(TObject* Sender);
  void RowFilter_Button_DefFil_HelpClick(TObject* Sender);
  void BBtn_RowFilter_SaveClick(TObject* Sender);
  void BBtn_RowFilter_LoadClick(TObject* Sender);
  void Button_RowFilter_GoClick(TObject* Sender);

  // The default filter file number n in the system path.
  std::string DefaultFilterFile(int n) const;

  // The dialogs of "Save filter" and "Load filter".
  TOpenDialog OpenDialog;
  TSaveDialog SaveDialog;

 private:
  TButton* DefaultButton(int n);
  TEdit* ParamEdit(int k);
};

}  // namespace lw
