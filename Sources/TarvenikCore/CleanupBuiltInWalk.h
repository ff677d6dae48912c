#pragma once

// The built-in walk of the cleanup engine.

#include "TarvenikCore/CleanupWalkSupport.h"

namespace tarvenik::cleanup_walk {

// The built-in categories below `root`, each sorted, in category order; none when the stop
// fired. `userHome` is recognised as a home wherever it lies (see HomeRule).
std::optional<CleanupAdvisor::Categories> builtInSuggestions(FileNode* root, std::int64_t minimumSize,
                                                             std::string_view userHome, Poll& poll,
                                                             const StopCheck& stop);

} // namespace tarvenik::cleanup_walk
