/*
 * Makes, reads and writes 16-byte identifiers. Parsing and writing use the same byte order and
 * dash places, so text written here reads back as the same value; parsing accepts any version and
 * variant bits.
 */
#include "TarvenikCore/Platform/Uuid.h"

#include "TarvenikCore/Platform/Hex.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

namespace tarvenik {
namespace {

bool isDashPosition(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

} // namespace

Uuid Uuid::random() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t have = 0;
    while (have < bytes.size()) {
        // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
        // continues from what it has. Any other error leaves have short, and the fallback below
        // then refills all 16 bytes.
        ssize_t n = getrandom(bytes.data() + have, bytes.size() - have, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        have += static_cast<std::size_t>(n);
    }
    if (have < bytes.size()) {
        // No getrandom (very old kernel): the library's random device.
        std::random_device device;
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(device());
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36)
        return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isDashPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        // The groups have even lengths, so a pair never straddles a dash and i + 1 stays within
        // the 36 characters. "a7" gives 10 * 16 + 7 = 167.
        int high = hexValue(text[i]);
        int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isDashPosition(i + 1))
            return std::nullopt;
        bytes[out++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return Uuid(bytes);
}

std::string Uuid::text() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Two characters per byte put these dashes at text positions 8, 13, 18 and 23, where parse
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(digits[bytes_[i] >> 4]);
        out.push_back(digits[bytes_[i] & 0x0F]);
    }
    return out;
}

} // namespace tarvenik
