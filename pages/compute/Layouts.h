// How the Compute page is placed on a screen (toolkit/windows/Arrangement.h).
#pragma once

namespace lw {

class TForm1Shared;

void ArrangeComputePages(TForm1Shared& Form);

}  // namespace lw
