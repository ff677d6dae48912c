// Feeds arbitrary bytes to the strict history reader. Bad input must give none, never a
// crash; a history that reads must write back and read again as the same records (dates
// exactly), and its operations must hold their promises.
#include "TarvenikCore/CleanupHistory.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tarvenik;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto history = CleanupHistory::decode(bytes);
    if (!history)
        return 0;
    auto encoded = history->encode();
    check(encoded.has_value()); // JSON numbers are finite
    auto again = CleanupHistory::decode(*encoded);
    check(again.has_value() && *again == *history);

    auto recent = history->recent();
    check(recent.size() == history->records.size());
    for (std::size_t i = 1; i < recent.size(); ++i)
        check(!(recent[i - 1].date < recent[i].date));
    (void)history->totalBytes();
    if (!history->records.empty())
        history->remove(history->records.front().id);
    history->add(CleanupRecord(Uuid::random(), 0, 1, 1, {"x"}));
    check(history->records.size() <= CleanupHistory::maximumRecords);
    return 0;
}
