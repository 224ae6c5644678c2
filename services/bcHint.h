// TbcHintForm: a self-drawn hint window. ShowHint lays a text out in lines of
// a fixed-pitch font, sizes the window to it and shows it for a number of
// seconds; the timer, or a click on the hint, hides it again.
#pragma once

#include <array>
#include <string>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

class TbcHintForm : public TForm {
public:
    explicit TbcHintForm(TComponent* AOwner = nullptr);

    std::string Text;                    // the text still to be laid out
    std::array<std::string, 101> Lines;  // lines 1..100
    int LineNumber = 0;                  // lines in use
    int Delay = 0;                       // display time in seconds
    TTimer Timer;

    // Shows aText at the screen position ax, ay for aDelay seconds. A text
    // shorter than 2 characters is ignored.
    void ShowHint(int ax, int ay, const std::string& aText, int aDelay);

    void FormPaint(TObject* Sender);
    void TimerTimer(TObject* Sender);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
};

}  // namespace lw
