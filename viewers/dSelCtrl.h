// TdSelectControls: chooses spot classes (control groups, quality classes,
// normal and empty spots), either as the reference spots of the
// normalisation or as the classes a scatter plot shows, and the
// normalisation method with its frame and window settings.
#pragma once

#include <array>
#include <string>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

class TdSelectControls : public TForm {
public:
    explicit TdSelectControls(TComponent* AOwner = nullptr);

    std::array<std::string, 16> ControlNames{};  // 1..15
    std::array<bool, 33> NormalSpots{};          // 1 normal, 2 empty spots
    std::array<bool, 33> Control{};              // 1..15
    std::array<bool, 33> Quality{};              // 1..5
    int aResult = -1;
    std::string aTitle;
    HWND ParentHandle = 0;
    int Mode = 0;
    int NormMethod = 1;
    int NormSEQITWindow = 250;
    int NormFrameNumber = 0;
    int NormFrameOverlap = 0;
    bool NeedleSpecificNormalisation = false;
    // Whether mode 1 offers "&Apply" (which tells ParentHandle to take the
    // shown classes); a caller choosing reference spots clears it.
    bool ApplyAllowed = true;

    TPageControl PageControl1;
    TTabSheet TS_SelectGroups;           // "Select groups"
    TTabSheet TS_Normalisation;          // "Normalisation"
    std::array<TCheckBox, 16> CB_Group;  // 1..15
    TButton Button_AllGroups;
    TButton Button_NoGroups;
    TGroupBox GB_Quality;                 // "Select quality groups"
    std::array<TCheckBox, 6> CB_Quality;  // 1..5
    TButton Button_AllQuality;
    TButton Button_NoQuality;
    TCheckBox CB_NormalSpots;
    TCheckBox CB_EmptySpots;
    TButton Button_AllSpots;
    TGroupBox GB_Method;  // "Method"
    // The method buttons in the order of MethodCodes.
    static constexpr std::array<int, 11> MethodCodes{1, 2, 3, 8, 10, 20, 103, 104, 105, 106, 108};
    std::array<TRadioButton, 11> RB_Method;
    TSpinEdit SE_FrameNumber;
    TSpinEdit SE_FrameOverlap;
    TSpinEdit SE_Window;
    TCheckBox CB_GridWise;  // "Grid wise"
    TButton Button_OK;
    TButton Button_Apply;
    TButton Button_Cancel;
    TButton Button_Help;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void Button_ApplyClick(TObject* Sender);
    void Button_OKClick(TObject* Sender);
    void Button_CancelClick(TObject* Sender);
    void Button_HelpClick(TObject* Sender);
};

}  // namespace lw
