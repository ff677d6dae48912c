#pragma once

// The one-line summary of a cleanup rule, shown under its name in the rules list and as the
// subtitle of its category in the suggestions: patterns, target, folder, size and age.

#include "TarvenikCore/CleanupRules.h"

#include <QString>

namespace tarvenik {

QString ruleSummary(const CleanupRule& rule);

} // namespace tarvenik
