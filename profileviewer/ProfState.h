// State of the profile viewer unit that every viewer shares: the abort
// request (Esc in a viewer; the table import polls it), the series flag table
// of the operation under way, and the answer to a macro "pause".
//
//   ClearResumeAnswer();                      // a macro file starts
//   if (!AskResumeScript()) return;           // "pause": No ends the run
//   if (ProfAbortRequested()) { SetProfAbortRequest(false); stop(); }
#pragma once

#include "profileviewer/ProfTransform.h"

namespace lw {

// The program's shared abort flag (toolkit/core/AbortFlag.h), which Esc in
// any profile viewer sets; every run clears it as it starts (tRunStart).
bool ProfAbortRequested();
void SetProfAbortRequest(bool On);

// The flags of the series the current operation acts on (1-based, count + 2
// entries); empty between operations.
extern tSeriesLUT SeriesLUT;
void FreeSeriesLUT();

// The macro "pause": a Yes/No box "Resume script ?" titled "VEXO-Profile
// viewer"; the answer is kept (ResumeAnswer) and true means go on.
bool AskResumeScript();
// IDYES or IDNO after a "pause", 0 before one (and after a clear).
int ResumeAnswer();
void ClearResumeAnswer();

}  // namespace lw
