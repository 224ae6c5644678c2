/*
 * Collects table files into Form.List_Files, a list that belongs to the main form. Opening a
 * folder raises DirectoryListBox1.OnChange, which hands the folder to the path box and the file
 * list. From there files are added by AddListedFile, which skips those already listed, or by the
 * folder walk of GetFiles, which does not; a paste from the clipboard replaces the whole list.
 * GetFiles leaves the count label to its caller. Delete and rename work on the disk and then
 * re-read the folder, so the file list shows what is really there.
 */
#include "pages/app/FilesPage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "pages/app/Form1Shared.h"
#include "pages/app/PreviewGrid.h"
#include "services/dInput1.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"

namespace fs = std::filesystem;

namespace lw {

namespace {

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string UpperAscii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A plain file name: no folder part, not "." or "..".
bool IsPlainFileName(const std::string& Name) {
    // Rename joins the folder and this name, so a "/" would move the file to another folder, and
    // "." or ".." would name a folder.
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos;
}

}  // namespace

// The handlers set here capture this, and some of them are stored in the form's own tab sheet and
// list. The page must therefore stay at its address and live as long as the form can raise those
// events.
TFilesPage::TFilesPage(TForm1Shared& form)
    : Form(form),
      DriveComboBox1(&form),
      DirectoryListBox1(&form),
      FileListBox1(&form),
      FilterComboBox1(&form),
      Edit_FileMask(&form),
      CB_Subdirs(&form),
      Button_All(&form),
      Button5(&form),
      Files_BB_Find(&form),
      Files_BB_InvertSelection(&form),
      Button_Files_Update(&form),
      Files_CB_LastFolders(&form),
      Files_GB_Preview(&form),
      Files_SG_Preview(&form),
      Files_Label_Selected(&form),
      Button_Files_Copy(&form),
      Button_Empty(&form),
      Files_Button_PasteList(&form),
      Files_Panel_DriveDir(&form),
      Files_Panel_Files(&form),
      Files_GB_DriveDir(&form),
      Files_GB_Selected(&form),
      File_POM_AvailableList(&form),
      File_POM_AvailableList_Delete(&form),
      File_POM_AvailableList_Rename(&form),
      File_POM_AvailableList_Selectwith(&form),
      File_POM_AvailableList_Singlemouseclick(&form),
      File_POM_AvailableListDoublemouseclick(&form),
      POM_FolderHistory(&form),
      POM_FolderHistory_ClearHistory(&form) {
    DriveComboBox1.Hint = "Select an available disk";
    DirectoryListBox1.Hint = "Browse the folders on selected files";
    FileListBox1.Hint = "Click file to add to SELECTED list";
    FileListBox1.Mask = "*.txt";
    // Must be set before the first SetFilter, which otherwise keeps the filter text but passes no
    // mask on.
    FilterComboBox1.FileList = &FileListBox1;
    // The same mask as FileListBox1.Mask above. The list filters by its own Mask while the walk of
    // "All->" uses this text, so the two must start out equal.
    Edit_FileMask.Text = "*.txt";
    Edit_FileMask.Items.Add("*.txt");
    Edit_FileMask.Items.Add("*.*");
    Edit_FileMask.Hint = "Set file filter";
    CB_Subdirs.Caption = "Include Subdirs";
    Button_All.Caption = "All->";
    Button_All.Hint = "Add ALL files to working list";
    Button5.Caption = "Add->";
    Button5.Hint = "Add SELECTED files to working list";
    Files_BB_InvertSelection.Caption = "Invert Selection";
    Button_Files_Update.Caption = "&Update";
    Files_CB_LastFolders.DropDownCount = 12;
    Files_CB_LastFolders.Hint = "Revisit a recently visited folder";
    Files_GB_Preview.Caption = "File Preview";
    Files_SG_Preview.Hint = "Preview of LAST selseted file";
    Button_Files_Copy.Caption = "Copy list";
    Button_Files_Copy.Hint = "Copy list of selected files into Clipboard";
    Button_Empty.Caption = "Empty SELECTED FILES list";
    Button_Empty.Hint = "Empty SELECTED list";
    Files_Button_PasteList.Caption = "Paste list";
    Files_Button_PasteList.Hint = "Copy list of files from Clipboard into SELECTED list";
    Files_Panel_DriveDir.Width = 120;
    Files_GB_DriveDir.Width = 120;
    Files_GB_Selected.Height = 250;
    // The folder and file panels fill their group at the start size (the
    // group's first height, whatever the stored window size and font);
    // after that they keep their height until View > "Resize controls"
    // fits them again.
    Files_GB_DriveDir.Caption = "Folders and files";
    Files_Panel_DriveDir.Height = 300;
    Files_Panel_Files.Height = 300;
    // The flag is set before the fit, so the panels are fitted once only, even if changing their
    // heights resizes the group again.
    Files_GB_DriveDir.OnResize = [this](TObject*) {
        if (panelsFitted_) return;
        panelsFitted_ = true;
        FitPanelsToGroup();
    };

    File_POM_AvailableList_Delete.Caption = "&Delete";
    File_POM_AvailableList_Rename.Caption = "Rename";
    File_POM_AvailableList_Selectwith.Caption = "&Select with";
    File_POM_AvailableList_Singlemouseclick.Caption = "&Single mouse click";
    File_POM_AvailableListDoublemouseclick.Caption = "&Double mouse click";
    File_POM_AvailableList.Items.Add(File_POM_AvailableList_Delete);
    File_POM_AvailableList.Items.Add(File_POM_AvailableList_Rename);
    File_POM_AvailableList.Items.Add(File_POM_AvailableList_Selectwith);
    File_POM_AvailableList_Selectwith.Add(File_POM_AvailableList_Singlemouseclick);
    File_POM_AvailableList_Selectwith.Add(File_POM_AvailableListDoublemouseclick);
    POM_FolderHistory_ClearHistory.Caption = "Clear history";
    POM_FolderHistory.Items.Add(POM_FolderHistory_ClearHistory);

    // Events.
    form.TabSheet1.OnShow = [this](TObject* s) { TabSheet1Enter(s); };
    form.TabSheet1.OnEnter = [this](TObject* s) { TabSheet1Enter(s); };
    form.TabSheet1.OnHide = [this](TObject* s) { TabSheet1Exit(s); };
    form.TabSheet1.OnExit = [this](TObject* s) { TabSheet1Exit(s); };
    DriveComboBox1.DirList = &DirectoryListBox1;
    // A double click on a folder opens it, ".." the parent folder.
    DirectoryListBox1.OnDblClick = [this](TObject*) { DirectoryListBox1.OpenItem(DirectoryListBox1.ItemIndex); };
    // The folder list has raised this after storing its new folder. Directory must be assigned
    // before Update, because Update reads the folder that Directory names.
    DirectoryListBox1.OnChange = [this](TObject*) {
        // The drive/path box names the folder now shown.
        DriveComboBox1.Text = DirectoryListBox1.Directory();
        FileListBox1.Directory = DirectoryListBox1.Directory();
        FileListBox1.Update();
    };
    FileListBox1.OnClick = [this](TObject* s) { FileListBox1Click(s); };
    FileListBox1.OnDblClick = [this](TObject* s) { FileListBox1DblClick(s); };
    FileListBox1.OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FileListBox1KeyDown(s, k, sh); };
    Button5.OnClick = [this](TObject* s) { Button5Click(s); };
    Button_All.OnClick = [this](TObject* s) { Button_AllClick(s); };
    Files_BB_Find.OnClick = [this](TObject* s) { Files_BB_FindClick(s); };
    Files_BB_InvertSelection.OnClick = [this](TObject* s) { Files_BB_InvertSelectionClick(s); };
    Button_Files_Update.OnClick = [this](TObject* s) { Button_Files_UpdateClick(s); };
    Files_CB_LastFolders.OnChange = [this](TObject* s) { Files_CB_LastFoldersChange(s); };
    form.List_Files.OnClick = [this](TObject* s) { List_FilesClick(s); };
    Button_Files_Copy.OnClick = [this](TObject* s) { Button_Files_CopyClick(s); };
    Button_Empty.OnClick = [this](TObject* s) { Button_EmptyClick(s); };
    Files_Button_PasteList.OnClick = [this](TObject* s) { Files_Button_PasteListClick(s); };
    // Choosing a mask, leaving the box and pressing Enter all apply the mask through
    // Edit_FileMaskExit, so a typed mask also takes effect without Enter.
    Edit_FileMask.OnChange = [this](TObject* s) { Edit_FileMaskExit(s); };
    Edit_FileMask.OnExit = [this](TObject* s) { Edit_FileMaskExit(s); };
    Edit_FileMask.OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { Edit_FileMaskKeyDown(s, k, sh); };
    File_POM_AvailableList_Delete.OnClick = [this](TObject* s) { File_POM_AvailableList_DeleteClick(s); };
    File_POM_AvailableList_Rename.OnClick = [this](TObject* s) { File_POM_AvailableList_RenameClick(s); };
    File_POM_AvailableList_Singlemouseclick.OnClick = [this](TObject* s) {
        File_POM_AvailableList_SinglemouseclickClick(s);
    };
    File_POM_AvailableListDoublemouseclick.OnClick = [this](TObject* s) {
        File_POM_AvailableListDoublemouseclickClick(s);
    };
    POM_FolderHistory_ClearHistory.OnClick = [this](TObject* s) { POM_FolderHistory_ClearHistoryClick(s); };

