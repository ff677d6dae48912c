#pragma once

// The built-in walk of the cleanup engine.

#include "TarvenikCore/CleanupWalkSupport.h"

namespace tarvenik::cleanup_walk {

// The built-in categories below `root`, each sorted, in category order; none when the stop
// fired. The running user's home is recognised as a home wherever it lies (see HomeRule); the
// Trash folders of `places` are never entered.
std::optional<CleanupAdvisor::Categories> builtInSuggestions(FileNode* root, std::int64_t minimumSize,
                                                             const UserPlaces& places, Poll& poll,
                                                             const StopCheck& stop);

} // namespace tarvenik::cleanup_walk
