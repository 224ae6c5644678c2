// The group set-up dialog of the group-comparison operators (multiclass
// t-test, single-factor ANOVA, significance analysis): the sample columns
// sorted into groups, the statistic and the filter. It remembers the last
// statistic and filter of each analysis in the program INI file, sections
// "MC-t-test", "ANOVA" and "SAM".
#pragma once

#include <string>
#include <vector>

#include "pages/compute/ComputePage.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

class Tdttest : public TForm {
public:
    explicit Tdttest(TComponent* AOwner);

    // Set by the caller before showing.
    std::vector<std::string> Samples = std::vector<std::string>(3001);  // entries 1..3000: name["||" group]
    int Mode = 1;             // 1 multiclass t-test, 2 ANOVA, 3 significance analysis
    std::string IniFileName;  // empty: nothing is read or written
    TMemo* aMemo = nullptr;   // the member view works only when set
    std::string aTitle;
    // Results.
    int GroupNumber = 0;
    std::string Dist;
    std::string Filter;
    std::string PValue;
    int aResult = -1;  // 0 after OK

    TSpinEdit SE_Groups{this};    // "Groups"
    TRadioGroup RG_Dist{this};    // "Distribution"
    TSpinEdit SE_PermNum{this};   // number of permutations
    TRadioGroup RG_Filter{this};  // "Filter"
    TCheckBox CB_Filter{this};    // "Filter genes"
    TEdit Edit_Alpha{this};       // after "alpha = "
    TRadioGroup RG_PValue{this};  // "p-values"
    TListBox List_Available{this};
    TListBox List_Groups{this};
    TPopupMenu POM_Groups{this};
    TMenuItem POM_Groups_View{this};     // "View group members"
    TMenuItem POM_Groups_Release{this};  // "Release group members"
    TButton Button_OK{this};             // "&OK"
    TButton Button_Cancel{this};         // "&Cancel"
    TButton Button_Help{this};           // "&Help"
    TButton Button_Reset{this};          // "&Reset grouping"

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void SE_GroupsChange(TObject* Sender);
    void RG_FilterClick(TObject* Sender);
    void List_GroupsDblClick(TObject* Sender);
    void List_AvailableDblClick(TObject* Sender);
    void POM_Groups_ViewClick(TObject* Sender);
    void Button_OKClick(TObject* Sender);
    void Button_CancelClick(TObject* Sender);

    // The INI section of a mode ("MC-t-test", "ANOVA", "SAM"; empty for others).
    static std::string Section(int Mode);
};

// Shows the dialog for Setup (mode, INI file, samples) and copies its results
// back: the Compute page's group set-up.
void Compute_ShowGroupSetupDialog(TForm1Shared& Form, tComputeGroupSetup& Setup);

}  // namespace lw