    form.RegisterGrid(21, Files_SG_Preview);

    // The folder list starts at the process's current folder (a stored
    // "Default_dir" replaces it when the settings are read).
    DirectoryListBox1.SetDirectory(GetCurrentDir());
    Update_FileCount();
}

// ---------------------------------------------------------------- page

void TFilesPage::TabSheet1Enter(TObject* /*Sender*/) {
    // Records this page as the current one; the re-read that follows picks up files that were
    // created or removed while another page was shown.
    Form.TheTabSheet = 1;
    Button_Files_UpdateClick(nullptr);
}

// The status line may still hold the file information written by FileListBox1Click, which means
// nothing on another page.
void TFilesPage::TabSheet1Exit(TObject* /*Sender*/) { Form.SetStatusText(""); }

void TFilesPage::FitPanelsToGroup() {
    // Leaves 5 units free below each panel: in a group 400 high, a panel whose Top is 20 becomes
    // 400 - 20 - 5 = 375 high.
    Files_Panel_DriveDir.Height = Files_GB_DriveDir.Height - Files_Panel_DriveDir.Top - 5;
    Files_Panel_Files.Height = Files_GB_DriveDir.Height - Files_Panel_Files.Top - 5;
}

void TFilesPage::Button_Files_UpdateClick(TObject* /*Sender*/) {
    FileListBox1.Directory = DirectoryListBox1.Directory();
    FileListBox1.Update();
}

