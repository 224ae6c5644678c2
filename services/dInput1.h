// TInputDialog1: asks for one value, with a history of earlier entries.
// The caller creates it, sets the public fields, shows it modally, reads the
// result fields and frees it.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/StringList.h"

namespace lw {

class TInputDialog1 : public TForm {
public:
    explicit TInputDialog1(TComponent* AOwner = nullptr);

    // in: caption and prompt (used when not empty)
    std::string aTitle;
    std::string aInfo;
    // in: proposed values; out: the entered text and its value
    std::string aString;
    float aSingle = 0;
    std::int32_t aLongInt = 0;
    // out: true when the entered text is a number (aSingle and aLongInt are 0
    // otherwise)
    bool aIsNumber = false;
    // in: history; out after OK: the updated list
    TStringList aDropDownList;
    // out: 1-based position of the entered text in the history before OK, 0 when new
    std::int32_t aDropDownID = 0;
    std::string aHelpText;
    std::int32_t aHelpID = 0;   // not 0: "&Help" does nothing
    std::int32_t aResult = -1;  // 0 OK, -1 cancelled

    TLabel Label1;
    TComboBox CB;
    TCheckBox CB_WholeWord;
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
