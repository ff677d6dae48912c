#pragma once

// The Trash layer's reasons in the user's language, and the "• name: reason" lines the model's
// alerts list what could not go or come back in. Qt Core only.

#include "TarvenikCore/Platform/Trash.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace tarvenik {

// The reason of `failure`; `detail` (the system's own text) completes an unexpected one.
QString trashReason(TrashFailure failure, const std::string& detail);

// "• name: reason", the name as shown.
QString failureLine(std::string_view rawName, const QString& reason);

// The headline, then the lines below it.
QString failureMessage(const QString& headline, const QStringList& lines);

} // namespace tarvenik
