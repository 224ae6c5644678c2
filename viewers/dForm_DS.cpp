/*
 * Lets the user change marker kind, marker size and line width of spot classes through one set of
 * controls. ClassOfEntry turns the chosen list text into a class index, which is held in PID;
 * SetGroupProperties then loads the controls from the shared Preferences, and GetGroupProperties
 * writes them back on Apply. Negative PID values stand for whole ranges of classes. The
 * constructor copies the preferences beforehand, so Cancel can put marker and line settings back
 * after any number of applies.
 */
#include "viewers/dForm_DS.h"

#include "toolkit/core/Index.h"

namespace lw {

namespace {

// The position in this list plus one is the code kept in Preferences.Marker: index 3, "Filled
// circle", is code 4. Reordering the names would change what stored codes mean.
const char* const MarkerNames[8] = {"Rectangle", "Filled rectangle", "Circle",           "Filled circle",
                                    "Triangle",  "Filled triangle",  "Orthogonal cross", "Diagonal cross"};

// ClassOfEntry compares against these exact texts, and EntryOfClass rebuilds those of single
// classes, so a change of wording must be made in all of them.
std::vector<std::string> GroupEntries() {
    std::vector<std::string> e{"Normal", "Selected"};
    for (int g = 1; g <= 15; ++g) e.push_back("Group " + std::to_string(g));
    for (int q = 1; q <= 5; ++q) e.push_back("Quality " + std::to_string(q));
    e.insert(e.end(), {"All", "All groups", "All quality"});
    return e;
}

}  // namespace

TFormat_DataSets::TFormat_DataSets(TComponent* AOwner)
    : TForm(AOwner),
      CB_Groups(this),
      Edit_Name(this),
      Button_Set(this),
      CB_Marker(this),
      Panel_Colour(this),
      SE_Size(this),
      SE_LineWidth(this),
      Button_OK(this),
      Button_Apply(this),
      Button_Cancel(this),
      Button_Help(this) {
    Caption = "Format data sets";
    Button_Set.Caption = "Set";
    SE_Size.Caption = "Size";
    SE_LineWidth.Caption = "Line width";
    SE_Size.MaxValue = 100;
    SE_LineWidth.MaxValue = 100;
    Button_OK.Caption = "&OK";
    Button_OK.Default = true;
    Button_Apply.Caption = "&Apply";
    Button_Cancel.Caption = "&Cancel";
    Button_Cancel.Cancel = true;
    Button_Help.Caption = "&Help";
    // Copied at creation, not at show, so the preferences that Cancel should return to must be in
    // place before the form is constructed.
    for (int i = 0; i <= 30; ++i) {
        BackUpPreferences.Colour[ix(i)] = Preferences.Colour[ix(i)];
        BackUpPreferences.PenSize[ix(i)] = Preferences.PenSize[ix(i)];
        BackUpPreferences.MarkerSize[ix(i)] = Preferences.MarkerSize[ix(i)];
        BackUpPreferences.Marker[ix(i)] = Preferences.Marker[ix(i)];
        BackUpPreferences.Name[ix(i)] = Preferences.Name[ix(i)];
    }
    aResult = -1;
    OnShow = [this](TObject* s) { FormShow(s); };
    CB_Groups.OnChange = [this](TObject* s) { CB_GroupsChange(s); };
    Button_OK.OnClick = [this](TObject* s) { Button_OKClick(s); };
    Button_Apply.OnClick = [this](TObject* s) { Button_ApplyClick(s); };
    Button_Cancel.OnClick = [this](TObject* s) { Button_CancelClick(s); };
    Button_Help.OnClick = [this](TObject* s) { Button_HelpClick(s); };
}

// Group g becomes g + 2 and Quality q becomes q + 18, so "Group 15" gives 17 and "Quality 1" gives
// 19, on either side of Selected at 18.
int TFormat_DataSets::ClassOfEntry(const std::string& Text) {
    if (Text == "Normal") return 1;
    if (Text == "Selected") return 18;
    if (Text == "All") return -1;
    if (Text == "All groups") return -2;
    if (Text == "All quality") return -3;
    for (int g = 1; g <= 15; ++g)
        if (Text == "Group " + std::to_string(g)) return g + 2;
    for (int q = 1; q <= 5; ++q)
        if (Text == "Quality " + std::to_string(q)) return q + 18;
    return 0;
}

// Reverses ClassOfEntry for single classes. Index 2, for example, has no entry, and
// SetGroupProperties takes the empty result as a sign to leave the controls alone.
std::string TFormat_DataSets::EntryOfClass(int aPID) {
    if (aPID == 1) return "Normal";
    if (aPID == 18) return "Selected";
    if (aPID >= 3 && aPID <= 17) return "Group " + std::to_string(aPID - 2);
    if (aPID >= 19 && aPID <= 23) return "Quality " + std::to_string(aPID - 18);
    return "";
}

void TFormat_DataSets::FormShow(TObject*) {
    CB_Groups.Clear();
    for (const std::string& e : GroupEntries()) CB_Groups.Items.Add(e);
    CB_Marker.Clear();
    for (const char* m : MarkerNames) CB_Marker.Items.Add(m);
    // The lists must be filled by now, because SetGroupProperties looks up the position of the
    // entry in them.
    PID = 1;
    SetGroupProperties(PID);
}

void TFormat_DataSets::SetGroupProperties(int aPID) {
    const std::string entry = EntryOfClass(aPID);
    if (entry.empty()) return;
    CB_Groups.Text = entry;
    CB_Groups.ItemIndex = CB_Groups.Items.IndexOf(entry);
    Edit_Name.Text = Preferences.Name[ix(aPID)];
    const int kind = Preferences.Marker[ix(aPID)];
    // Codes outside 2..8 fall back to index 0, which keeps the lookup in MarkerNames within its
    // eight names.
    CB_Marker.ItemIndex = kind >= 2 && kind <= 8 ? kind - 1 : 0;
    CB_Marker.Text = MarkerNames[CB_Marker.ItemIndex];
    SE_LineWidth.Value = Preferences.PenSize[ix(aPID)];
    SE_Size.Value = Preferences.MarkerSize[ix(aPID)];
    PanelColour = TColor(Preferences.Colour[ix(aPID)]);
}

void TFormat_DataSets::GetGroupProperties(int aPID) {
    // The code of "Rectangle" stays in force when the text matches no name.
    int kind = 1;
    for (int k = 0; k < 8; ++k)
        if (CB_Marker.Text == MarkerNames[k]) kind = k + 1;
    auto store = [&](int c) {
        Preferences.PenSize[ix(c)] = SE_LineWidth.Value;
        Preferences.MarkerSize[ix(c)] = SE_Size.Value;
        Preferences.Marker[ix(c)] = kind;
    };
    switch (aPID) {
        // "All" reaches 1, 3..17, 18 and 19..23; classes without a list entry, such as 2, are left
        // untouched.
        case -1:
            store(1);
            store(18);
            for (int c = 3; c <= 17; ++c) store(c);
            for (int c = 19; c <= 23; ++c) store(c);
            break;
        case -2:
            for (int c = 3; c <= 17; ++c) store(c);
            break;
        case -3:
            for (int c = 19; c <= 23; ++c) store(c);
            break;
        default:
            // Keeps a single index within the 0..30 that the backup loops also cover.
            if (aPID >= 0 && aPID <= 30) store(aPID);
            break;
    }
}

void TFormat_DataSets::CB_GroupsChange(TObject*) {
    PID = ClassOfEntry(CB_Groups.Text);
    // An All entry has no single set of values to load, so the controls keep what they show and
    // the next Apply writes that to the whole range. Choosing a single class reloads the controls
    // and drops edits not yet applied.
    if (PID > 0) SetGroupProperties(PID);
}

void TFormat_DataSets::Button_ApplyClick(TObject*) {
    // The preferences must be written before the message, as the repaint it asks for reads them.
    GetGroupProperties(PID);
    SendMessage(ParentHandle, LW_COMMAND_MESSAGE, 0, 0);
}

void TFormat_DataSets::Button_OKClick(TObject*) {
    aResult = 0;
    ModalResult = mrOk;
}

void TFormat_DataSets::Button_CancelClick(TObject*) {
    for (int i = 0; i <= 30; ++i) {
        Preferences.PenSize[ix(i)] = BackUpPreferences.PenSize[ix(i)];
        Preferences.MarkerSize[ix(i)] = BackUpPreferences.MarkerSize[ix(i)];
        Preferences.Marker[ix(i)] = BackUpPreferences.Marker[ix(i)];
        Preferences.Name[ix(i)] = BackUpPreferences.Name[ix(i)];
    }
    // Sent after the restore, so that the plot is redrawn with the old values.
    SendMessage(ParentHandle, LW_COMMAND_MESSAGE, 0, 0);
    aResult = -1;
    ModalResult = mrCancel;
}

// The help file of the viewers is a setting that nothing sets: no help.
void TFormat_DataSets::Button_HelpClick(TObject*) {}

}  // namespace lw
