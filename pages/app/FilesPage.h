// The "Files" page (page 1): the folder and file lists from which table files
// are collected into the selected-file list (TForm1::List_Files, with the
// header-line count TForm1::SE_HeaderLines beside it), the file preview, the
// folder history, delete, rename, search and the clipboard copy of the list.
#pragma once

#include <string>
#include <vector>

#include "pages/app/FileControls.h"
#include "toolkit/windows/Controls.h"

namespace lw {

class TForm1Shared;

class TFilesPage {
public:
    explicit TFilesPage(TForm1Shared& form);
    TForm1Shared& Form;

    // ---- Controls (List_Files and SE_HeaderLines are fields of TForm1) ----
    TDriveComboBox DriveComboBox1;
    TDirectoryListBox DirectoryListBox1;
    TFileListBox FileListBox1;
    TFilterComboBox FilterComboBox1;
    TComboBox Edit_FileMask;
    TCheckBox CB_Subdirs;
    TButton Button_All;
    TButton Button5;
    TButton Files_BB_Find;
    TButton Files_BB_InvertSelection;
    TButton Button_Files_Update;
    TComboBox Files_CB_LastFolders;
    TGroupBox Files_GB_Preview;
    TStringGrid Files_SG_Preview;
    TLabel Files_Label_Selected;
    TButton Button_Files_Copy;
    TButton Button_Empty;
    TButton Files_Button_PasteList;
    TPanel Files_Panel_DriveDir;
    TPanel Files_Panel_Files;
    TGroupBox Files_GB_DriveDir;
    TGroupBox Files_GB_Selected;
    TPopupMenu File_POM_AvailableList;
    TMenuItem File_POM_AvailableList_Delete;            // "&Delete"
    TMenuItem File_POM_AvailableList_Rename;            // "Rename"
    TMenuItem File_POM_AvailableList_Selectwith;        // "&Select with"
    TMenuItem File_POM_AvailableList_Singlemouseclick;  // "&Single mouse click"
    TMenuItem File_POM_AvailableListDoublemouseclick;   // "&Double mouse click"
    TPopupMenu POM_FolderHistory;
    TMenuItem POM_FolderHistory_ClearHistory;  // "Clear history"

    // ---- Handlers ----
    void TabSheet1Enter(TObject* Sender);
    void TabSheet1Exit(TObject* Sender);
    void FileListBox1Click(TObject* Sender);
    void FileListBox1DblClick(TObject* Sender);
    void Button5Click(TObject* Sender);
    void Button_AllClick(TObject* Sender);
    void FileListBox1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void File_POM_AvailableList_DeleteClick(TObject* Sender);
    void File_POM_AvailableList_RenameClick(TObject* Sender);
    void File_POM_AvailableList_SinglemouseclickClick(TObject* Sender);
    void File_POM_AvailableListDoublemouseclickClick(TObject* Sender);
    void List_FilesClick(TObject* Sender);
    void Button_EmptyClick(TObject* Sender);
    void Button_Files_CopyClick(TObject* Sender);
    void Files_Button_PasteListClick(TObject* Sender);
    void Button_Files_UpdateClick(TObject* Sender);
    void Edit_FileMaskExit(TObject* Sender);
    void Edit_FileMaskKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void Files_CB_LastFoldersChange(TObject* Sender);
    void POM_FolderHistory_ClearHistoryClick(TObject* Sender);
    void Files_BB_FindClick(TObject* Sender);
    void Files_BB_InvertSelectionClick(TObject* Sender);

    // The folder and the file panel as high as their group holds (View >
    // "Resize controls"; also once the page first has its start size).
    void FitPanelsToGroup();

    // ---- Methods other pages and the script language call ----
    // Puts FN first into the folder history unless it is there already.
    void Update_LastFolders_Combobox(const std::string& FN);
    // "Selected files : " and the number of selected files.
    void Update_FileCount();
    // Appends the files of aPath (and of its subfolders, depth first, before the
    // folder's own files) that match Filter to List_Files, without a duplicate
    // check. Subfolders whose names contain a "." are not entered; a folder met
    // a second time (through a symbolic link) is not entered again.
    void GetFiles(const std::string& aPath, const std::string& Filter);
    // Adds item i of the file list to List_Files unless it is listed already
    // (exact comparison); UpdateHistory also puts the folder into the history.
    void AddListedFile(int i, bool UpdateHistory);
    // Adds every selected item of the file list.
    void AddSelectedFiles();
    // The text shown for a file: "File: <path>;  Size= <size> <unit>;  from <time>".
    static std::string FileInfoText(const std::string& Path);
    // The size text and unit: "1000" "Byte", "1.465" "KByte", "1.200" "MByte".
    static void SizeText(float Size, std::string& Number, std::string& Unit);

private:
    void GetFilesIn(const std::string& aPath, const std::string& Filter, std::vector<std::string>& Visited);
    // The panels were fitted to the group at its first height.
    bool panelsFitted_ = false;
};

}  // namespace lw
