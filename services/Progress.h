// TfProgBar: a progress window shown without blocking while a long
// computation advances it with Progress. With Mode -1 it shows "Cancel", which
// sets aResult to -1 for the caller to poll; the window stays open.
#pragma once

#include <string>

#include "toolkit/Controls.h"
#include "toolkit/Forms.h"

namespace lw {

class TfProgBar : public TForm {
public:
    explicit TfProgBar(TComponent* AOwner = nullptr);

    std::string Title = "Progress";
    int Start = 0;
    int Stop = 100;
    int Present = 0;
    int Mode = 0;     // -1 shows "Cancel"
    int aResult = 0;  // -1 after "Cancel"

    TProgressBar ProgressBar1;
    TLabel L_Start;
    TLabel L_Stop;
    TLabel L_Present;
    TButton Button_Cancel;

    void FormShow(TObject* Sender);
    void Button_CancelClick(TObject* Sender);
    // Moves the bar to aPresent and repaints the window at once.
    void Progress(int aPresent);
    // Code 100 moves the bar to arg (without the immediate repaint).
    void InternalMessage(int code, int arg) override;
};

}  // namespace lw
