#pragma once

#include "TarvenikCore/FileKind.h"

#include <QString>

namespace tarvenik {

// Display names of the search kinds.
QString fileKindTitle(FileKind kind);

} // namespace tarvenik
