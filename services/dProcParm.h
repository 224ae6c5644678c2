// TdProcessParameter: up to ten named parameters (indices 1..10), optionally
// remembered in the settings store under aRegKey. The caller creates it, sets
// the public fields, shows it modally, reads the result fields and frees it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

constexpr int ProcParamSlots = 11;  // entries 0..10, parameters at 1..10

class TdProcessParameter : public TForm {
public:
    explicit TdProcessParameter(TComponent* AOwner = nullptr);

    std::string aTitle;  // caption
    std::string Info;    // text of the help box
    // Settings-store key (below HKEY_CURRENT_USER) for remembering the values;
    // empty: none.
    std::string aRegKey;
    std::array<std::string, ProcParamSlots> PAramName{};
    std::array<std::string, ProcParamSlots> StringParam{};
    std::array<double, ProcParamSlots> RealPAram{};
    std::array<std::int32_t, ProcParamSlots> LongintParam{};
    // out after OK: true where the entered text is a number (the values are 0
    // where it is not)
    std::array<bool, ProcParamSlots> ParamIsNumber{};
    std::int32_t Result = -1;     // 0 OK, -1 cancelled
    std::int32_t aResult = -100;  // 0 OK, -100 cancelled

    std::array<TLabel, ProcParamSlots> Label_Param;  // Label_Param1 .. 10 at 1..10
    std::array<TEdit, ProcParamSlots> Edit_Param;    // Edit_Param1 .. 10 at 1..10
    TButton Button_Help;
    TButton Button_Cancel;
    TButton Button_OK;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDropFiles(TObject* Sender, const std::vector<std::string>& Files);
    void Button_OKClick(TObject* Sender);
    void Button_CancelClick(TObject* Sender);
    void Button_HelpClick(TObject* Sender);
};

}  // namespace lw
