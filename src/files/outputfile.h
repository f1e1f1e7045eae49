#pragma once

#include "files/csv.h"

#include <functional>
#include <string>

namespace quendrilo::files {

// Writes to `path` what `produce` hands to its sink, through a temporary
// file in the same folder that is renamed over `path` at the end: `path`
// holds either its old content or all of the new. A device or a pipe is
// written as it stands. On failure returns false with the reason in
// `error`; `produce` returns false when it failed itself.
bool writeFileAtomically(const std::string& path, const std::function<bool(const Sink&)>& produce,
                         std::string& error);

} // namespace quendrilo::files
