// The line graph and mosaic window: a line graph of the lines of LD and a
// mosaic (heat map) of the rows of FD on one paint box, its settings section
// "Mosaic", its command message 40000, its menus, tool bar, pop-ups and the
// mouse. The check marks of the View menu are the truth for what the picture
// shows; each paint reads them into Checks.
#pragma once

#include <functional>
#include <string>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/PaintBox.h"
#include "viewers/CV_Paint.h"

namespace lw {

class TTool_CV1;

class TCV_Form : public TForm, public tCVView {
public:
    explicit TCV_Form(TComponent* AOwner = nullptr);
    ~TCV_Form() override;

    // ---- Tool bar ----
    TLabel Label_Contrast{this};  // "Contrast:"
    TTrackBar TrackBar_MosaicContrast{this};
    TLabel Label_YZoom{this};  // "     Y-Zoom"
    TTrackBar TrackBar_YTilde{this};
    // ---- Pages ----
    TPageControl PageControl1{this};
    TTabSheet Graph_TS{this};
    TTabSheet Log_TS{this};  // "Session log"
    TPaintBox PBox1{this};
    TScrollBar ScrollBar1{this};
    TLabel Label_Log{this};  // "Log messages"
    TMemo Log_Memo{this};
    TButton Button_LogClear{this};  // "C&lear"
    TStatusBar StatusBar1{this};
    TTimer Timer1{this};

    // ---- Menus ----
    TMainMenu MainMenu1{this};
    TMenuItem File1{this}, File_LoadLineData{this}, File_LoadFloorData{this}, Cleardata1{this},
        File_Save_MosaicData{this}, Exit1{this};
    TMenuItem Edit1{this}, Edit_CopyGraph{this}, Edit_MosaicData{this};
    TMenuItem Simdat1{this}, SimFloor1{this};
    TMenuItem View1{this};
    TMenuItem View_Line{this}, View_Line_Color{this}, View_Line_ColorBlack{this}, View_Lines_Names{this},
        View_Line_Baseline{this}, View_Line_ZeroStartStop{this}, View_Lines_Hide{this}, View_Lines_Rows{this},
        View_Lines_Columns{this}, View_Lines_Basicstatistics{this}, View_Line_Interpolate2Mosaic{this},
        View_Line_SmoothRows{this}, View_Line_SmoothColumns{this};
    TMenuItem View_Mosaic{this}, View_Mosaic_Colors{this}, View_Mosaic_PaintTo_Black{this},
        View_Mosaic_PaintTo_White{this}, View_Mosaic_PaintTo_BlueRed{this}, View_Mosaic_PaintTo_GreenRed{this},
        View_Mosaic_PaintTo_YellowBlue{this}, View_Mosaic_PaintTo_Grayscale{this}, View_Mosaic_Invert{this};
    TMenuItem View_Mosaic_Border{this}, View_Mosaic_BorderCell{this}, View_Mosaic_BorderRow{this},
        View_Mosaic_BorderMosaic{this};
    TMenuItem View_Mosaic_Names{this}, View_Mosaic_RowNames{this}, View_Mosaic_ColumnNames{this};
    TMenuItem View_Mosaic_ScaleBar{this}, View_Mosaic_Font{this}, View_Mosaic_FontBold{this},
        View_Mosaic_Transpose{this};
    TMenuItem View_General{this}, View_General_Border{this};
    TMenuItem Window1{this}, Window_New1{this};
    TMenuItem Tools1{this}, Tools_Customize1{this}, KMC1{this};
    // The pop-ups over the margins and over the cells.
    TPopupMenu POM_RowNames{this};
    TMenuItem POM_Tree_Delete1{this}, POM_Tree_Cut1{this}, POM_Tree_Copy1{this}, POM_Tree_Paste1{this},
        POM_Tree_Insert1{this}, POM_Tree_Newline1{this}, POM_Tree_Rename1{this};
    TPopupMenu POM_Data{this};
    TMenuItem POM_Data_RowProfile{this}, POM_Data_ColumnProfile{this};

    // The program's INI file (the one "/ini=" names; the main window sets it).
    // By default ledgerwick.ini in the configuration folder.
    std::string IniFileName;
    std::string aCaption;
    HWND ParentHandle = 0;  // receiver of the close notification
    int ParentChild_ID = 0;
    // Chooses the first data cell of a file to load. By default the column
    // selector shows the file and the user picks the cell.
    std::function<tFirstCell(const std::string& FileName)> ChooseFirstCell;
    tFirstCell SelectFirstCell(const std::string& FileName);

    // The checked colour items: 1 Black->Color, 2 White->Color (0 none);
    // 3..6 the schema items (0 none).
    int PaintToChecked() const;
    int SchemaChecked() const;
    // The status bar's second panel.
    const std::string& StatusText() const { return StatusBar1.Panels[1].Text; }

    void InternalMessage(int code, int arg) override;
    void Lines_SetColorMode(int MOde);
    int ScaleRowHeader(const tLine_Data& D);
    int ScaleColHeader(const tLine_Data& D);

    void ReadSettings();
    void WriteSettings();
    void FormShow();

    void Load_Data(int Mode, std::string FN);
    void SaveData(int Mode, std::string FN);
    void ClearData();
    // The pop-up menu over the margins, on TheRow / TheCol.
    void POM_Tree_Delete();
    void POM_Tree_Cut();
    void POM_Tree_Copy();
    void POM_Tree_Paste();
    void POM_Tree_Newline();
    void POM_Tree_Rename();
    // Rows become columns and columns rows; row and column names swap.
    void View_Mosaic_TransposeClick();
    TCV_Form* ViewProfile(int Mode, int ID, bool NewView);
    TCV_Form* Window_New();
    // The graph page's picture to the clipboard.
    void Edit_CopyGraphClick();

    // Mouse: sets TheRow and TheCol; a move also sets the status text. A
    // right press gives the pop-up menu to open: 1 POM_RowNames (over a
    // margin), 2 POM_Data (over a cell), else 0; the paint box's right
    // press makes it the box's pop-up, which the click then opens.
    int MouseDown(int X, int Y, bool Right = false);
    void TrackBar_MosaicContrastChange(int Position);
    void TrackBar_YTildeChange(int Position);
    void MouseMove(int X, int Y);
    void ScrollTo(int Position);

    void SimLine();
    void SimMosaic();
    void Interpolate2Mosaic(std::string FN);
    void SmoothRows();
    void SmoothColumns();
    std::vector<TCV_Form*> KMC();
    TTool_CV1* Tools_Customize();

    void Repaint();
    // The View menu's check marks into Checks (each paint does this).
    void ReadChecks();

private:
    void CopySettingsTo(TCV_Form& W) const;
    bool CellAt(double X, double Y);
    void BuildMenus();
    void CheckPaintTo(int Which);
    void CheckSchema(int Which);
};

}  // namespace lw
