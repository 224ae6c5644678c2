// TdVolumeCompensation: asks for the target volumes of the volume
// compensation of the two channels.
#pragma once

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

class TdVolumeCompensation : public TForm {
public:
    explicit TdVolumeCompensation(TComponent* AOwner = nullptr);

    float V1O = 0;  // present volume, channel 1
    float V1N = 0;  // new volume, channel 1
    float V2O = 1;
    float V2N = 1;
    int aResult = -1;

    TLabel Label_Channel1;  // "Channel 1 (red)"
    TLabel Label_Channel2;  // "Channel 2 (green)"
    TLabel Label_Present;   // "Present value"
    TLabel Label_After;     // "After compensation"
    TEdit Edit_V1O;
    TEdit Edit_V2O;
    TEdit Edit_V1N;
    TEdit Edit_V2N;
    TButton Button_OK;
    TButton Button_Cancel;
    TButton Button_Help;

    void FormShow(TObject* Sender);
    void Button_OKClick(TObject* Sender);
    void Button_CancelClick(TObject* Sender);
};

}  // namespace lw
