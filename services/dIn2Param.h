// TdInput_2Parameter: asks for two values. The caller creates it, sets the
// public fields, shows it modally, reads the result fields and frees it.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

class TdInput_2Parameter : public TForm {
public:
    explicit TdInput_2Parameter(TComponent* AOwner = nullptr);

    std::string aCaption;  // caption (default "Set parameters")
    std::string aLabel1;   // labels of the inputs (defaults "Input 1", "Input 2")
    std::string aLabel2;
    // in: proposed values; out: the entered texts, their values and the values rounded
    std::string aText1;
    std::string aText2;
    std::int32_t ali1 = 0;
    std::int32_t ali2 = 0;
    float as1 = 0;
    float as2 = 0;
    // out: true when the entered text is a number (the values are 0 otherwise)
    bool aIsNumber1 = false;
    bool aIsNumber2 = false;
    std::string aHelpText;
    std::int32_t aParentHandle = 0;  // > 0 shows "&Apply" (which has no action)
    std::int32_t aResult = -1;       // 0 OK, -1 cancelled

    TLabel Label1;
    TLabel Label2;
    TEdit Edit1;
    TEdit Edit2;
    TButton Button_Apply;
    TButton Button_Help;
    TButton Button_Cancel;
    TButton Button_OK;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void Button_OKClick(TObject* Sender);
    void Button_CancelClick(TObject* Sender);
    void Button_HelpClick(TObject* Sender);
};

}  // namespace lw
