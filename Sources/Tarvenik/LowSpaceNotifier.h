#pragma once

// The low-space user notification: asks for permission, then posts "low-space" at once.

#include "Tarvenik/Platform/Notifier.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace tarvenik {

class LowSpaceNotifier {
public:
    LowSpaceNotifier() = delete;
    static constexpr const char* identifier = "low-space";

    // The content for `available` bytes left on the startup disk.
    static Notifier::Content content(std::int64_t available);
    // Asks for permission; when granted, posts the content. The answer's handler uses only the
    // byte count and the notifier: it touches no model state and no setting.
    static void post(const std::shared_ptr<Notifier>& notifier, std::int64_t available);
};

} // namespace tarvenik
