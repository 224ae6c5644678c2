// How the viewers' windows are placed on a screen (toolkit/windows/Arrangement.h):
// arrangers by window class, for windows made at run time.
#pragma once

namespace lw {

// The analyzer, the line graph and its tool window, the script editor and
// the column selector.
void RegisterViewerArrangers();

}  // namespace lw
