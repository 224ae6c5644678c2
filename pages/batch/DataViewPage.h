// The "Data view" page (page 13): columns or rows of every selected file
// become value arrays handed to a viewer. The viewers are reached through
// hooks that the main window fills (this library may not include them); a
// view whose hook is empty is reported as not available.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engines/batch/DataView.h"
#include "toolkit/windows/Controls.h"

namespace lw {

class TForm1Shared;

// One column view handed to a scatter plot (Modes 1 to 4) or to the
// analyzer (Mode 10): values 1..K of C, already ratioed or sorted for the
// mode; Document: the view is to go to the clipboard and be closed.
struct tDataViewPlot {
    int Mode = 0;
    std::string FN;
    const tDataViewSetup* Setup = nullptr;
    const tDataViewColumns* Columns = nullptr;
    int LinesRead = 0;  // n, the file's line count
    bool Document = false;
};

// A row of the heat map: its first field and its values 1..m.
struct tDataViewRow {
    std::string Name;
    std::vector<float> Values{0.0f};
};

struct tDataViewHooks {
    std::function<void(const tDataViewPlot&)> ScatterPlot;
    std::function<void(const tDataViewPlot&)> Histogram;
    // Profile viewer: caption, values 1..m, line name, file; with Document
    // the hook puts the view on the clipboard.
    std::function<void(const std::string& Caption, const std::vector<float>& Values, const std::string& Name,
                       const std::string& FN, bool Document)>
        Profile;
    // Line graph mosaic: the column names and the rows.
    std::function<void(const std::vector<std::string>& ColNames, const std::vector<tDataViewRow>& Rows, bool Document)>
        Heatmap;
};

// Appends the available physical memory and user address space (kB) to Memo.
void Log_MemoryStatus(TMemo& Memo);

class TDataViewPage {
public:
    explicit TDataViewPage(TForm1Shared& form);
    TForm1Shared& Form;
    tDataViewHooks Hooks;

    int DataView_Column = 0;
    int DataView_Row = 0;

    TStringGrid SG20;
    TListBox DataView_LB1;
    std::array<TEdit, 6> DataView_Edit;  // "Col 1" .. "Col 6"
    TEdit DataView_Edit_Row;
    std::array<TEdit, 6> DataView_Edit_Param;
    TButton DataView_ButtonViewPlot;  // "View plot"
    TButton DataView_ButtonHelp1;     // "???"

    void DataView_TSEnter(TObject* Sender);
    void SG20Click(TObject* Sender);
    void DataView_EditEnter(TObject* Sender);
    void DataView_LB1Click(TObject* Sender);
    void DataView_ButtonHelp1Click(TObject* Sender);
    void DataView_ButtonViewPlotClick(TObject* Sender);
    // Host: the view's host, through which the reading lets events through.
    void DataView_ShowPlot_Columns(const std::string& FN, const tDataViewSetup& S, bool Document, tEngineHost& Host);
    void DataView_ShowPlot_Rows(const std::string& FN, const tDataViewSetup& S, bool Document, tEngineHost& Host);
    tStatus LastRun;
};

}  // namespace lw
