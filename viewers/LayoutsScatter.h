// Arrangements of the scatter plot, the ratio view and their dialogs.
#pragma once

namespace lw {

void RegisterScatterArrangers();

}  // namespace lw
