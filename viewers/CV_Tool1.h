// The tool window "Customizer" of the line graph and mosaic windows: it
// adjusts the window it points at by sending it command message 40000.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/Forms.h"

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
    TForm* ParentHandle = nullptr;
    std::uint8_t R = 128, G = 128, B = 128;
    int Action = 0;       // Tool_RadioGroup1
    int Object = 0;       // Tool_RG2
    int ColorObject = 0;  // Colors_RG1: 0 "Line", 1 "Base line"
    std::string Colors_Edit1;
    std::uint32_t PanelColor = 0;

    void ButtonClick(int Tag);
    void TrackBarChange(int Red, int Green, int Blue);
    void EditChange(const std::string& Text);
    void Apply();
};

}  // namespace lw
