// TdRatioViewPreferences: the channel count and the resolution of a ratio
// view; "&Apply" changes the view at once through its command message.
#pragma once

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

class TdRatioViewPreferences : public TForm {
public:
    explicit TdRatioViewPreferences(TComponent* AOwner = nullptr);

    int OldChannels = 40;
    int OldResolution = 10;
    int Channels = 40;
    int Resolution = 10;
    int aResult = -1;
    HWND HandleParent = 0;

    TPageControl PageControl1{this};
    TTabSheet TS_Histogram{this};  // "Histogram settings"
    TLabel Label_Channels{this};   // "Number of channels "
    TLabel Label_Resolution{this}; // "Resolution ( x 0.01)"
    TSpinEdit SE_Channels{this};
    TSpinEdit SE_Resolution{this};
    TButton Button_OK{this};
    TButton Button_Cancel{this};
    TButton Button_Apply{this};
    TButton Button_Help{this};

    void FormShow(TObject* Sender);
    void Button_OKClick(TObject* Sender);
    void Button_CancelClick(TObject* Sender);
    void Button_ApplyClick(TObject* Sender);
    void Button_HelpClick(TObject* Sender);
};

}  // namespace lw
