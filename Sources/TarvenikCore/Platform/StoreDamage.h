#pragma once

// What the program's small stores (settings, cleanup rules, cleanup history) report about a
// file the user should hear of: one that was present but could not be used, and a failed save.

#include <string>
#include <system_error>

namespace tarvenik {

// A stored file that was present but could not be used (unreadable or not decodable).
struct StoreDamage {
    std::string path;      // the store's file
    std::string keptAs;    // where the file was moved; empty when it stayed where it was
    std::error_code error; // why it stayed: it could not be read, or not be moved aside
    bool operator==(const StoreDamage&) const = default;
};

// A save that failed: the store's folder and the cause.
struct StoreSaveFailure {
    std::string folder;
    std::error_code error;
    bool operator==(const StoreSaveFailure&) const = default;
};

} // namespace tarvenik
