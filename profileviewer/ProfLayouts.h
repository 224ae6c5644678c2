// How the profile viewer and its dialogs are placed on a screen
// (toolkit/windows/Arrangement.h): arrangers by window class, for windows made at
// run time.
#pragma once

namespace lw {

void RegisterProfileViewerArrangers();

}  // namespace lw
