// TfProgBar: a progress window shown without blocking while a long
// computation advances it with Progress. With Mode -1 it shows "Cancel", which
// sets aResult to -1 for the caller to poll; the window stays open.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "numeric/SpotNorm.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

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

// The progress window of a normalisation or thresholding run: its report
// (tNormReport) opens a TfProgBar titled as the run asks ("Normalizing"),
// moves its bar, keeps the windows responsive and closes it at the end. Log
// lines go to Log when one is given.
class tNormProgressWindow {
public:
    explicit tNormProgressWindow(std::function<void(const std::string&)> Log = {});
    ~tNormProgressWindow();
    tNormProgressWindow(const tNormProgressWindow&) = delete;
    tNormProgressWindow& operator=(const tNormProgressWindow&) = delete;
    const tNormReport* Report() const { return &report_; }
    // The window while a run shows it, else nullptr.
    TfProgBar* Window() const { return bar_.get(); }
    // Runs that opened it, and the title of the last.
    int Opened() const { return opened_; }
    const std::string& LastTitle() const { return lastTitle_; }
    // Progress windows that any of them opened since the program started.
    static int OpenedInAll();

private:
    std::unique_ptr<TfProgBar> bar_;
    tNormReport report_;
    int opened_ = 0;
    std::string lastTitle_;
};

}  // namespace lw
