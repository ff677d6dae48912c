// Feeds arbitrary bytes to the .trashinfo reader that put back trusts. Nothing may crash; a
// record it reads must write back and read again as the same record, and any bytes without NUL
// must survive the Path= escaping unchanged.
#include "TarvenikCore/Platform/TrashInfo.h"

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
    if (std::optional<TrashInfo> info = TrashInfo::parse(bytes)) {
        check(!info->path.empty() && info->path.find('\0') == std::string::npos);
        check(TrashInfo::parse(info->encode()) == info);
    }
    std::optional<std::string> decoded = percentDecoded(percentEncoded(bytes));
    if (bytes.find('\0') == std::string_view::npos)
        check(decoded && *decoded == bytes);
    else
        check(!decoded);
    return 0;
}
