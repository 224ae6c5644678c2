// TMacroEditor: the editor of the viewer scripts. It edits set 1 of the
// script store in a two-column grid (row numbers, commands; rows 1..1000),
// loads and saves ".bcs" script files, writes command templates into the
// active row and hands the script to its opener with the command message
// 5000 (102: Step, the active row in ScriptFileName; -1: Run).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "viewers/MacTemplates.h"

namespace lw {

constexpr int MacroRows = 1000;
constexpr const char* ScriptFileHeader = "Brindlecore script, v1.0";

class TMacroEditor : public TForm {
public:
    explicit TMacroEditor(TComponent* AOwner);

    // ---- Tool bar ----
    TSpeedButton TB_Open{this}, TB_Save{this}, TB_Copy{this}, TB_Paste{this}, TB_Insert{this}, TB_Delete{this};
    TButton Button_Step{this}, Button_Run{this}, Button_RunFrom{this}, Button_Ok{this}, Button_Exit{this};
    TStringGrid SG;
    TMemo Info;
    // ---- Menus ----
    TMainMenu MainMenu1{this};
    TMenuItem File1{this}, File_Open{this}, File_Save{this}, File_New{this};
    std::array<TMenuItem*, 11> File_Last{};  // recent files 1..10 ("1" .. "9", "0")
    TMenuItem Edit1{this}, Edit_Copy{this}, Edit_Paste{this};
    TMenuItem Preferences1{this}, Pref_Font{this};
    TMenuItem Help1{this}, Help_Info{this};
    // The pop-up: line commands, then the template catalogue by sub-menu.
    TPopupMenu PopupMenu1{this};
    TMenuItem POM_Insert{this}, POM_Delete{this}, POM_NewScript{this};
    std::string GridFontName = "DejaVu Sans";
    std::string ScriptName = "*.bcs";
    std::string IniFileName;
    int TheRow = 0;
    HWND Handle2Parent = 0;
    std::array<std::string, 11> LastFiles{};
    int GridFontSize = 10;

    void FormShow(TObject* Sender);

    // Row text (column 1) of rows 1..1000.
    std::string Line(int Row) const { return SG.Cell(1, Row); }
    // The non-empty rows from Start to 1000, in order.
    std::vector<std::string> ScriptLines(int Start = 1) const;

    void AddLastFile(const std::string& Name);
    // Reads ScriptName into the grid; a file that cannot be opened is
    // reported and the grid keeps what it held. False then.
    bool LoadScript();
    // LoadScript of FN; ScriptName is FN only when it was read, the grid and
    // the name stay as they were otherwise.
    bool OpenScript(const std::string& FN);
    // Writes the grid as a script file; a file that cannot be created is
    // reported. False then.
    bool SaveScript(const std::string& FN);
    void OpenClick(TObject* Sender);
    void SaveClick(TObject* Sender);
    void NewClick(TObject* Sender);
    void LastFileClick(int k);

    // The active row: the top of the grid's selection, at least 1.
    void SetActiveRow();
    void InsertLine();
    void DeleteLine();
    void CopyLine();
    void PasteLine();

    // Writes a template's lines into rows TheRow, TheRow + 1, ... (never the
    // header row 0, never beyond row 1000) and shows its help in Info.
    void WriteTemplate(const std::vector<std::string>& Lines, const std::string& Help = "", bool ClearInfo = true);
    // Writes a template as its kind asks (viewers/MacTemplates.h).
    void ApplyTemplate(const tMacroTemplate& T);
    // The templates by their menu caption; false for an unknown caption.
    bool TemplateClick(const std::string& Caption);
    // The colour template of the menu item's tag 1..5 ("image.color=red",
    // ...); another tag only beeps (false).
    bool ColourTemplateClick(int Tag);
    static std::vector<std::string> TemplateCaptions();

    // Step: the current row to ScriptFileName, next row current, 5000/102.
    void StepClick(TObject* Sender);
    // Run (FromActive false) or Run from: non-empty rows into set 1, 5000/-1.
    void RunClick(bool FromActive);
    // Stores the non-empty rows into set 1 and closes.
    void OkClick(TObject* Sender);
    void ExitClick(TObject* Sender);
    // A close while the editor's script runs waits for it and stops it.
    void Close() override;
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    // The font dialog for the grid; its row height follows the size.
    void FontClick(TObject* Sender);
    void InfoClick(TObject* Sender);
    // A double click on a row: that row becomes the active one, then Step.
    void SGDblClick(TObject* Sender);
    // The recent-file items: visible with their file names once filled.
    void RefreshLastFiles();
    // The template item of a caption in the pop-up (null when none).
    TMenuItem* TemplateItem(const std::string& Caption) const;

private:
    void StoreRows(int Start);
    void BuildMenus();
    TMenuItem& NewItem(TMenuItem& Parent, const std::string& Caption, TNotifyEvent Click = {});
    std::vector<std::unique_ptr<TMenuItem>> items_;  // menu items made at run time
};

}  // namespace lw
