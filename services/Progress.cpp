/*
 * Shows how far a long run has come, in a window that the run itself drives. tNormProgressWindow
 * fills a report with callbacks: opening creates and shows a TfProgBar, each position moves it,
 * and closing destroys it. Values for the window have to be set before Show, because FormShow
 * copies them into the controls.
 */
#include "services/Progress.h"

#include <algorithm>

#include "services/TextHelpers.h"

namespace lw {

TfProgBar::TfProgBar(TComponent* AOwner)
    : TForm(AOwner), ProgressBar1(this), L_Start(this), L_Stop(this), L_Present(this), Button_Cancel(this) {
    Caption = "Progress";
    FormStyle = fsStayOnTop;
    BorderIcons = 0;
    Width = 400;
    Height = 120;
    Position = poDesktopCenter;
    Button_Cancel.Caption = "Cancel";
    Button_Cancel.Visible = false;
    OnShow = [this](TObject* s) { FormShow(s); };
    Button_Cancel.OnClick = [this](TObject* s) { Button_CancelClick(s); };
}

void TfProgBar::FormShow(TObject*) {
    Caption = Title;
    ProgressBar1.Min = Start;
    ProgressBar1.Max = Stop;
    ProgressBar1.Position = Present;
    L_Start.Caption = std::to_string(Start);
    L_Stop.Caption = std::to_string(Stop);
    L_Present.Caption = std::to_string(Present);
    Button_Cancel.Visible = Mode == -1;
}

// Only leaves a mark: the computation goes on until its caller looks at aResult.
void TfProgBar::Button_CancelClick(TObject*) { aResult = -1; }

void TfProgBar::Progress(int aPresent) {
    ProgressBar1.Position = aPresent;
    Present = aPresent;
    L_Present.Caption = std::to_string(aPresent);
    Repaint();
}

void TfProgBar::InternalMessage(int code, int arg) {
    if (code != 100) return;
    ProgressBar1.Position = arg;
    Present = arg;
    L_Present.Caption = std::to_string(arg);
    Invalidate();
}

namespace {
// Shared by all tNormProgressWindow objects and only ever raised; opened_ counts for one object.
int OpenedCount = 0;
}  // namespace

int tNormProgressWindow::OpenedInAll() { return OpenedCount; }

// The callbacks hold this object's address, so it must stay in place and outlive the run that uses
// its report.
tNormProgressWindow::tNormProgressWindow(std::function<void(const std::string&)> Log) {
    report_.Log = std::move(Log);
    report_.ProgressOpen = [this](const std::string& Title, int Max) {
        bar_ = std::make_unique<TfProgBar>();
        bar_->Title = Title;
        bar_->Start = 1;
        // Keeps the range from ending below its start: a Max of 0 gives 1 to 1.
        bar_->Stop = std::max(Max, 1);
        bar_->Present = 0;
        bar_->Show();
        ++opened_;
        ++OpenedCount;
        lastTitle_ = Title;
    };
    report_.Progress = [this](int Position) {
        if (!bar_) return;
        bar_->Progress(Position);
    };
    // The run's polls let the events through (the bar is shown and drawn
    // there); nothing else does.
    report_.ProgressClose = [this] {
        // After the reset, a repeated close or a late position finds no bar and does nothing.
        if (!bar_) return;
        bar_->Close();
        bar_.reset();
    };
}

tNormProgressWindow::~tNormProgressWindow() {
    if (bar_) bar_->Close();
}

}  // namespace lw
