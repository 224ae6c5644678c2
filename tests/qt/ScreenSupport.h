// What the screen tests share: the screen started on Qt's offscreen
// platform (no X server needed), the widget that shows a model, and the
// headless answer for boxes a test does not answer on screen.
#pragma once

#include <QWidget>

#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/Dialogs.h"
#include "toolkit/Forms.h"
#include "toolkit/Graphics.h"
#include "toolkit/qt/QtScreen.h"

namespace lwtest {

inline bool StartOffscreenScreen() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char arg0[] = "test_qt";
    static char* argv[] = {arg0, nullptr};
    return lw::StartScreen(1, argv);
}

inline QWidget* W(const lw::TComponent& c) { return static_cast<QWidget*>(lw::ScreenWidget(&c)); }
template <class T>
T* W(const lw::TComponent& c) {
    return qobject_cast<T*>(W(c));
}

inline std::optional<lw::TBoxAnswer> HeadlessAnswer(const lw::TBoxRequest& r) {
    lw::TBoxAnswer a = lw::TBoxAnswer::Button(r.DefaultResult);
    if (r.Kind == lw::TBoxKind::InputBox || r.Kind == lw::TBoxKind::InputQuery) a.Text = r.Value;
    return a;
}

// The texts a paint draws, each with its box (set as a canvas's Recorder).
struct PaintedTexts : lw::TCanvasRecorder {
    void Polyline(const lw::TCanvas&, std::span<const lw::TPoint>) override {}
    void Polygon(const lw::TCanvas&, std::span<const lw::TPoint>) override {}
    void Rectangle(const lw::TCanvas&, const lw::TRect&) override {}
    void Ellipse(const lw::TCanvas&, const lw::TRect&) override {}
    void FillRect(const lw::TCanvas&, const lw::TRect&, bool) override {}
    void Text(const lw::TCanvas& C, int X, int Y, std::string_view t) override {
        Boxes.push_back({lw::TRect{X, Y, X + C.TextWidth(t), Y + C.TextHeight(t)}, std::string(t)});
    }
    std::vector<std::pair<lw::TRect, std::string>> Boxes;
};

}  // namespace lwtest
