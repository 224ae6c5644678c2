// How the batch pages are placed on a screen (toolkit/windows/Arrangement.h).
#pragma once

namespace lw {

class TForm1Shared;

// Arranges those of the batch pages that exist.
void ArrangeBatchPages(TForm1Shared& Form);

}  // namespace lw
