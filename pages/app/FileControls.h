// The file-selection controls of the Files page: a drive selector, a folder
// list and a list of the files of the current folder that match a mask.
// On Linux there is one root, so the drive selector holds "/" only.
#pragma once

#include <string>
#include <vector>

#include "toolkit/windows/Controls.h"

namespace lw {

class TDirectoryListBox;

// The drive selector: choosing a drive (the root) or typing a folder and
// Enter changes the folder list's folder; a typed name that is no folder
// changes nothing.
class TDriveComboBox : public TComboBox {
public:
    explicit TDriveComboBox(TComponent* AOwner = nullptr);
    TDirectoryListBox* DirList = nullptr;
    // The chosen or typed folder becomes DirList's; false when it is none.
    bool OpenTyped();
};

// The folder list: the page's folder and its subfolders (Items), below the
// root led by ".." (the parent folder). Changing the folder runs OnChange; the process's working folder stays the one
// the program was started in, so relative names in scripts resolve there.
class TDirectoryListBox : public TListBox {
public:
    explicit TDirectoryListBox(TComponent* AOwner = nullptr);

    const std::string& Directory() const { return directory_; }
    // False (nothing changes) when Path is not an existing folder. Path is made
    // absolute; the folder is kept without a trailing "/" (except the root).
    bool SetDirectory(const std::string& Path);
    // Re-reads the subfolders of the current folder.
    void Update();
    // Opens item i: ".." the parent folder, any other item that subfolder.
    bool OpenItem(int i);

    TNotifyEvent OnChange;

private:
    std::string directory_;
};

// The files of a folder whose names match a mask, sorted by name. Several
// masks may be given separated by ";"; "*.*" and "*" match every file.
class TFileListBox : public TListBox {
public:
    explicit TFileListBox(TComponent* AOwner = nullptr);

    std::string Directory;
    std::string Mask = "*.txt";
    // Re-reads the folder.
    void Update();
    // The full path of item i: the folder, one "/" unless it already ends with
    // one, and the item's name.
    std::string PathOf(int i) const;
};

// The hidden mask selector: its filter "(mask)|mask" carries the mask to the
// file list.
class TFilterComboBox : public TComboBox {
public:
    explicit TFilterComboBox(TComponent* AOwner = nullptr);

    TFileListBox* FileList = nullptr;
    const std::string& Filter() const { return filter_; }
    // Sets the filter and gives its mask (the text after the first "|") to FileList,
    // which re-reads its folder.
    void SetFilter(const std::string& Filter);

private:
    std::string filter_;
};

// True when Name matches one of the masks of Mask (separated by ";"); "*.*"
// matches every name. Case-sensitive, as file names are.
bool MatchesFileMask(const std::string& Name, const std::string& Mask);

}  // namespace lw
