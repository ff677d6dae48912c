/*
 * Reads, checks and writes the JSON store files, and moves damaged ones aside instead of losing
 * them. Loading and saving share one path: readStoreFile sorts a file into missing, unreadable or
 * read, worthKeeping decides from that and the caller's `decodes` whether it counts as damaged,
 * and keepAside renames it under a timestamped name. A save writes only once that rename has
 * succeeded. The field readers return nothing on a type mismatch, so callers need no exception
 * handling for them.
 */
#include "TarvenikCore/Platform/JsonStore.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace tarvenik::jsonstore {
namespace {

std::error_code errnoCode(int value) {
    return std::error_code(value, std::generic_category());
}

// Moves `from` to `to` unless something already stands at `to`.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE makes the check and the move one step in the kernel, so a file created in
    // between is reported as EEXIST, which keepAside takes as the cue for its next name.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: check first (a small race, never an overwrite of
    // anything that stood there when we looked).
    struct stat st;
    // lstat rather than stat: a symbolic link whose target is gone still occupies the name and has
    // to count as taken.
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Whether a save keeps the present file aside before writing over it: a file that cannot be
// read or does not decode. An empty file is not worth keeping; a folder in the way makes the
// write fail instead.
bool worthKeeping(const std::string& path, const FileBytes& existing,
                  const std::function<bool(std::string_view)>& decodes) {
    // `decodes` is called only for bytes that were really read and are not empty, so a decoder
    // never sees an empty store here.
    if (existing.status == FileBytes::Status::read)
        return !existing.bytes.empty() && !decodes(existing.bytes);
    if (existing.status == FileBytes::Status::unreadable) {
        struct stat st;
        return !(::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    }
    return false;
}

} // namespace

std::optional<Json> parse(std::string_view bytes) {
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::int64_t> integer(const Json& value) {
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        auto u = value.get<std::uint64_t>();
        // An unsigned value above 2^63-1 would turn negative in the cast: 2^64-1 would come out as
        // -1.
        if (u > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    case Json::value_t::number_float: {
        double d = value.get<double>();
        // [-2^63, 2^63) holds every double that converts without overflow.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || std::trunc(d) != d)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    default:
        return std::nullopt;
    }
}

// Whole numbers beyond 2^53 may be rounded on the way to a double: 2^53+1 comes out as 2^53. Use
// integer() where each unit counts.
std::optional<double> number(const Json& value) {
    switch (value.type()) {
    case Json::value_t::number_integer:
        return static_cast<double>(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return static_cast<double>(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return value.get<double>();
    default:
        return std::nullopt;
    }
}

std::optional<std::string> text(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

std::optional<bool> boolean(const Json& value) {
    if (!value.is_boolean())
        return std::nullopt;
    return value.get<bool>();
}

std::string dump(const Json& value, int indent) {
    return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

FileBytes readStoreFile(const std::string& path, std::size_t limit) {
    FileBytes result;
    // One byte more than allowed is requested, so that a file too long can be told from one that
    // just fits: with a limit of 10, a size of 11 gives it away. SIZE_MAX is left alone, since
    // adding 1 would wrap to 0.
    std::size_t cap = limit == SIZE_MAX ? limit : limit + 1;
    std::error_code ec = readRegularFile(path, result.bytes, cap);
    if (ec) {
        result.bytes.clear();
        // ENOTDIR means that a part of the path is not a folder, so no file can be there: missing,
        // not damaged.
        result.status = (ec.value() == ENOENT || ec.value() == ENOTDIR) ? FileBytes::Status::missing
                                                                        : FileBytes::Status::unreadable;
        return result;
    }
    if (result.bytes.size() > limit) {
        result.bytes.clear();
        result.status = FileBytes::Status::unreadable;
        return result;
    }
    result.status = FileBytes::Status::read;
    return result;
}

// For "/a/b.json" and 0 seconds this gives "/a/b.json.bad-19700101T000000Z". The name stays in the
// same folder, so the rename in keepAside does not cross folders.
std::string asideName(const std::string& path, std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return path + ".bad-" + stamp;
}

std::string parentFolder(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (out.empty() || out.back() != '/')
        out.push_back('/');
    out.append(name);
    return out;
}

std::error_code saveStoreFile(const std::string& path, std::string_view content,
                              const std::function<bool(std::string_view)>& decodes) {
    // The folders come first, since both the aside rename and the write need the parent to exist.
    // EIO stands in when the failure left no errno, because a code of 0 would read as success.
    if (!paths::makeFolders(parentFolder(path)))
        return errnoCode(errno ? errno : EIO);
    // The order matters: the damaged file has to be out of the way before the write, and a failed
    // rename ends the save so that its content is not overwritten.
    if (worthKeeping(path, readStoreFile(path), decodes)) {
        std::string keptAs;
        if (std::error_code ec = keepAside(path, keptAs))
            return ec;
    }
    return writeFileAtomically(path, content);
}

std::error_code keepAside(const std::string& path, std::string& keptAs) {
    std::string base = asideName(path, static_cast<std::int64_t>(std::time(nullptr)));
    // The stamp counts whole seconds, so two files set aside within one second collide; the second
    // gets "-2". Only EEXIST leads to another try; any other error would repeat for each name.
    // `keptAs` is set on success alone.
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        int result = renameWithoutReplacing(path, target);
        if (result == 0) {
            keptAs = std::move(target);
            return {};
        }
        if (result != EEXIST)
            return errnoCode(result);
    }
    return errnoCode(EEXIST);
}

std::optional<StoreDamage> loadStoreFile(const std::string& path,
                                         const std::function<bool(std::string_view)>& decodes) {
    FileBytes existing = readStoreFile(path);
    if (!worthKeeping(path, existing, decodes))
        return std::nullopt;
    StoreDamage damage{path, {}, {}};
    // A failed rename is still reported as damage: `error` is then set, `keptAs` stays empty and
    // the file remains at `path`.
    damage.error = keepAside(path, damage.keptAs);
    return damage;
}

} // namespace tarvenik::jsonstore
