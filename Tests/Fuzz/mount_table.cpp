// Feeds arbitrary bytes to the mount-table parser. Nothing may crash; every entry it reads must
// write back, with the kernel's escapes, as a line that reads as the same entry.
#include "TarvenikCore/Platform/MountTable.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tarvenik;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The kernel's escaping, plus whatever else the parser would take for a separator or strip.
std::string escaped(std::string_view field) {
    if (field == "-")
        return "\\055";
    std::string out;
    for (char ch : field) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte <= ' ' || byte == '\\') {
            out += '\\';
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        } else {
            out += ch;
        }
    }
    return out;
}

std::string lineOf(const MountEntry& e) {
    std::string line = std::to_string(e.mountId) + " " + std::to_string(e.parentId) + " " +
                       std::to_string(e.major) + ":" + std::to_string(e.minor) + " " + escaped(e.root) + " " +
                       escaped(e.mountPoint) + " " + escaped(e.mountOptions);
    for (const std::string& field : e.optionalFields)
        line += " " + escaped(field);
    return line + " - " + escaped(e.fsType) + " " + escaped(e.source) + " " + escaped(e.superOptions);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    MountTable table = MountTable::parse(text);
    check(table.mountPoints().size() == table.entries().size());
    for (const MountEntry& entry : table.entries()) {
        check(!entry.mountPoint.empty() && !entry.fsType.empty());
        std::optional<MountEntry> again = MountTable::parseLine(lineOf(entry));
        check(again && *again == entry);
    }
    (void)MountTable::decodeField(text);
    return 0;
}