// ---------------------------------------------------------------- showing a file

void TFilesPage::SizeText(float Size, std::string& Number, std::string& Unit) {
    char buf[64];
    // The unit changes above 1000, but the division is by 1024, so values just below 1 occur: 1000
    // stays "1000" "Byte", while 1001 gives 1001 / 1024 = "0.978" "KByte". 2000000 gives 1953.125
    // KByte, which is above 1000 again, and so becomes "1.907" "MByte".
    if (Size > 1000.0f) {
        float k = Size / 1024.0f;
        if (k > 1000.0f) {
            std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(k / 1024.0f));
            Unit = "MByte";
        } else {
            std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(k));
            Unit = "KByte";
        }
    } else {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(Size));
        Unit = "Byte";
    }
    Number = buf;
}

std::string TFilesPage::FileInfoText(const std::string& Path) {
    float size = 0.0f;
    std::string when = "1899-12-30";  // the zero date-time value for a file not found
    struct stat st {};
    // When stat fails, size and when keep their starting values, so the text is still complete,
    // with a size of 0 and the zero date. stat follows symbolic links, so a link shows the size
    // and time of its target.
    if (::stat(Path.c_str(), &st) == 0) {
        size = static_cast<float>(st.st_size);
        std::time_t t = st.st_mtime;
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[64];
        // Short date and long time; the time is left out at midnight.
        if (tm.tm_hour == 0 && tm.tm_min == 0 && tm.tm_sec == 0)
            std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
        else
            std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
        when = buf;
    }
    std::string number, unit;
    SizeText(size, number, unit);
    return "File: " + Path + ";  Size= " + number + " " + unit + ";  from " + when;
}

void TFilesPage::FileListBox1Click(TObject* /*Sender*/) {
    // ItemIndex can be -1 when a click hits no item; the status line, the preview and its caption
    // then stay as they were.
    int i = FileListBox1.ItemIndex;
    if (i >= 0 && i < FileListBox1.Items.Count()) {
        std::string path = FileListBox1.PathOf(i);
        std::string info = FileInfoText(path);
        Form.LogLine(std::to_string(info.size()));
        Form.SetStatusText(info);
        PreviewFileInGrid(path, Files_SG_Preview);
        Files_GB_Preview.Caption = "File preview: " + path;
    }
    // In single-click mode the whole selection is added, not just the clicked file; files already
    // listed are skipped by AddListedFile.
    if (File_POM_AvailableList_Singlemouseclick.Checked) AddSelectedFiles();
}

