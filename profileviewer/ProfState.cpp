/*
 * Holds the state all viewers share: the abort calls pass to the program's flag, while the series
 * flags and the last pause answer live in variables here.
 */
#include "profileviewer/ProfState.h"

#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/BoxCodes.h"

namespace lw {

namespace {
int resumeAnswer = 0;
}  // namespace

tSeriesLUT SeriesLUT;

bool ProfAbortRequested() { return AbortRequested(); }
void SetProfAbortRequest(bool On) {
    if (On)
        RequestAbort();
    else
        ForgetAbort();
}

// Swapping with an empty temporary also gives back the memory.
void FreeSeriesLUT() { tSeriesLUT().swap(SeriesLUT); }

bool AskResumeScript() {
    resumeAnswer = MessageBox("Resume script ?", "VEXO-Profile viewer", MB_YESNO | MB_ICONQUESTION);
    return resumeAnswer == IDYES;
}

int ResumeAnswer() { return resumeAnswer; }
void ClearResumeAnswer() { resumeAnswer = 0; }

}  // namespace lw
