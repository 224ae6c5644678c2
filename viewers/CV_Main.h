// The line graph and mosaic window: a line graph of the lines of LD and a
// mosaic (heat map) of the rows of FD on one paint box, its settings section
// "Mosaic", its command message 40000, its menus' commands and the mouse.
#pragma once

#include <functional>
#include <string>

#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/PaintBox.h"
#include "viewers/CV_Paint.h"

namespace lw {

class TTool_CV1;

class TCV_Form : public TForm, public tCVView {
public:
    explicit TCV_Form(TComponent* AOwner = nullptr);
    ~TCV_Form() override;

    TPaintBox PBox1{this};
    TMemo Log_Memo{this};
    std::string StatusText;  // the status bar's second panel
    // The program's INI file (the one "/ini=" names; the main window sets it).
    // By default ledgerwick.ini in the configuration folder.
    std::string IniFileName;
    std::string aCaption;
    TForm* ParentHandle = nullptr;
    int ParentChild_ID = 0;
    // Chooses the first data cell of a file to load. By default the cell the
    // column selector's preset gives: field 2 of line 2.
    std::function<tFirstCell(const std::string& FileName)> ChooseFirstCell;
    // Check marks of the colour items: PaintToChecked 1 or 2, SchemaChecked 3..6
    // or 0 when no schema item is checked.
    int PaintToChecked = 0;
    int SchemaChecked = 0;
    bool BlackChecked = false;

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
    TCV_Form* ViewProfile(int Mode, int ID, bool NewView);
    TCV_Form* Window_New();

    // Mouse: sets TheRow and TheCol; a move also sets StatusText. A right
    // press gives the pop-up menu to open: 1 POM_RowNames (over a margin),
    // 2 POM_Data (over a cell), else 0.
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

private:
    void CopySettingsTo(TCV_Form& W) const;
    bool CellAt(double X, double Y);
};

}  // namespace lw
