/*
 * Keeps an append-only text file beside a running batch, so that a later start can work out which
 * items reached the Trash. begin() writes two header lines, note() adds one line per item, and
 * finish() closes and deletes the file. All three share fd_ and path_, and an open fd_ is what
 * marks the journal as active. After a crash, replay() parses the file through read(), settles
 * each entry with the trash service and builds a history record. The caller stores that record and
 * only then calls clear().
 */
#include "TarvenikCore/TrashJournal.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/AtomicFile.h"
#include "TarvenikCore/Platform/JsonStore.h"
#include "TarvenikCore/Platform/TrashInfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <utility>

namespace tarvenik {
namespace {

// Lines of space-separated fields; texts percent-encoded behind "=" (so an empty text is one
// too), numbers in decimal. A line is whole only with its line break: a torn last line is not
// read.
constexpr std::string_view magic = "tarvenik-trash-journal 1";
// 268,435,456 bytes, handed to readRegularFile as its cap; an error from there makes read() give
// none.
constexpr std::size_t readLimit = 256u << 20;

// Fields are split at spaces and lines at line breaks, so the format holds only while
// percentEncoded leaves neither in its result.
std::string textField(std::string_view raw) {
    return "=" + percentEncoded(raw);
}

// None means a malformed field, while "=" alone goes on to the decoder as an empty text.
std::optional<std::string> readText(std::string_view field) {
    if (field.empty() || field.front() != '=')
        return std::nullopt;
    return percentDecoded(field.substr(1));
}

// to_chars ignores the locale and gives a double its shortest form that reads back exactly, so the
// batch date survives the round trip.
template <class Number> std::string numberField(Number value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

template <class Number> std::optional<Number> readNumber(std::string_view field) {
    Number value{};
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be consumed: "12x" stops at the x and is refused, as are an empty field
    // and a number too large for the type.
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

// The views point into the caller's text and must not outlive it. Two spaces in a row give an
// empty field between them, but a trailing space adds none: "a  b" gives three fields, "a " gives
// one.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        fields.push_back(line.substr(0, space));
        if (space == std::string_view::npos)
            break;
        line.remove_prefix(space + 1);
    }
    return fields;
}

std::optional<TrashJournal::Entry> entryOf(const std::vector<std::string_view>& fields) {
    // The tag and seven values, in the order note() writes them; change both together. One bad
    // field drops the whole entry, so no half-filled item reaches the trash service.
    if (fields.size() != 8 || fields[0] != "item")
        return std::nullopt;
    auto bytes = readNumber<std::int64_t>(fields[1]);
    auto device = readNumber<std::uint64_t>(fields[2]);
    auto inode = readNumber<std::uint64_t>(fields[3]);
    auto original = readText(fields[4]);
    auto trashed = readText(fields[5]);
    auto info = readText(fields[6]);
    auto name = readText(fields[7]);
    if (!bytes || !device || !inode || !original || !trashed || !info || !name)
        return std::nullopt;
    TrashJournal::Entry entry;
    entry.planned.originalPath = std::move(*original);
    entry.planned.trashedPath = std::move(*trashed);
    entry.planned.infoPath = std::move(*info);
    entry.planned.identity = {*device, *inode};
    entry.bytes = *bytes;
    entry.displayName = std::move(*name);
    return entry;
}

// Must be called before anything else can change errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

// Makes a new or removed name in `folder` durable.
void syncFolder(std::string_view folder) {
    const int fd = ::open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::string TrashJournal::filePath(std::string_view folder) {
    return jsonstore::joinPath(folder, fileName);
}

// Closes without deleting: a journal that finish() did not end stays on disk for the next replay.
TrashJournal::~TrashJournal() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::error_code TrashJournal::begin(std::string_view folder, const Uuid& batch, double date) {
    // Ends a journal this object still has open while path_ still names it; the lines below
    // overwrite both members.
    finish();
    if (!paths::makeFolders(std::string(folder)))
        return lastError();
    path_ = filePath(folder);
    // O_TRUNC drops the lines of an earlier batch, O_NOFOLLOW makes the open fail if the name is a
    // symbolic link, and 0600 keeps the file to its owner.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return lastError();
    const std::string header =
        std::string(magic) + "\nbatch " + batch.text() + " " + numberField(date) + "\n";
    if (!writeAll(fd_, header) || ::fsync(fd_) != 0) {
        // Taken before finish(), whose close and unlink may set errno themselves.
        std::error_code error = lastError();
        finish();
        return error;
    }
    // fsync on the file does not cover its entry in the folder, so without this the new name could
    // be lost in a crash.
    syncFolder(folder);
    return {};
}

std::error_code TrashJournal::note(const Entry& entry) {
    if (fd_ < 0) {
        errno = EBADF;
        return lastError();
    }
    const TrashedItem& item = entry.planned;
    // The line break comes last, so a write cut short leaves a line that read() passes over.
    const std::string line = "item " + numberField(entry.bytes) + " " + numberField(item.identity.device) +
                             " " + numberField(item.identity.inode) + " " + textField(item.originalPath) +
                             " " + textField(item.trashedPath) + " " + textField(item.infoPath) + " " +
                             textField(entry.displayName) + "\n";
    // fdatasync also flushes the new file size, which is needed to read the line back, but can
    // skip other metadata such as timestamps.
    if (!writeAll(fd_, line) || ::fdatasync(fd_) != 0)
        return lastError();
    return {};
}

void TrashJournal::finish() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    // Makes a second finish() return at once, so it cannot delete a journal begun later at the
    // same path by another object.
    fd_ = -1;
    ::unlink(path_.c_str());
}

std::optional<TrashJournal::Contents> TrashJournal::read(std::string_view folder) {
    std::string text;
    if (readRegularFile(filePath(folder), text, readLimit))
        return std::nullopt;
    std::vector<std::string_view> lines;
    // "a\nb\nc" gives the lines a and b; c has no line break and is dropped.
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            break; // torn by the crash
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    if (lines.size() < 2 || lines[0] != magic)
        return std::nullopt;
    const std::vector<std::string_view> header = fieldsOf(lines[1]);
    std::optional<Uuid> batch =
        header.size() == 3 && header[0] == "batch" ? Uuid::parse(header[1]) : std::nullopt;
    std::optional<double> date = header.size() == 3 ? readNumber<double>(header[2]) : std::nullopt;
    if (!batch || !date)
        return std::nullopt;
    Contents contents{*batch, *date, {}};
    // A line that does not parse is skipped and the ones after it still count, so damage to one
    // item does not lose the rest.
    for (std::size_t i = 2; i < lines.size(); ++i)
        if (std::optional<Entry> entry = entryOf(fieldsOf(lines[i])))
            contents.entries.push_back(std::move(*entry));
    return contents;
}

TrashJournal::Replay TrashJournal::replay(std::string_view folder, TrashService& trash,
                                          const CleanupHistory& history) {
    Replay replay;
    std::optional<Contents> contents = read(folder);
    if (!contents) {
        // A journal that cannot be read names nothing to settle; it is only cleared.
        std::string ignored;
        // Only the kind of error matters here, so one byte is limit enough. Any outcome but a
        // missing file counts as found, which tells the caller there is something to clear.
        replay.found = readRegularFile(filePath(folder), ignored, 1) != std::errc::no_such_file_or_directory;
        return replay;
    }
    replay.found = true;
    std::int64_t bytes = 0;
    std::int64_t count = 0;
    std::vector<std::string> sampleNames;
    // With items of 10, 20 and 30 bytes where the second was not moved, bytes ends at 40, count at
    // 2 and notMoved at 1. An unknown outcome enters none of these totals.
    for (const Entry& entry : contents->entries) {
        switch (trash.settleUnfinished(entry.planned)) {
        case UnfinishedMove::inTrash:
            bytes += entry.bytes;
            ++count;
            if (sampleNames.size() < 3)
                sampleNames.push_back(entry.displayName);
            break;
        case UnfinishedMove::notMoved:
            ++replay.notMoved;
            break;
        case UnfinishedMove::unknown:
            break;
        }
    }
    // The batch id doubles as the record id. A crash after the history was saved but before
    // finish() leaves both behind, and this test prevents a second record.
    const bool recorded =
        std::any_of(history.records.begin(), history.records.end(),
                    [&](const CleanupRecord& record) { return record.id == contents->batch; });
    if (count > 0 && !recorded)
        replay.record = CleanupRecord(contents->batch, contents->date, bytes, count, std::move(sampleNames));
    return replay;
}

void TrashJournal::clear(std::string_view folder) {
    // The folder is synced only after a successful removal, so that a crash does not bring the
    // settled journal back.
    if (::unlink(filePath(folder).c_str()) == 0)
        syncFolder(folder);
}

} // namespace tarvenik
