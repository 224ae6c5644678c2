// Merge tables: joins a reference table (the fixed file) to every selected
// file by a link column. The engine (table/Merge.h) works on line lists and
// files; TMergePage holds the page's controls and runs it over the selected
// files, with the main window as the engine's host.
#pragma once

#include <optional>
#include <utility>

#include <cstdint>
#include <memory>
#include <string>

#include "table/Merge.h"
#include "table/SourceGuard.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/StringList.h"

namespace lw {

class TForm1Shared;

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
    TEdit Edit_SourceFile;            // full name of the fixed file
    TButton Button_BrowseSource;      // "..."
    TStringGrid SG1;                  // preview of the fixed file, grid number 1
    TStringGrid SG2;                  // preview of the first selected file, grid number 2
    TRadioGroup RadioGroup1;          // layout: "Add in front", "Append at end", "Replace Link"
    TCheckBox CB_EmptyMatchingLines;  // "Empty matching lines"
    TCheckBox Merge_CB_Reverse;       // "Reverse mapping"
    TCheckBox Merge_CB_AllInOne;      // "All In One"
    TCheckBox Merge_CB_ReplaceFiles;  // "Replace files"
    TCheckBox Merge_CB_PartialMatch;  // "Partial match"
    TButton Button_Rebuild;           // "&Rebuild files"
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
    // What one run of Button_RebuildClick carries from file to file.
    struct tMergeRun {
        bool Reverse = false;
        bool AllInOne = false;
        tMergeSettings Settings;
        TMergeKeyTable FixedKeys;
        int FixedFields = 0;
        TStringList AIO;  // the combined table of "All In One"
        // The run's own tables, not the window's buffers: the events the run
        // lets through may free those, while the streamed join's workers
        // share the ownership of the fixed lines until they have ended.
        std::shared_ptr<TStringList> Fixed = std::make_shared<TStringList>();
        TStringList Variable;
    };
    enum class tFileStep { Merged, Skipped, Stop };

    tMergeSettings Settings() const;
    void Warn(const std::string& Text, const std::string& Caption);
    bool RunInputsReady(const TStringList& Files);
    tMergeLT SortedKeys(TStringList& Table, int Link, int& Fields);
    bool ScreenFixedKeys(const TMergeKeyTable& FixedKeys, bool Partial);
    tFileStep MergeOneFile(const std::string& Name, tMergeRun& Run, int& Matches);
    // The variable table's file as it was read: a result is put in place only
    // while it is still that file.
    TSourceGuard source_;
    TSourceGuard reference_;  // the fixed (reference) file as it was read
    // Reports a file that could not be read or written (box unless Silent, Log page).
    void ReportFile(const std::string& Text);
    // Reports a run that a stop ended (Log page and status, no box).
    void ReportStopped(const std::string& Text);
    // Puts the result written to writer in place as FN once the writing is
    // complete and the source is still the file that was read; reports an
    // abort or a failure (false).
    bool PutResult(const std::string& FN, AtomicFileWriter& writer, bool complete);
    // A link column that no line of File reaches (Widest fields): one Log line.
    void SayLinkBeyond(int Link, int Widest, const std::string& File);
    void LinewiseJoin();
    void ShowResult(int Total, std::int64_t Start);
    // Bar 1 made ready for the walked lines of a table of LineCount lines.
    void StartLineProgress(int LineCount);
};

}  // namespace lw