// ---------------------------------------------------------------- adding

void TFilesPage::AddListedFile(int i, bool UpdateHistory) {
    std::string path = FileListBox1.PathOf(i);
    // File names are compared exactly, case included.
    if (Form.List_Files.Items.IndexOf(path) >= 0) return;
    // Reached only for a file not yet listed, so a duplicate changes neither the count nor the
    // folder history.
    Form.List_Files.Items.Add(path);
    Update_FileCount();
    if (UpdateHistory) Update_LastFolders_Combobox(DirectoryListBox1.Directory());
}

void TFilesPage::AddSelectedFiles() {
    for (int i = 0; i < FileListBox1.Items.Count(); ++i)
        if (FileListBox1.Selected(i)) AddListedFile(i, true);
}

// Works whichever mouse mode the menu has checked. In single-click mode the first click has
// already added the files, and AddListedFile then skips them.
void TFilesPage::FileListBox1DblClick(TObject* /*Sender*/) { AddSelectedFiles(); }
void TFilesPage::Button5Click(TObject* /*Sender*/) { AddSelectedFiles(); }

void TFilesPage::Button_AllClick(TObject* /*Sender*/) {
    // With subfolders the files come from the disk, matched against the typed mask and without a
    // duplicate check, so a second press lists them again. Without subfolders the items shown in
    // the file list are added, and those already listed are skipped. Neither way touches the
    // folder history.
    if (CB_Subdirs.Checked) {
        GetFiles(DirectoryListBox1.Directory(), Edit_FileMask.Text);
    } else {
        for (int i = 0; i < FileListBox1.Items.Count(); ++i) AddListedFile(i, false);
    }
    // Needed for the walk, which adds to List_Files directly and does not refresh the label.
    Update_FileCount();
}

void TFilesPage::GetFiles(const std::string& aPath, const std::string& Filter) {
    // The list of visited folders starts empty for each call: it stops repeats within one walk,
    // not between two walks.
    std::vector<std::string> visited;
    GetFilesIn(aPath, Filter, visited);
}

void TFilesPage::GetFilesIn(const std::string& aPath, const std::string& Filter, std::vector<std::string>& Visited) {
    if (aPath.empty()) return;
    std::string path = aPath;
    if (path.back() == '/') path.pop_back();  // the root "/" becomes "" and names get one "/"

    // A folder reached a second time (a symbolic link back into the tree) is
    // not entered again, so the walk always ends.
    std::error_code ec;
    // canonical resolves symbolic links, so two paths to one folder give the same key. If it
    // fails, the plain path serves as the key.
    fs::path canon = fs::canonical(path.empty() ? fs::path("/") : fs::path(path), ec);
    std::string key = ec ? path : canon.string();
    if (std::find(Visited.begin(), Visited.end(), key) != Visited.end()) return;
    // The key stays in the list after the folder is done. A folder reachable by two paths is
    // therefore listed once, under the path met first, even when the links form no loop.
    Visited.push_back(key);

    // Names are gathered before any descent, so they can be sorted and no folder stays open while
    // its subfolders are walked.
    std::vector<std::string> folders, files;
    fs::path dir = path.empty() ? fs::path("/") : fs::path(path);
    // A folder that cannot be read ends this loop early without an exception, and the walk goes on
    // with the other folders.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code ec2;
        if (it->is_directory(ec2)) {
            // As the "*." pattern lists them: folders without a "." in the name.
            if (name.find('.') == std::string::npos) folders.push_back(name);
        } else if (MatchesFileMask(name, Filter)) {
            files.push_back(name);
        }
    }
    // The listing order: by name.
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    // Subfolders come before the folder's own files: for /data with b.txt and a folder a holding
    // x.txt, the list gets /data/a/x.txt and then /data/b.txt.
    for (const std::string& f : folders) GetFilesIn(path + "/" + f, Filter, Visited);
    for (const std::string& f : files) Form.List_Files.Items.Add(path + "/" + f);
}

// ---------------------------------------------------------------- keys, delete, rename

void TFilesPage::FileListBox1KeyDown(TObject* /*Sender*/, WORD& Key, TShiftState Shift) {
    // Combinations with Ctrl leave here, so Ctrl+Delete does not delete, and letters other than A
    // reach the list box with Key unchanged.
    if (Shift & ssCtrl) {
        if (Key == 'A') {
            FileListBox1.SelectAll();
            Key = 0;
        }
        return;
    }
    if (Key == VK_DELETE) {
        File_POM_AvailableList_DeleteClick(nullptr);
    } else if (Key == 113) {  // F2
        File_POM_AvailableList_RenameClick(nullptr);
    } else if (Key >= 65 && Key <= 90) {
        Key = 0;  // letters do not move the selection
    }
}

