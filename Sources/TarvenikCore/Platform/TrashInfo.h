#pragma once

// The .trashinfo record that a freedesktop Trash keeps beside each item: where the item came
// from (Path=, percent-encoded) and when it went (DeletionDate=).

#include <optional>
#include <string>
#include <string_view>

namespace tarvenik {

// RFC 2396 escaping of a path for Path=: unreserved characters and "/" stay, every other byte
// (space, "%", control bytes, anything outside ASCII) becomes %XX.
std::string percentEncoded(std::string_view raw);
// The bytes of an escaped path (either case of hex digits). None when a "%" is not followed by
// two hex digits or a byte decodes to NUL.
std::optional<std::string> percentDecoded(std::string_view text);

struct TrashInfo {
    std::string path;         // raw bytes: absolute, or relative to the top directory
    std::string deletionDate; // YYYY-MM-DDThh:mm:ss as written; not interpreted

    std::string encode() const;
    // Reads a record: the keys of the "[Trash Info]" group, one per line ("\r" before the line
    // end dropped, blanks and "#" comments skipped, spaces around "=" allowed). None when the
    // group or Path= is missing or empty, when a key appears twice, or when Path= does not
    // decode.
    static std::optional<TrashInfo> parse(std::string_view text);

    bool operator==(const TrashInfo&) const = default;
};

} // namespace tarvenik
