/*
 * Runs the modal dialog that sorts samples into groups and picks the distribution and filter of a
 * group comparison. Compute_ShowGroupSetupDialog copies the set-up in, shows the form and copies
 * the results back after OK. FormShow fills the lists for the mode and restores the choices saved
 * in the INI file, and Button_OKClick writes them back in the same colon-separated form. Group
 * membership lives in Samples, as a mark "||" plus the group number behind the name; the list
 * boxes are just views of it.
 */
#include "pages/compute/dttest.h"

#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/IniFiles.h"

namespace lw {

namespace {

// The meaning of a radio item, whatever its position in the mode's list.
const char* DistMeaning(const std::string& Item) { return Item == "Permutations" ? "Permutations" : "Distribution"; }
// These strings go into the INI file and the result, so both the loading and the saving side
// depend on their exact spelling.
std::string FilterMeaning(const std::string& Item) {
    if (Item == "p-Value") return "P-value";
    if (Item == "Distribution-rank") return "Distribution-rank";
    return "Distribution-value";  // "T-Value", "F-Value"
}
// Returns the first match, or -1, which leaves the radio group without a choice. With the ANOVA
// items, "Distribution-value" finds "F-Value" at 0; in mode 3 no item has that meaning, so the
// answer is -1.
int IndexOfMeaning(const TStringList& Items, const std::string& Meaning, bool Filter) {
    for (int i = 0; i < Items.Count(); ++i)
        if ((Filter ? FilterMeaning(Items[i]) : std::string(DistMeaning(Items[i]))) == Meaning) return i;
    return -1;
}

// Without the delimiter, Before returns the whole string and After an empty one. A plain
// "Distribution" therefore reads as a kind with no number.
std::string Before(const std::string& S, const std::string& Delim) { return S.substr(0, S.find(Delim)); }
std::string After(const std::string& S, const std::string& Delim) {
    const std::size_t p = S.find(Delim);
    return p == std::string::npos ? std::string() : S.substr(p + Delim.size());
}

}  // namespace

// The handlers are attached last, so the starting values above them are set without running any.
Tdttest::Tdttest(TComponent* AOwner) : TForm(AOwner) {
    Width = 430;
    Height = 430;
    SE_Groups.MinValue = 2;
    SE_Groups.MaxValue = 12;
    SE_Groups.Value = 2;
    RG_Dist.Caption = "Distribution";
    // The engines run 10 to 100,000 regroupings (fewer than 10 would mean
    // 1000 to the ANOVA).
    SE_PermNum.MinValue = 10;
    SE_PermNum.MaxValue = 100000;
    SE_PermNum.Value = 1000;
    RG_Filter.Caption = "Filter";
    CB_Filter.Caption = "Filter genes";
    CB_Filter.Checked = true;
    Edit_Alpha.Text = "0.05";
    RG_PValue.Caption = "p-values";
    for (const char* s : {"Ra&w", "&Bonferroni correction", "&Adjusted bonferroni"}) RG_PValue.Items.Add(s);
    List_Available.MultiSelect = true;
    POM_Groups_View.Caption = "View group members";
    POM_Groups_Release.Caption = "Release group members";
    POM_Groups.Items.Add(POM_Groups_View);
    POM_Groups.Items.Add(POM_Groups_Release);
    Button_OK.Caption = "&OK";
    Button_Cancel.Caption = "&Cancel";
    Button_OK.Default = true;
    Button_Cancel.Cancel = true;
    Button_Help.Caption = "&Help";
    Button_Reset.Caption = "&Reset grouping";
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    SE_Groups.OnChange = [this](TObject* s) { SE_GroupsChange(s); };
    RG_Filter.OnClick = [this](TObject* s) { RG_FilterClick(s); };
    List_Groups.OnDblClick = [this](TObject* s) { List_GroupsDblClick(s); };
    List_Available.OnDblClick = [this](TObject* s) { List_AvailableDblClick(s); };
    POM_Groups_View.OnClick = [this](TObject* s) { POM_Groups_ViewClick(s); };
    Button_OK.OnClick = [this](TObject* s) { Button_OKClick(s); };
    Button_Cancel.OnClick = [this](TObject* s) { Button_CancelClick(s); };
}

// The INI section of each mode. The empty name for any other mode turns off both loading and
// saving.
std::string Tdttest::Section(int Mode) {
    switch (Mode) {
        case 1: return "MC-t-test";
        case 2: return "ANOVA";
        case 3: return "SAM";
        default: return "";
    }
}

// Must run before the caller fills in the form, because it clears IniFileName and aMemo. The -1
// set here stands unless OK is pressed, so closing the window any other way counts as cancelled.
void Tdttest::FormCreate(TObject* /*Sender*/) {
    aResult = -1;
    Left = 10;
    Top = 10;
    IniFileName.clear();
    aMemo = nullptr;
}

// The order of rows in List_Groups matters: a row's index plus 1 is its group number.
void Tdttest::FormShow(TObject* /*Sender*/) {
    RG_Dist.Items.Clear();
    RG_Filter.Items.Clear();
    List_Groups.Items.Clear();
    List_Groups.Items.Add("Group1");
    List_Groups.Items.Add("Group2");
    if (Mode == 1) {
        Caption = "Ledgerwick - Set-up Multi Group t_Test";
        RG_Dist.Items.Add("T-Distribution");
        RG_Filter.Items.Add("T-Value");
        SE_Groups.MinValue = 2;
        SE_Groups.Value = 2;
    } else if (Mode == 2) {
        Caption = "Ledgerwick - Set-up ANOVA";
        RG_Dist.Items.Add("F-Distribution");
        RG_Filter.Items.Add("F-Value");
        List_Groups.Items.Add("Group3");
        SE_Groups.MinValue = 3;
        SE_Groups.Value = 3;
    } else if (Mode == 3) {
        Caption = "Ledgerwick - Set-up SAM";
        SE_Groups.Value = 2;
    }
    // Added after the mode's own item, so index 0 is the theoretical distribution in modes 1 and
    // 2, but "Permutations" in mode 3, which adds none.
    RG_Dist.Items.Add("Permutations");
    RG_Filter.Items.Add("p-Value");
    RG_Filter.Items.Add("Distribution-rank");
    RG_Dist.ItemIndex = 0;
    RG_Filter.ItemIndex = 0;

    const std::string Sec = Section(Mode);
    if (!IniFileName.empty() && !Sec.empty()) {
        TIniFile Ini(IniFileName);
        const std::string D = Ini.ReadString(Sec, "Distribution", "Distribution");
        if (Before(D, ":") == "Permutations") {
            RG_Dist.ItemIndex = IndexOfMeaning(RG_Dist.Items, "Permutations", false);
            const int N = std::atoi(After(D, ":").c_str());
            // "Permutations:5000" gives 5000. A missing or unreadable number gives 0 from atoi and
            // is raised to the minimum of 10.
            SE_PermNum.Value = std::clamp(N, SE_PermNum.MinValue, SE_PermNum.MaxValue);
        }
        const std::string F = Ini.ReadString(Sec, "Filter", "");
        // "P-value:0.05:Raw" splits into the kind "P-value", the limit "0.05" and the correction
        // "Raw", index 0. The limit is written after the radio index, so it stands even if setting
        // the index runs RG_FilterClick, which puts in a default. An absent key and an empty value
        // both mean no filter.
        if (!F.empty()) {
            CB_Filter.Checked = true;
            std::string Rest = F;
            const std::string Kind = Before(Rest, ":");
            Rest = After(Rest, ":");
            RG_Filter.ItemIndex = IndexOfMeaning(RG_Filter.Items, Kind, true);
            Edit_Alpha.Text = Before(Rest, ":");
            const std::string C = After(Rest, ":");
            RG_PValue.ItemIndex = C == "Raw" ? 0 : C == "Bonferroni" ? 1 : C == "Adj.Bonf." ? 2 : -1;
        } else {
            RG_Filter.ItemIndex = -1;
            RG_PValue.ItemIndex = -1;
            Edit_Alpha.Text.clear();
            CB_Filter.Checked = false;
        }
    }

    List_Available.Items.Clear();
    int Number = 0;
    // The number in front counts the listed samples and is not the index in Samples: with entries
    // 1 and 3 filled, entry 3 is listed as "2,name". Entry 0 is unused.
    for (int i = 1; i < std::min(isize(Samples), 3001); ++i)
        if (!at(Samples, i).empty()) List_Available.Items.Add(std::to_string(++Number) + "," + at(Samples, i));
    if (!aTitle.empty()) Caption = aTitle;
}

void Tdttest::SE_GroupsChange(TObject* /*Sender*/) {
    List_Groups.Items.Clear();
    for (int g = 1; g <= SE_Groups.Value; ++g) List_Groups.Items.Add("Group_" + std::to_string(g));
}

// With nothing chosen the kind is empty and the limit becomes 5.
void Tdttest::RG_FilterClick(TObject* /*Sender*/) {
    const std::string Kind = RG_Filter.ItemIndex >= 0 && RG_Filter.ItemIndex < RG_Filter.Items.Count()
                                 ? FilterMeaning(RG_Filter.Items[RG_Filter.ItemIndex])
                                 : "";
    // A p-value or rank filter starts at 0.05; a statistic filter at 5.
    Edit_Alpha.Text = Kind == "P-value" || Kind == "Distribution-rank" ? "0.05" : "5";
}

void Tdttest::List_GroupsDblClick(TObject* /*Sender*/) {
    const int G = List_Groups.ItemIndex + 1;
    if (G < 1 || G > List_Groups.Items.Count()) return;
    // Runs from the bottom up, because deleting a row shifts the ones below it.
    for (int i = List_Available.Items.Count() - 1; i >= 0; --i) {
        if (!List_Available.Selected(i)) continue;
        // Cuts at the first comma, which ends the list number, so commas inside the name survive.
        const std::string Name = After(List_Available.Items[i], ",");
        List_Available.Items.Delete(i);
        // The list row carries no index into Samples, so the entry is found by name, and all
        // entries with that name get the mark. "ABC" put into group 2 becomes "ABC||2", the form
        // Compute_GroupList reads.
        for (int k = 1; k < std::min(isize(Samples), 3001); ++k)
            if (!at(Samples, k).empty() && Before(at(Samples, k), "||") == Name)
                at(Samples, k) = Name + "||" + std::to_string(G);
    }
    // The moved samples have left the list: nothing stays selected, so that
    // the next double-click moves only what the user picks then.
    List_Available.ClearSelection();
    List_Available.ItemIndex = -1;
}

// Double-clicking a sample moves the whole selection into the group selected in List_Groups, and
// does nothing when no group is selected.
void Tdttest::List_AvailableDblClick(TObject* Sender) { List_GroupsDblClick(Sender); }

void Tdttest::POM_Groups_ViewClick(TObject* /*Sender*/) {
    const int G = List_Groups.ItemIndex + 1;
    if (!aMemo || G < 1 || G > List_Groups.Items.Count()) return;
    std::string Text = "Group members\n";
    const std::string Mark = std::to_string(G);
    for (int k = 1; k < std::min(isize(Samples), 3001); ++k) {
        const std::string& S = at(Samples, k);
        // The number is compared as a whole string, so group 1 does not take in members of 10, 11
        // or 12.
        if (S.find("||") != std::string::npos && After(S, "||") == Mark) Text += "\n" + Before(S, "||");
    }
    MessageBox(Text, "Ledgerwick", MB_OK);
}

void Tdttest::Button_OKClick(TObject* /*Sender*/) {
    aResult = 0;
    GroupNumber = SE_Groups.Value;
    if (RG_PValue.ItemIndex == 0) PValue = "Raw";
    if (RG_PValue.ItemIndex == 1) PValue = "Bonferroni";
    if (RG_PValue.ItemIndex == 2) PValue = "Adj.Bonf.";
    const int D = RG_Dist.ItemIndex;
    const std::string DistKind = D >= 0 && D < RG_Dist.Items.Count() ? DistMeaning(RG_Dist.Items[D]) : "Distribution";
    Dist =
        DistKind == std::string("Permutations") ? "Permutations:" + std::to_string(SE_PermNum.Value) : "Distribution";
    const int F = RG_Filter.ItemIndex;
    // Joins kind, limit and correction, for example "Distribution-value:5:Raw", which FormShow can
    // split again. With the filter box unticked the string is emptied, and the next showing reads
    // that as no filter.
    Filter = (F >= 0 && F < RG_Filter.Items.Count() ? FilterMeaning(RG_Filter.Items[F]) : std::string()) + ":" +
             Edit_Alpha.Text + ":" + PValue;
    if (!CB_Filter.Checked) Filter.clear();
    const std::string Sec = Section(Mode);
    if (!IniFileName.empty() && !Sec.empty()) {
        TIniFile Ini(IniFileName);
        Ini.WriteString(Sec, "Distribution", Dist);
        Ini.WriteString(Sec, "Filter", Filter);
        // A failed write is reported, but the dialog still closes with its result, so the run can
        // go on with the chosen settings.
        if (!Ini.UpdateFile()) MessageBox("Cannot write " + IniFileName, "Ledgerwick", MB_OK | MB_ICONERROR);
    }
    Close();
    ModalResult = mrOk;  // Close inside a modal show answers Cancel
}

void Tdttest::Button_CancelClick(TObject* /*Sender*/) {
    aResult = -1;
    ModalResult = mrCancel;
    Close();
}

// Works on a copy of the samples. Unless OK was pressed, aResult is the one field of Setup that
// changes, so groupings made before a cancel are dropped with the form.
void Compute_ShowGroupSetupDialog(TForm1Shared& Form, tComputeGroupSetup& Setup) {
    Tdttest D(nullptr);
    D.FormCreate(nullptr);
    D.Mode = Setup.Mode;
    D.IniFileName = Setup.IniFileName;
    D.aMemo = &Form.Memo1;
    D.Samples = Setup.Samples;
    D.ShowModal();
    Setup.aResult = D.aResult;
    if (D.aResult != 0) return;
    Setup.Samples = D.Samples;
    Setup.GroupNumber = D.GroupNumber;
    Setup.Dist = D.Dist;
    Setup.Filter = D.Filter;
}

}  // namespace lw
