#include "toolkit/core/AbortFlag.h"

namespace lw {

std::atomic<bool> AbortRequested{false};

}  // namespace lw
