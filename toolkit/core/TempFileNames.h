// The names of the atomic writer's temporary files (toolkit/core/Files.h).
//
// AtomicFileWriter writes to ".<name>.tmp-<pid>-XXXXXX" beside its target,
// <pid> the writer's process: Open removes those in the target's folder
// whose writers are no longer alive (a killed run's), and FindFiles never selects
// one, whatever the mask. A result kept beside a source that another writer
// replaced is renamed to ".<name>.kept-<pid>-XXXXXX", which is no temporary.
#pragma once

#include <string_view>

namespace lw {

// A writer's temporary file name: ".<name>.tmp-<pid>-XXXXXX", or the
// ".<name>.tmp-XXXXXX" of earlier writers.
bool IsTemporaryFileName(std::string_view name);

}  // namespace lw
