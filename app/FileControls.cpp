/*
 * Fills directory and file lists from the disk through std::filesystem and passes a chosen filter
 * on to a file list. SetDirectory stores a normalised path, refills its list and then tells its
 * listener; a file list reads Directory and Mask when Update runs. A directory error ends a scan
 * without an exception and keeps the names read so far. Names are sorted before they are added,
 * because directory iteration has no defined order.
 */
#include "app/FileControls.h"

#include <algorithm>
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
}

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TListBox(AOwner) {}

bool TDirectoryListBox::SetDirectory(const std::string& Path) {
    if (Path.empty() || !DirectoryExists(Path)) return false;
    std::string dir = ExpandFileName(Path);
    // The root stays as it is: without its delimiter the path would be empty, which Update takes
    // as no directory.
    if (dir.size() > 1) dir = ExcludeTrailingPathDelimiter(dir);
    directory_ = dir;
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
    for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (it->is_directory(ec2)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (auto& n : names) Items.Add(n);
}

TFileListBox::TFileListBox(TComponent* AOwner) : TListBox(AOwner) { MultiSelect = true; }

bool MatchesFileMask(const std::string& Name, const std::string& Mask) {
    // A writer's temporary file (a run still writing, or one that was killed)
    // is never taken, whatever the mask.
    if (IsTemporaryFileName(Name)) return false;
    std::string rest = Mask;
    while (true) {
        std::size_t p = rest.find(';');
        std::string one = rest.substr(0, p);
        // Blanks around a mask of a list are not part of it.
        while (!one.empty() && one.front() == ' ') one.erase(0, 1);
        while (!one.empty() && one.back() == ' ') one.pop_back();
        if (one == "*.*" || one == "*") return true;
        // An empty mask, or an empty part between two semicolons, matches nothing.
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
        // An entry whose type cannot be read counts as a file here and is still offered to the
        // mask; its error does not end the scan.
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
    std::size_t bar = Filter.find('|');
    // The text after the first bar is the mask, so Text|*.txt gives *.txt; without a bar the whole
    // filter is the mask.
    std::string mask = bar == std::string::npos ? Filter : Filter.substr(bar + 1);
    if (FileList) {
        FileList->Mask = mask;
        FileList->Update();
    }
}

}  // namespace lw
