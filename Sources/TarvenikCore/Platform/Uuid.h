#pragma once

// Random (version 4) identifiers, written as 36 upper-case characters in the 8-4-4-4-12
// form; either case is read.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvenik {

class Uuid {
public:
    // All zero; use random() for a new identifier.
    constexpr Uuid() = default;
    explicit constexpr Uuid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

    // A new random version-4 identifier from the system's random source.
    static Uuid random();
    // Only the 8-4-4-4-12 hexadecimal form, 36 characters, either case; anything else is none.
    static std::optional<Uuid> parse(std::string_view text);

    // Upper-case 8-4-4-4-12 text.
    std::string text() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    friend auto operator<=>(const Uuid&, const Uuid&) = default;
    friend bool operator==(const Uuid&, const Uuid&) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace tarvenik

template <> struct std::hash<tarvenik::Uuid> {
    std::size_t operator()(const tarvenik::Uuid& id) const noexcept {
        std::uint64_t a = 0, b = 0;
        for (int i = 0; i < 8; ++i) {
            a = (a << 8) | id.bytes()[static_cast<std::size_t>(i)];
            b = (b << 8) | id.bytes()[static_cast<std::size_t>(i + 8)];
        }
        return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};
