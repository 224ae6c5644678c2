#include "viewers/CV_Tool1.h"

#include <cstdlib>

#include "toolkit/GraphicsTypes.h"

namespace lw {

tToolMessage Tool_AdjustMessage(int Action, int Object, int Tag) {
    static const int shift[7] = {-50, -10, -1, 0, 1, 10, 50};
    static const int scale[7] = {-400, -20, -1, 0, 1, 20, 400};
    if (Tag < -3 || Tag > 3 || Action < 0 || Action > 7) return {};
    const int i = Tag + 3;
    const int step = (Action == 2 || Action == 3) ? scale[i] : shift[i];
    const int code = Action < 4 ? 100 + Action : 1000 * (Object + 1) + 104 + (Action - 4);
    return {code, 1000 + step};
}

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
    if (CustomizerWindow == this) CustomizerWindow = nullptr;
}

TTool_CV1::TTool_CV1(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Customizer";
    Width = 260;
    FormStyle = fsStayOnTop;
    BorderStyle = bsDialog;
}

void TTool_CV1::ButtonClick(int Tag) {
    const tToolMessage m = Tool_AdjustMessage(Action, Object, Tag);
    if (ParentHandle && m.Code) ParentHandle->InternalMessage(m.Code, m.Arg);
}

void TTool_CV1::TrackBarChange(int Red, int Green, int Blue) {
    R = std::uint8_t(Red);
    G = std::uint8_t(Green);
    B = std::uint8_t(Blue);
    PanelColor = RGB(R, G, B);
    Colors_Edit1 = std::to_string(R) + "," + std::to_string(G) + "," + std::to_string(B);
}

void TTool_CV1::EditChange(const std::string& Text) {
    Colors_Edit1 = Text;
    Tool_ParseColor(Text, R, G, B);
    PanelColor = RGB(R, G, B);
}

void TTool_CV1::Apply() {
    if (ParentHandle) ParentHandle->InternalMessage(300 + ColorObject, R * 1000000 + G * 1000 + B);
}

}  // namespace lw
