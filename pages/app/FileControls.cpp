/*
 * Keeps the folder list, the file list and the path box in step with the disk. A typed path and an
 * opened list item both end in SetDirectory, which checks the path, stores it in absolute form,
 * refills the folder list and then raises OnChange. The file list is not touched on that way, so
 * the OnChange handler must set its Directory and call Update. A new mask reaches the file list
 * through SetFilter, which re-reads the folder at once.
 */
#include "pages/app/FileControls.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "toolkit/core/Files.h"
#include "toolkit/core/TempFileNames.h"

namespace fs = std::filesystem;

namespace lw {

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TComboBox(AOwner) {
    Items.Add("/");
    ItemIndex = 0;
    Text = Items[0];
    OnSelect = [this](TObject*) { OpenTyped(); };
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
        if (Key != VK_RETURN) return;
        OpenTyped();
        Key = 0;
    };
}

bool TDriveComboBox::OpenTyped() {
    if (!DirList) return false;
    std::string path = Text;
    while (!path.empty() && path.back() == ' ') path.pop_back();
    while (!path.empty() && path.front() == ' ') path.erase(0, 1);
    // "~" as a shell takes it: the home folder.
    if (const char* home = std::getenv("HOME"); home && *home && (path == "~" || path.rfind("~/", 0) == 0))
        path = std::string(home) + path.substr(1);
    return DirList->SetDirectory(path);
}

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TListBox(AOwner) {}

bool TDirectoryListBox::SetDirectory(const std::string& Path) {
    if (Path.empty() || !DirectoryExists(Path)) return false;
    std::string dir = ExpandFileName(Path);
    // The root is left alone: cutting its only "/" would leave an empty name, which Update takes
    // as no folder at all.
    if (dir.size() > 1) dir = ExcludeTrailingPathDelimiter(dir);
    directory_ = dir;
    // The list is refilled before OnChange runs, so the handler sees the new folder together with
    // its subfolders.
    Update();
    if (OnChange) OnChange(this);
    return true;
}

void TDirectoryListBox::Update() {
    Items.Clear();
    ItemIndex = -1;
    if (directory_.empty()) return;
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms are used so that an unreadable folder ends the loop with a short or
    // empty list instead of throwing.
    for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (it->is_directory(ec2)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // Added after the sort, so that ".." leads the list whatever the other names are.
    if (directory_ != "/") Items.Add("..");
    for (auto& n : names) Items.Add(n);
}

bool TDirectoryListBox::OpenItem(int i) {
    if (i < 0 || i >= Items.Count()) return false;
    if (Items[i] == "..") {
        std::string parent = fs::path(directory_).parent_path().string();
        return SetDirectory(parent.empty() ? "/" : parent);
    }
    std::string base = directory_;
    if (base.empty() || base.back() != '/') base += '/';
    return SetDirectory(base + Items[i]);
}

TFileListBox::TFileListBox(TComponent* AOwner) : TListBox(AOwner) { MultiSelect = true; }

bool MatchesFileMask(const std::string& Name, const std::string& Mask) {
    // A writer's temporary file (a run still writing, or one that was killed)
    // is never taken, whatever the mask.
    if (IsTemporaryFileName(Name)) return false;
    std::string rest = Mask;
    while (true) {
        // Cuts the list at each ";": "*.txt; *.csv" is tried as "*.txt", then as "*.csv". Without
        // a ";" p is npos and substr takes the whole rest. An empty part matches nothing, so an
        // empty Mask matches no file.
        std::size_t p = rest.find(';');
        std::string one = rest.substr(0, p);
        // Blanks around a mask of a list are not part of it.
        while (!one.empty() && one.front() == ' ') one.erase(0, 1);
        while (!one.empty() && one.back() == ' ') one.pop_back();
        if (one == "*.*" || one == "*") return true;
        if (!one.empty() && MatchesMask(Name, one)) return true;
        if (p == std::string::npos) return false;
        rest.erase(0, p + 1);
    }
}

void TFileListBox::Update() {
    Clear();
    if (Directory.empty()) return;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(Directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (it->is_directory(ec2)) continue;
        std::string name = it->path().filename().string();
        if (MatchesFileMask(name, Mask)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (auto& n : names) Items.Add(n);
}

std::string TFileListBox::PathOf(int i) const {
    std::string dir = Directory;
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir + Items[i];
}

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TComboBox(AOwner) { Visible = false; }

void TFilterComboBox::SetFilter(const std::string& Filter) {
    filter_ = Filter;
    // "(*.txt)|*.txt" gives the mask "*.txt"; a filter without a bar is taken whole as the mask.
    std::size_t bar = Filter.find('|');
    std::string mask = bar == std::string::npos ? Filter : Filter.substr(bar + 1);
    if (FileList) {
        FileList->Mask = mask;
        FileList->Update();
    }
}

}  // namespace lw
