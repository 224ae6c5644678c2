/*
 * Runs a small borderless window that shows some lines of text and goes away by itself. ShowHint
 * cuts the text into numbered lines, sizes the window to them and starts the timer. FormPaint
 * draws from those lines alone, so a repaint doesn't need the original text. The timer and a mouse
 * click end the hint the same way.
 */
#include "services/bcHint.h"

#include <algorithm>

#include "toolkit/canvas/Graphics.h"

namespace lw {

TbcHintForm::TbcHintForm(TComponent* AOwner) : TForm(AOwner), Timer(this) {
    FormStyle = fsStayOnTop;
    BorderStyle = bsNone;
    ShowsOutputOnly = true;
    Color = clInfoBk;
    Canvas().Font.Name = "Courier";
    Canvas().Font.SetHeight(13);
    Timer.SetEnabled(false);
    Timer.OnTimer = [this](TObject* s) { TimerTimer(s); };
    OnPaint = [this](TObject* s) { FormPaint(s); };
    OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
}

void TbcHintForm::ShowHint(int ax, int ay, const std::string& aText, int aDelay) {
    if (aText.size() < 2) return;
    // Stops the countdown of a hint still on screen, which could otherwise hide the new one too
    // early.
    Timer.SetEnabled(false);
    Text = aText;
    Left = ax;
    Top = ay;
    Delay = aDelay;

    // Lines at line feeds; from the 100th on, every further line replaces line 100.
    LineNumber = 0;
    // Text is used up here: "a\n\nb" gives three lines, the second one empty, while a line feed at
    // the very end adds no line.
    while (!Text.empty()) {
        const auto lf = Text.find('\n');
        std::string line = lf == std::string::npos ? Text : Text.substr(0, lf);
        Text = lf == std::string::npos ? std::string() : Text.substr(lf + 1);
        if (LineNumber < 100) ++LineNumber;
        Lines[LineNumber] = std::move(line);
    }
    std::size_t longest = 0;
    // 3 lines of at most 20 characters need 9 * 20 + 10 = 190 by 16 * 3 + 10 = 58 pixels.
    for (int i = 1; i <= LineNumber; ++i) longest = std::max(longest, Lines[i].size());
    // The client area; what the window has around it comes on top.
    SetBounds(Left, Top, 9 * static_cast<int>(longest) + 10 + Width - ClientWidth(),
              16 * LineNumber + 10 + Height - ClientHeight());

    if (Visible())
        Repaint();
    else
        Show();
    Timer.SetInterval(Delay * 1000);
    Timer.SetEnabled(true);
}

void TbcHintForm::FormPaint(TObject*) {
    TCanvas& c = Canvas();
    c.Brush.Style = bsClear;
    c.Pen.Color = clBlack;
    c.Pen.Width = 1;
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmCopy;
    c.Rectangle(0, 0, ClientWidth(), ClientHeight());
    c.Font.Color = clBlack;
    c.Font.Style = 0;
    for (int i = 0; i < LineNumber; ++i) c.TextOut(5, 16 * i + 5, Lines[i + 1]);
    c.Brush.Style = bsSolid;
}

void TbcHintForm::TimerTimer(TObject*) {
    Timer.SetEnabled(false);
    Hide();
}

void TbcHintForm::FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    Timer.SetEnabled(false);
    Hide();
}

}  // namespace lw
