/*
 * Keeps the list of cleanup records in memory and carries it to and from JSON. Additions go to the
 * end of the list, and the cap drops from the front, so the stored order carries meaning and
 * sorted views are made on a copy. The folder-based loads and saves build the path first and share
 * the same decoder and encoder. Reading is all or nothing: one bad record rejects the whole
 * document.
 */
#include "TarvenikCore/CleanupHistory.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/JsonStore.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace tarvenik {
namespace {

using jsonstore::Json;

// Finds all five keys before converting any value, then tests the conversions together. Other keys
// in the object are ignored, so they are lost at the next save.
std::optional<CleanupRecord> decodeRecord(const Json& object) {
    if (!object.is_object())
        return std::nullopt;
    const Json* id = jsonstore::member(object, "id");
    const Json* date = jsonstore::member(object, "date");
    const Json* bytes = jsonstore::member(object, "bytes");
    const Json* itemCount = jsonstore::member(object, "itemCount");
    const Json* sampleNames = jsonstore::member(object, "sampleNames");
    if (!id || !date || !bytes || !itemCount || !sampleNames)
        return std::nullopt;
    auto idText = jsonstore::text(*id);
    // Parsing needs a string, so an id of another type leaves uuid empty and is refused by the
    // joint test below.
    auto uuid = idText ? Uuid::parse(*idText) : std::nullopt;
    auto seconds = jsonstore::number(*date);
    auto byteCount = jsonstore::integer(*bytes);
    auto count = jsonstore::integer(*itemCount);
    if (!uuid || !seconds || !byteCount || !count || !sampleNames->is_array())
        return std::nullopt;
    std::vector<std::string> names;
    names.reserve(sampleNames->size());
    for (const Json& name : *sampleNames) {
        // An empty array is accepted, but a single element that is not a string rejects the
        // record.
        if (!name.is_string())
            return std::nullopt;
        names.push_back(name.get<std::string>());
    }
    return CleanupRecord(*uuid, *seconds, *byteCount, *count, std::move(names));
}

// Dates in a total order (NaN lowest), so the sort never sees an inconsistent comparison.
double sortKey(double date) {
    // Compared directly, NaN would tie with both 1 and 2 although 1 and 2 differ, which breaks the
    // ordering std::stable_sort requires. As negative infinity it sorts last in recent().
    return std::isnan(date) ? -std::numeric_limits<double>::infinity() : date;
}

} // namespace

bool operator==(const CleanupRecord& a, const CleanupRecord& b) {
    // A record with a NaN date is unequal even to itself. Name lists of different lengths are
    // unequal too, since std::equal gets both ends.
    return a.id == b.id && a.date == b.date && a.bytes == b.bytes && a.itemCount == b.itemCount &&
           std::equal(
               a.sampleNames.begin(), a.sampleNames.end(), b.sampleNames.begin(), b.sampleNames.end(),
               [](const std::string& x, const std::string& y) { return unicode::canonicallyEqual(x, y); });
}

std::int64_t CleanupHistory::totalBytes() const {
    std::int64_t total = 0;
    // A sum can overflow only when both terms have the same sign, so the record's sign tells which
    // limit was passed. The builtin leaves the wrapped sum in total, hence the overwrite. Clamping
    // happens at each step: at the maximum, a later record of -3 gives the maximum less 3.
    for (const CleanupRecord& record : records)
        if (__builtin_add_overflow(total, record.bytes, &total))
            total = record.bytes > 0 ? std::numeric_limits<std::int64_t>::max()
                                     : std::numeric_limits<std::int64_t>::min();
    return total;
}

std::vector<CleanupRecord> CleanupHistory::recent() const {
    // Sorting the member itself would make add() drop records by date instead of by order of
    // addition.
    std::vector<CleanupRecord> out = records;
    std::stable_sort(out.begin(), out.end(), [](const CleanupRecord& a, const CleanupRecord& b) {
        return sortKey(a.date) > sortKey(b.date);
    });
    return out;
}

void CleanupHistory::add(CleanupRecord record) {
    // Appending first means the new record counts towards the cap: 500 records become 501 and one
    // goes. A loaded list of 620 becomes 621 and loses 121 at once.
    records.push_back(std::move(record));
    if (records.size() > maximumRecords)
        records.erase(records.begin(),
                      records.begin() + static_cast<std::ptrdiff_t>(records.size() - maximumRecords));
}

void CleanupHistory::remove(const Uuid& id) {
    // Nothing in add() prevents repeated identifiers, so several records may go; with no match the
    // list is unchanged.
    std::erase_if(records, [&](const CleanupRecord& record) { return record.id == id; });
}

std::string CleanupHistory::filePath(std::string_view folder) {
    return jsonstore::joinPath(folder, fileName);
}

std::string CleanupHistory::fileURL() {
    return filePath(paths::programFolder());
}

std::optional<CleanupHistory> CleanupHistory::decode(std::string_view bytes) {
    auto document = jsonstore::parse(bytes);
    if (!document || !document->is_object())
        return std::nullopt;
    // An empty array is a valid, empty history, distinct from the none returned for a malformed
    // document.
    const Json* records = jsonstore::member(*document, "records");
    if (!records || !records->is_array())
        return std::nullopt;
    CleanupHistory history;
    history.records.reserve(records->size());
    for (const Json& object : *records) {
        auto record = decodeRecord(object);
        if (!record)
            return std::nullopt;
        history.records.push_back(std::move(*record));
    }
    return history;
}

std::optional<std::string> CleanupHistory::encode() const {
    Json array = Json::array();
    for (const CleanupRecord& record : records) {
        // JSON has no value for these; writing null would make the whole file unreadable.
        if (!std::isfinite(record.date))
            return std::nullopt;
        Json object = Json::object();
        // These keys and value types must stay in step with decodeRecord(), or a saved history
        // will not load again.
        object["id"] = record.id.text();
        object["date"] = record.date;
        object["bytes"] = record.bytes;
        object["itemCount"] = record.itemCount;
        object["sampleNames"] = record.sampleNames;
        // The array follows the list's order, so after a reload the cap still drops the earliest
        // additions.
        array.push_back(std::move(object));
    }
    Json root = Json::object();
    root["records"] = std::move(array);
    return jsonstore::dump(root, -1);
}

CleanupHistory CleanupHistory::loadFile(const std::string& path) {
    return jsonstore::loadDecoded<CleanupHistory>(path);
}

CleanupHistory CleanupHistory::load(std::string_view folder) {
    return loadFile(filePath(folder));
}

CleanupHistory CleanupHistory::loadAtStart(std::string_view folder, std::optional<StoreDamage>& damage) {
    return jsonstore::loadDecodedAtStart<CleanupHistory>(filePath(folder), damage);
}

std::error_code CleanupHistory::saveFile(const std::string& path) const {
    // Encoding comes before any file work, so a record that cannot be written leaves the file on
    // disk as it was.
    auto content = encode();
    if (!content)
        return std::error_code(EINVAL, std::generic_category());
    // The decoder goes along as the test for an existing file, so making decode() stricter also
    // changes which files are kept aside.
    return jsonstore::saveStoreFile(path, *content, jsonstore::decodesAs<CleanupHistory>);
}

std::error_code CleanupHistory::save(std::string_view folder) const {
    return saveFile(filePath(folder));
}

} // namespace tarvenik
