// The Column filter page (page 6, "Column Filter"), the column filter engine and
// the filter runner that drives both filters of the program over the selected
// files.
//
// A column filter line keeps or drops the data lines of a file by the
// distribution of the values in one column (above the column's average plus a
// multiple of its standard deviation, the top or lowest ranks, ...). The
// runner (Filter_RunFiles) works on a list of files through tFilterHost, so it
// runs without a window; TColFilterPage and Filter_Run connect it to TForm1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/RowFilterPage.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/StringList.h"

namespace lw {

class TForm1Shared;

// ---------------------------------------------------------------- operators

// The eight entries of the operator list.
const std::vector<std::string>& ColFilter_OperatorList();

// The code of an operator text that equals an entry exactly (1 to 8); 0 for
// any other text.
int ColFilter_OperatorCode(std::string_view OperatorText);

// ------------------------------------------------------------------- engine

// What the column filter asks of its caller while it works on a table.
struct tColFilterHooks {
  std::function<void(const std::string&)> Log;  // a Log page line
  std::function<void(int Position, int Max)> Progress;  // the lines bar
  std::function<void()> ProcessMessages;
  int* Lines = nullptr;  // the running line counter, +1 per data line and filter line
};

// What one table gave.
struct tColFilterResult {
  std::int64_t DataLines = 0;  // data lines of the table
  std::int64_t Hits = 0;       // hits summed over the filter lines
  std::int64_t Kept = 0;       // data lines not marked by any filter line
};

// Applies the filter lines 1..FilterNumber of Setup (Int1 holding their codes,
// see Filter_RunFiles) to the table L1, whose first HeaderLines lines are
// header lines. Common false: the marked data lines are removed from L1.
// Common true: L1 stays and Flags[i] grows by 1 for every marked line i (the
// line's index in L1); Flags grows as needed. sData receives the numeric
// values of the column of the last filter line.
tColFilterResult ColFilter_Apply(const tFilter& Setup, TStringList& L1, int HeaderLines, bool Common,
                                 tmySingleArray& sData, std::vector<int>& Flags, const tColFilterHooks& Hooks);

// ------------------------------------------------------------------- runner

// What the runner needs of the main window.
struct tFilterHost {
  std::vector<std::string> Files;  // the selected files in list order
  int HeaderLines = 0;
  std::function<void(const std::string&)> Log;     // Log page line
  std::function<void(const std::string&)> Status;  // status panel 4
  // A failure that stops the run: shown in a box and reported as a failed command.
  std::function<void(const std::string&)> Fail;
  std::function<void()> ProcessMessages;
  std::function<void(int Position, int Max)> FileProgress;  // the files bar (Max < 0: keep the maximum)
  std::function<void(int Position, int Max)> LineProgress;  // the lines bar (Max < 0: keep the maximum)
  int* Lines = nullptr;
  TStringList* Variable = nullptr;  // the table buffer; holds the last table
  tmySingleArray* sData = nullptr;
  std::vector<int>* Flags = nullptr;  // per-line counts of the match-all mode
};

// The row filter choices that live in the page's controls, not in the set-up.
struct tRowFilterChoice {
  bool Remove = false;  // "remove" (else "pass")
  bool OrMode = false;  // "Or" (else "And")
};

enum class tFilterRunResult { Done, NoFiles, Failed, Aborted };

// Runs the row filter (Mode 1, RowFilter with the choices Choice) or the column
// filter (Mode 2, ColFilter, whose lines get their codes in Int1) over
// Host.Files. Common selects the match-all mode; Replace writes the results
// that go through the runner over their sources (the column filter and the
// match-all mode; the streaming row filter always writes "-rowfilter"). The
// abort flag is cleared when the run starts; an abort or a failure ends the
// run, and no incomplete output ever replaces a file.
tFilterRunResult Filter_RunFiles(int Mode, bool Common, bool Replace, const tFilter& RowFilter,
                                 const tRowFilterChoice& Choice, tFilter& ColFilter, tFilterHost& Host);

// The status text of a column-filtered file.
std::string ColFilter_StatusText(std::int64_t Kept, std::int64_t Read);

// Runs Filter_RunFiles for the main window: builds the host from Form, shows
// "No files selected" (and the Files page), "Done." or the abort in the status.
void Filter_Run(TForm1Shared& Form, int Mode, bool Common, bool Replace);

// ---------------------------------------------------------------------- page

class TColFilterPage {
 public:
  explicit TColFilterPage(TForm1Shared& form);
  TForm1Shared& Form;

  // The page's set-up, rebuilt from the grid by "Go !", "Save filter" and
  // "Load filter" (also loaded by the script's "columnfilter.load").
  tFilter ColFilter;

  TStringGrid SG7;                 // preview of the first selected file
  TEdit Edit_ColFilter_Column;     // column of the filter line being set up
  TListBox List_ColFilter_Operator;
  TEdit Edit_ColFilter_Param1, Edit_ColFilter_Param2, Edit_ColFilter_Param3, Edit_ColFilter_Param4,
      Edit_ColFilter_Param5, Edit_ColFilter_Param6;
  TStringGrid SG8;                      // the filter lines
  TRadioGroup RG_ColFilter_PassRemove;  // "pass", "remove"
  TCheckBox CB_ColFilter_Common;        // "Match all files"
  TCheckBox CB_ColFilter_Replace;       // "Replace files"
  TSpinEdit SE_ColFilter_Match;         // "Match (%)"
  TButton Button_ColFilter_Add, Button_ColFilter_Update, Button_ColFilter_Delete, Button_ColFilter_Clear;
  TButton Button_ColFilter_Go;  // "Go !"
  TBitBtn BBtn_ColFilter_Save, BBtn_ColFilter_Load;

  int ColFilter_Column = 0;  // column last clicked in SG7

  void ColFilter_BuildFilter();
  void ColFilter_SetFilter();
  void ColFilter_UpDate(int li1);
  // (Filtering one table is ColFilter_Apply; Filter_Run drives it.)

  void TabSheet6Show(TObject* Sender);
  void SG7Click(TObject* Sender);
  void Edit_ColFilter_ColumnEnter(TObject* Sender);
  void Button_ColFilter_AddClick(TObject* Sender);
  void Button_ColFilter_DeleteClick(TObject* Sender);
  void Button_ColFilter_ClearClick(TObject* Sender);
  void Button_ColFilter_GoClick(TObject* Sender);
  void BBtn_ColFilter_SaveClick(TObject* Sender);
  void BBtn_ColFilter_LoadClick(TObject* Sender);

  // The dialogs of "Save filter" and "Load filter".
  TOpenDialog OpenDialog;
  TSaveDialog SaveDialog;

 private:
  TEdit* ParamEdit(int k);
};

}  // namespace lw
