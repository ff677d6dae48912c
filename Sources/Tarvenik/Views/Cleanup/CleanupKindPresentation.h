#pragma once

// How the built-in suggestion kinds are presented: title, explanation and symbol name.

#include "TarvenikCore/CleanupAdvisor.h"

#include <QString>

namespace tarvenik {

QString cleanupKindTitle(CleanupKind kind);
QString cleanupKindExplanation(CleanupKind kind);
const char* cleanupKindSymbol(CleanupKind kind);

} // namespace tarvenik
