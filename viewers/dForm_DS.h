// TFormat_DataSets: edits the marker kind, marker size and line width of each
// spot class in the shared display preferences. Apply changes them at once
// and asks the plot (ParentHandle) to repaint; Cancel restores them.
#pragma once

#include <string>

#include "services/ViewerRecords.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

class TFormat_DataSets : public TForm {
public:
    explicit TFormat_DataSets(TComponent* AOwner = nullptr);

    tPreferences BackUpPreferences;  // classes 0..30 as they were at creation
    int aResult = -1;
    // The class being edited, or -1 "All", -2 "All groups", -3 "All quality".
    int PID = 1;
    HWND ParentHandle = 0;
    int UpdateMessageParam1 = 0;
    int UpdateMessageParam2 = 0;
    int UpdateMessageParam3 = 0;

    TComboBox CB_Groups;
    TEdit Edit_Name;
    TButton Button_Set;  // no action
    TComboBox CB_Marker;
    TPanel Panel_Colour;
    TColor PanelColour = clWhite;
    TSpinEdit SE_Size;
    TSpinEdit SE_LineWidth;
    TButton Button_OK;
    TButton Button_Apply;
    TButton Button_Cancel;
    TButton Button_Help;

    // The class index of a group-list text (-1, -2, -3 for the All entries,
    // 0 for any other text).
    static int ClassOfEntry(const std::string& Text);
    // The group-list text of a class index ("" for none).
    static std::string EntryOfClass(int PID);

    void FormShow(TObject* Sender);
    void SetGroupProperties(int aPID);
    void GetGroupProperties(int aPID);
    void CB_GroupsChange(TObject* Sender);
    void Button_ApplyClick(TObject* Sender);
    void Button_OKClick(TObject* Sender);
    void Button_CancelClick(TObject* Sender);
    void Button_HelpClick(TObject* Sender);
};

}  // namespace lw
