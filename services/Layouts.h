// How the dialogs and tool windows of this library are placed on a screen
// (toolkit/windows/Arrangement.h): arrangers by window class, for forms made at run
// time.
#pragma once

namespace lw {

void RegisterServiceArrangers();

}  // namespace lw
