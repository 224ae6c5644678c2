// The tool window "Customizer" of the line graph and mosaic windows: it
// adjusts the window it points at by sending it command message 40000.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/PaintBox.h"

namespace lw {

// The code and argument that an Adjust button sends: Action is the item of
// "Select action" (0..7), Object of "Select object" (0..3), Tag the button's
// tag (-3..3).
struct tToolMessage {
    int Code = 0;
    int Arg = 0;
};
tToolMessage Tool_AdjustMessage(int Action, int Object, int Tag);
// Reads "R,G,B" into R, G, B (each its lowest byte); missing pieces are 0.
void Tool_ParseColor(const std::string& Text, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);

class TTool_CV1;
// The one tool window, shared by all line-graph windows (null until made).
extern TTool_CV1* CustomizerWindow;

class TTool_CV1 : public TForm {
public:
    explicit TTool_CV1(TComponent* AOwner = nullptr);
    ~TTool_CV1() override;
    HWND ParentHandle = 0;  // the line-graph window the messages go to
    std::uint8_t R = 128, G = 128, B = 128;

    TPageControl PageControl1{this};
    TTabSheet TS_Adjust{this};           // "Adjust"
    TTabSheet TS_Colors{this};           // "Set colors"
    TRadioGroup Tool_RadioGroup1{this};  // "Select action"
    TRadioGroup Tool_RG2{this};          // "Select object"
    TButton Button_PPP{this}, Button_PP{this}, Button_P{this}, Button_Reset{this}, Button_M{this}, Button_MM{this},
        Button_MMM{this};
    TLabel Label_Red{this}, Label_Green{this}, Label_Blue{this};
    TTrackBar TrackBar1{this}, TrackBar2{this}, TrackBar3{this};  // red, green, blue
    TPaintBox Color_Panel{this};
    TEdit Colors_Edit1{this};
    TRadioGroup Colors_RG1{this};  // "Select object": "Line", "Base line"
    TButton Button_Apply{this};
    TButton Button_Done{this};  // "&Done"

    // The Adjust buttons' one handler: the selected action, object and the
    // button's tag give the message.
    void ButtonClick(int Tag);
    void TrackBarChange(TObject* Sender);
    void EditChange(TObject* Sender);
    void Apply();
    TColor PanelColor() const { return RGB(R, G, B); }
};

}  // namespace lw