void TFilesPage::File_POM_AvailableList_DeleteClick(TObject* /*Sender*/) {
    // Unlike rename, this takes every selected item. The paths are gathered first, so the question
    // names exactly the files that are then deleted.
    std::vector<std::string> paths;
    for (int i = 0; i < FileListBox1.Items.Count(); ++i)
        if (FileListBox1.Selected(i)) paths.push_back(FileListBox1.PathOf(i));
    if (paths.empty()) return;
    std::string text = "Do you really want to unrecoverably delete all selected files ?\n\n";
    for (const std::string& p : paths) text += p + "\n";
    // MB_DEFBUTTON2 makes "No" the default button, so pressing Enter by habit deletes nothing.
    if (MessageBox(text, "Ledgerwick", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return;
    std::string failed;
    for (const std::string& p : paths) {
        // A failure does not stop the loop; the remaining files are still tried, and the failures
        // are logged one by one and shown together in one box.
        if (!DeleteFile(p)) {
            Form.LogLine("Could not delete " + p);
            failed += p + "\n";
        }
    }
    if (!failed.empty()) MessageBox("Could not delete:\n" + failed, "Ledgerwick", MB_OK | MB_ICONERROR);
    Button_Files_UpdateClick(nullptr);
}

void TFilesPage::File_POM_AvailableList_RenameClick(TObject* /*Sender*/) {
    // Rename works on the one item at ItemIndex, however many items are selected.
    int i = FileListBox1.ItemIndex;
    if (i < 0 || i >= FileListBox1.Items.Count()) return;
    std::string oldName = FileListBox1.Items[i];
    TInputDialog1 dlg(&Form);
    dlg.aTitle = "Rename file";
    dlg.aInfo = "Enter new name for file";
    dlg.aString = oldName;
    dlg.ShowModal();
    // A result other than 0 leaves without touching the file or the list.
    if (dlg.aResult != 0) return;
    std::string newName = dlg.aString;
    std::string folder = FileListBox1.Directory;
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::string error;
    // The first branch that applies decides, and an empty error at the end means renamed or name
    // unchanged. The target is looked up first because a POSIX rename replaces an existing file
    // without asking. symlink_status looks at a link itself, so even a broken link counts as
    // taken. "No such file" is the expected answer for a free name; other errors stop the rename.
    // st is declared in the if and so is still visible in the next branch.
    std::error_code taken;
    if (!IsPlainFileName(newName))
        error = "\"" + newName + "\" is not a plain file name";
    else if (newName == oldName)
        error.clear();
    else if (const fs::file_status st = fs::symlink_status(folder + newName, taken);
             taken && taken != std::errc::no_such_file_or_directory)
        error = "Could not rename " + folder + oldName + " to " + newName + ": " + FileErrorText(taken.value());
    else if (fs::exists(st))
        error = "A file named \"" + newName + "\" exists already";
    else if (!RenameFile(folder + oldName, folder + newName))
        error = "Could not rename " + folder + oldName + " to " + newName + ": " + FileErrorText(errno);
    if (!error.empty()) {
        Form.LogLine(error);
        MessageBox(error, "Ledgerwick", MB_OK | MB_ICONERROR);
    }
    // Runs after a failure too, so the list shows the folder as it now is.
    Button_Files_UpdateClick(nullptr);
}

void TFilesPage::File_POM_AvailableList_SinglemouseclickClick(TObject* /*Sender*/) {
    // The choice is held twice: as a number on the form and as the check mark that
    // FileListBox1Click reads. Both must be set together, and the other item's mark is cleared by
    // hand so that just one is checked.
    Form.Files_Select_Click = 1;
    File_POM_AvailableList_Singlemouseclick.Checked = true;
    File_POM_AvailableListDoublemouseclick.Checked = false;
}

void TFilesPage::File_POM_AvailableListDoublemouseclickClick(TObject* /*Sender*/) {
    Form.Files_Select_Click = 2;
    File_POM_AvailableListDoublemouseclick.Checked = true;
    File_POM_AvailableList_Singlemouseclick.Checked = false;
}

// ---------------------------------------------------------------- selected list

void TFilesPage::List_FilesClick(TObject* /*Sender*/) {
    // A click on a listed file takes it off the list; the file on disk is not touched.
    TListBox& l = Form.List_Files;
    if (l.ItemIndex >= 0 && l.ItemIndex < l.Items.Count()) {
        l.Items.Delete(l.ItemIndex);
        // After the deletion the next file moves into this index. Clearing the index and the
        // selection keeps that file from appearing chosen.
        l.ItemIndex = -1;
        l.ClearSelection();
    }
    Update_FileCount();
}

void TFilesPage::Button_EmptyClick(TObject* /*Sender*/) {
    Form.List_Files.Clear();
    Update_FileCount();
}

void TFilesPage::Button_Files_CopyClick(TObject* /*Sender*/) { Clipboard().SetAsText(Form.List_Files.Items.Text()); }

void TFilesPage::Files_Button_PasteListClick(TObject* /*Sender*/) {
    Form.List_Files.Clear();
    // The pasted text replaces the list and is not checked here for missing files or duplicates.
    Form.List_Files.Items.SetText(Clipboard().AsText());
    Update_FileCount();
}

void TFilesPage::Update_FileCount() {
    // Counts entries, so a file listed twice by the subfolder walk counts twice.
    Files_Label_Selected.Caption = "Selected files : " + std::to_string(Form.List_Files.Items.Count());
}

// ---------------------------------------------------------------- masks, folders

void TFilesPage::Edit_FileMaskExit(TObject* /*Sender*/) {
    const std::string& mask = Edit_FileMask.Text;
    // For "*.csv" this builds "(*.csv)|*.csv"; SetFilter takes the part after the bar as the mask
    // and re-reads the file list.
    FilterComboBox1.SetFilter("(" + mask + ")|" + mask);
}

void TFilesPage::Edit_FileMaskKeyDown(TObject* Sender, WORD& Key, TShiftState /*Shift*/) {
    if (Key != VK_RETURN) return;
    Edit_FileMaskExit(Sender);
    // Only Enter stores the mask in the drop-down list, at the top and once; leaving the box
    // applies a mask without remembering it.
    if (Edit_FileMask.Items.IndexOf(Edit_FileMask.Text) < 0) Edit_FileMask.Items.Insert(0, Edit_FileMask.Text);
}

void TFilesPage::Files_CB_LastFoldersChange(TObject* /*Sender*/) {
    // A folder that no longer exists is not entered.
    DirectoryListBox1.SetDirectory(Files_CB_LastFolders.Text);
}

void TFilesPage::POM_FolderHistory_ClearHistoryClick(TObject* /*Sender*/) { Files_CB_LastFolders.Clear(); }

void TFilesPage::Update_LastFolders_Combobox(const std::string& FN) {
    // A known folder keeps its place: adding from A, then B, then A again leaves the order B, A.
    if (Files_CB_LastFolders.Items.IndexOf(FN) < 0) Files_CB_LastFolders.Items.Insert(0, FN);
}

// ---------------------------------------------------------------- search, invert

void TFilesPage::Files_BB_FindClick(TObject* /*Sender*/) {
    TInputDialog1 dlg(&Form);
    dlg.aTitle = "Search files";
    dlg.aInfo = "Enter key to search for";
    dlg.aString = "";
    dlg.ShowModal();
    if (dlg.aResult != 0) return;
    std::string key = UpperAscii(dlg.aString);
    // The old selection is cleared before the key is tested, so confirming an empty key just
    // deselects everything.
    for (int i = 0; i < FileListBox1.Items.Count(); ++i) FileListBox1.SetSelected(i, false);
    if (key.empty()) return;
    // Both sides are in upper case and the key may stand anywhere in the name: "tab" finds
    // "MyTable.txt". A "*" in the key is an ordinary character here, not a wildcard.
    for (int i = 0; i < FileListBox1.Items.Count(); ++i)
        if (UpperAscii(FileListBox1.Items[i]).find(key) != std::string::npos) FileListBox1.SetSelected(i, true);
}

void TFilesPage::Files_BB_InvertSelectionClick(TObject* /*Sender*/) {
    // Each item's state is read just before it is reversed, so no copy of the selection is needed.
    // This relies on the MultiSelect that TFileListBox switches on, since several items may end up
    // selected.
    for (int i = 0; i < FileListBox1.Items.Count(); ++i) FileListBox1.SetSelected(i, !FileListBox1.Selected(i));
}

}  // namespace lw
