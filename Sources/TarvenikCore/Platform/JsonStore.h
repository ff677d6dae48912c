#pragma once

// Helpers for the program's small JSON stores: typed field reads that check the JSON type
// themselves (nlohmann's get<std::int64_t>() turns 1.5 into 1 and 2^64-1 into -1), writing
// that survives invalid UTF-8, and saving that never overwrites a file it could not read.

#include "TarvenikCore/Platform/StoreDamage.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace tarvenik::jsonstore {

using Json = nlohmann::json;

// Any valid JSON text (no exceptions); none when the bytes are not JSON.
std::optional<Json> parse(std::string_view bytes);

// The member `key` of an object, or null when it is missing (or `object` is not an object).
const Json* member(const Json& object, std::string_view key);
// True when the member is missing or JSON null.
inline bool isAbsent(const Json* value) {
    return !value || value->is_null();
}

// A number that is a whole signed 64-bit value: integers in range, and floating numbers
// without a fractional part in range (1.0 counts; 1.5, 2^63 and 2^64-1 do not).
std::optional<std::int64_t> integer(const Json& value);
// Any JSON number as a double.
std::optional<double> number(const Json& value);
std::optional<std::string> text(const Json& value);
std::optional<bool> boolean(const Json& value);

// Serialises with invalid UTF-8 replaced by U+FFFD; `indent` below 0 gives compact output.
// Object keys come out in ascending order (nlohmann's default object is a sorted map).
std::string dump(const Json& value, int indent);

// How a stored file reads: missing, present but not readable, or its bytes.
struct FileBytes {
    enum class Status { missing, unreadable, read };
    Status status = Status::missing;
    std::string bytes;
};
// Reads a regular file of at most `limit` bytes; a longer file reads as unreadable.
FileBytes readStoreFile(const std::string& path, std::size_t limit = std::size_t{64} << 20);

// "<path>.bad-YYYYMMDDTHHMMSSZ" for the given UTC time (seconds since 1970).
std::string asideName(const std::string& path, std::int64_t unixSeconds);

// Renames `path` to its aside name for the current time (with "-2", "-3"… when that is taken),
// never replacing anything; the new path goes to `keptAs`. Returns the error of the rename.
std::error_code keepAside(const std::string& path, std::string& keptAs);

// Loads the store at `path` for the start of the program: `decodes` receives the bytes of a
// readable file and returns whether they decoded. A file that saveStoreFile would keep aside
// (unreadable, or rejected by `decodes`) is moved aside at once and described in the result, so
// the user can be told where it went; a missing or empty file is no damage.
std::optional<StoreDamage> loadStoreFile(const std::string& path,
                                         const std::function<bool(std::string_view)>& decodes);

// Saves `content` at `path`: creates the missing parent folders, renames a present file
// that `decodes` rejects (or that cannot be read) aside first, then writes atomically.
// An empty file is not worth keeping and is simply replaced. Any failure is returned and
// leaves the old file where it was.
std::error_code saveStoreFile(const std::string& path, std::string_view content,
                              const std::function<bool(std::string_view)>& decodes);

// For a store type that decodes itself (`Store::decode(bytes)` gives std::optional<Store>):
// whether the bytes decode, for saveStoreFile.
template <typename Store> bool decodesAs(std::string_view bytes) {
    return Store::decode(bytes).has_value();
}
// The store in the file at `path`; the default store for a missing, unreadable or
// undecodable file. Changes nothing on disk.
template <typename Store> Store loadDecoded(const std::string& path) {
    FileBytes file = readStoreFile(path);
    if (file.status != FileBytes::Status::read)
        return Store();
    return Store::decode(file.bytes).value_or(Store());
}
// As loadDecoded, for the start of the program: a damaged file is moved aside and reported in
// `damage` (loadStoreFile).
template <typename Store>
Store loadDecodedAtStart(const std::string& path, std::optional<StoreDamage>& damage) {
    Store loaded;
    damage = loadStoreFile(path, [&](std::string_view bytes) {
        std::optional<Store> decoded = Store::decode(bytes);
        if (decoded)
            loaded = std::move(*decoded);
        return decoded.has_value();
    });
    return loaded;
}

// The folder part of `path` ("." when it has none, "/" for a file directly in the root).
std::string parentFolder(const std::string& path);
// `folder` + "/" + `name`, without doubling a trailing "/".
std::string joinPath(std::string_view folder, std::string_view name);

} // namespace tarvenik::jsonstore
