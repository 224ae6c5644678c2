/*
 * Turns button clicks, slider moves and typed colours in a stay-on-top window into command
 * messages for the line-graph window named by ParentHandle. The adjust buttons share one handler,
 * which sends at once. On the colour page the sliders and the edit box both write R, G and B; the
 * swatch paints them, and they are sent only on Apply. While ParentHandle is null nothing is sent.
 */
#include "viewers/CV_Tool1.h"

#include <cstdlib>

#include "toolkit/canvas/Graphics.h"
#include "toolkit/windows/GraphicsTypes.h"

namespace lw {

// The step travels as 1000 + step, so Arg stays positive (600 to 1400) and 1000 means Reset.
// Actions 0 to 3 ignore Object: Action 2 with Tag 2 gives 102 and 1020. Actions 4 to 7 carry it in
// the thousands: Action 4, Object 1, Tag -3 gives 2104 and 950. A Tag or Action out of range
// returns Code 0, which ButtonClick does not send.
tToolMessage Tool_AdjustMessage(int Action, int Object, int Tag) {
    static const int shift[7] = {-50, -10, -1, 0, 1, 10, 50};
    static const int scale[7] = {-400, -20, -1, 0, 1, 20, 400};
    if (Tag < -3 || Tag > 3 || Action < 0 || Action > 7) return {};
    const int i = Tag + 3;
    const int step = (Action == 2 || Action == 3) ? scale[i] : shift[i];
    const int code = Action < 4 ? 100 + Action : 1000 * (Object + 1) + 104 + (Action - 4);
    return {code, 1000 + step};
}

// Each pass takes the text up to the next comma and keeps the remainder: "300,5" gives red 300 &
// 255 = 44, green 5 and blue 0.
void Tool_ParseColor(const std::string& Text, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
    std::string rest = Text;
    std::uint8_t* out[3] = {&R, &G, &B};
    for (auto* o : out) {
        const std::size_t c = rest.find(',');
        *o = std::uint8_t(std::atoi(rest.substr(0, c).c_str()) & 255);
        rest = c == std::string::npos ? std::string() : rest.substr(c + 1);
    }
}

TTool_CV1* CustomizerWindow = nullptr;

TTool_CV1::~TTool_CV1() {
    // Destroying an instance that the shared pointer does not name leaves the pointer alone.
    if (CustomizerWindow == this) CustomizerWindow = nullptr;
}

TTool_CV1::TTool_CV1(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Customizer";
    SetBounds(Left, Top, 420, 380);  // its place is the screen's placement rule's
    FormStyle = fsStayOnTop;
    TS_Adjust.Caption = "Adjust";
    TS_Colors.Caption = "Set colors";
    PageControl1.AddPage(TS_Adjust);
    PageControl1.AddPage(TS_Colors);
    PageControl1.SetActivePage(&TS_Adjust);

    Tool_RadioGroup1.Caption = "Select action";
    for (const char* a : {"X-Tilde", "Y-Tilde", "Line-Scale", "Mosaic-Scale", "Left", "Top", "Width", "Height"})
        Tool_RadioGroup1.Items.Add(a);
    Tool_RadioGroup1.ItemIndex = 0;
    Tool_RG2.Caption = "Select object";
    for (const char* o : {"Main graph", "Line graph", "Scale bar", "Column names"}) Tool_RG2.Items.Add(o);
    Tool_RG2.ItemIndex = 0;
    struct tAdjust {
        TButton* Button;
        const char* Caption;
        int Tag;
    };
    const tAdjust buttons[] = {{&Button_PPP, "+ + + + +", 3},  {&Button_PP, "+ + +", 2}, {&Button_P, "+", 1},
                               {&Button_Reset, "Reset", 0},    {&Button_M, "-", -1},     {&Button_MM, "- - -", -2},
                               {&Button_MMM, "- - - - - ", -3}};
    for (const tAdjust& b : buttons) {
        b.Button->Caption = b.Caption;
        b.Button->Tag = b.Tag;
        TButton* button = b.Button;
        // The button pointer is copied because b refers to a local array that is gone by the time
        // of a click.
        b.Button->OnClick = [this, button](TObject*) { ButtonClick(button->Tag); };
    }

    Label_Red.Caption = "Red";
    Label_Green.Caption = "Green";
    Label_Blue.Caption = "Blue";
    for (TTrackBar* t : {&TrackBar1, &TrackBar2, &TrackBar3}) {
        t->Min = 0;
        t->Max = 255;
        t->Position = 0;
        t->OnChange = [this](TObject* s) { TrackBarChange(s); };
    }
    Color_Panel.SetBounds(0, 0, 60, 40);
    Color_Panel.OnPaint = [this](TObject*) {
        TCanvas& c = Color_Panel.Canvas();
        c.Brush.Color = PanelColor();
        c.Brush.Style = bsSolid;
        c.FillRect(Rect(0, 0, Color_Panel.Width, Color_Panel.Height));
    };
    Colors_Edit1.OnChange = [this](TObject* s) { EditChange(s); };
    Colors_RG1.Caption = "Select object";
    Colors_RG1.Items.Add("Line");
    Colors_RG1.Items.Add("Base line");
    Colors_RG1.ItemIndex = 0;
    Button_Apply.Caption = "Apply";
    Button_Apply.OnClick = [this](TObject*) { Apply(); };
    Button_Done.Caption = "&Done";
    Button_Done.OnClick = [this](TObject*) { Hide(); };
    BorderStyle = bsDialog;
}

void TTool_CV1::ButtonClick(int Tag) {
    const tToolMessage m = Tool_AdjustMessage(Tool_RadioGroup1.ItemIndex, Tool_RG2.ItemIndex, Tag);
    if (ParentHandle && m.Code) SendMessage(ParentHandle, LW_COMMAND_MESSAGE, WPARAM(m.Code), m.Arg);
}

void TTool_CV1::TrackBarChange(TObject*) {
    R = std::uint8_t(TrackBar1.Position);
    G = std::uint8_t(TrackBar2.Position);
    B = std::uint8_t(TrackBar3.Position);
    Colors_Edit1.Text = std::to_string(R) + "," + std::to_string(G) + "," + std::to_string(B);
    Color_Panel.Repaint();
}

void TTool_CV1::EditChange(TObject*) {
    Tool_ParseColor(Colors_Edit1.Text, R, G, B);
    Color_Panel.Repaint();
}

// Code 300 is the line and 301 the base line; no selection (-1) counts as the line. The colour is
// packed in decimal groups of three: 12, 34, 56 becomes 12034056, and the largest, 255255255,
// still fits an int.
void TTool_CV1::Apply() {
    if (ParentHandle)
        SendMessage(ParentHandle, LW_COMMAND_MESSAGE, WPARAM(300 + std::max(0, Colors_RG1.ItemIndex)),
                    R * 1000000 + G * 1000 + B);
}

}  // namespace lw
