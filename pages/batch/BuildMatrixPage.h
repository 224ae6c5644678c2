// The Build Matrix page (page 8): one expression matrix from many tables,
// each table transposed, and one table minus another. The engines are in
// engines/batch/BuildMatrix.h; the page binds them to its grids, list and
// buttons, and the script commands "expressionmatrix.*" reach it through
// Matrix_Dictionary, Matrix_PasteData and Matrix_Execute.
#pragma once

#include <cstdint>
#include <string>

#include "table/EngineHost.h"
#include "table/SettingsFiles.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

class TForm1Shared;

// Colours of a source-preview cell as the page draws it (0x00BBGGRR).
struct tMatrixCellStyle {
    std::uint32_t Background = 0x00FFFFFF;
    std::uint32_t Text = 0x00000000;
    int TextLeft = 2;  // text offset from the cell's left and top edges
    int TextTop = 2;
};
constexpr std::uint32_t MatrixAssignedColor = 0x00DFDFDF;
constexpr std::uint32_t MatrixCurrentColor = 0x00800000;  // navy
constexpr std::uint32_t MatrixMarkedHeaderColor = 0x000000FF;  // red
constexpr std::uint32_t MatrixButtonFaceColor = 0x00F0F0F0;

class TBuildMatrixPage {
public:
    explicit TBuildMatrixPage(TForm1Shared& form);
    TForm1Shared& Form;

    // The column map: entries 1..K the key columns, from K + 1 the data columns.
    tDict Matrix_Dictionary;
    int MAtrix_Column = 0;  // the source-preview column last clicked

    // ---- Controls ----
    TStringGrid SG11;  // "Source preview": the first selected file
    TStringGrid SG12;  // "Target preview": row 1 the assignments "->n", rows 2..101 the values
    TListBox List_Matrix_OutFormats;  // "Simple ASCII", "Stanford Cluster", "Transpose matrix", "Subtract matrices"
    TEdit Matrix_Edit_Param1, Matrix_Edit_Param2, Matrix_Edit_Param3, Matrix_Edit_Param4, Matrix_Edit_Param5;
    TButton Button_Matrix_Go;    // "Go !"
    TBitBtn BB_MatrixSave;       // "Save filter"
    TBitBtn BB_MatrixLoad;       // "Load filter"
    TButton Matrix_Button_Help;  // "???"
    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;

    // ---- Handlers ----
    void TabSheet8Show(TObject* Sender);
    void SG11Click(TObject* Sender);
    void SG12Click(TObject* Sender);
    void SG11DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    // How SG11DrawCell colours a cell: assigned columns grey, the current
    // cell navy, a header marked "->" red.
    tMatrixCellStyle SG11CellStyle(int ACol, int ARow, TGridDrawState State) const;
    void Button_Matrix_GoClick(TObject* Sender);
    void BB_MatrixSaveClick(TObject* Sender);
    void BB_MatrixLoadClick(TObject* Sender);
    void Matrix_Button_HelpClick(TObject* Sender);

    // ---- Methods ----
    // Target grid to dictionary: format from the list, entries from row 1.
    void Matrix_BuildDict();
    // Dictionary to list and target grid.
    void Matrix_PasteData();
    // Builds and writes the matrix of the selected files from the dictionary
    // as it stands, to Form.Matrix_TargetFile when it is set. Shows no box of
    // its own; a failure is reported (box, Log page, failed command).
    tStatus Matrix_Execute(bool Interactive, int HeaderColumnNumber);
    tStatus Matrix_Transpose();
    tStatus Matrix_Subtract(int FirstCol);

private:
    TEdit& Param(int I);
};

}  // namespace lw
