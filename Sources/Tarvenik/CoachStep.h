#pragma once

// The five coach marks of the tour over the results screen, in the order they are shown.

#include <cstdint>
#include <functional>
#include <optional>

namespace tarvenik {

enum class CoachStep : std::int64_t { chart = 0, list = 1, search = 2, tools = 3, collector = 4 };

inline constexpr std::int64_t rawValue(CoachStep step) {
    return static_cast<std::int64_t>(step);
}

// The step with this value; none for anything outside 0 to 4 (negative values included).
inline constexpr std::optional<CoachStep> coachStepFromRawValue(std::int64_t value) {
    if (value < 0 || value > 4)
        return std::nullopt;
    return static_cast<CoachStep>(value);
}

} // namespace tarvenik

template <> struct std::hash<tarvenik::CoachStep> {
    std::size_t operator()(tarvenik::CoachStep step) const noexcept { return static_cast<std::size_t>(step); }
};
