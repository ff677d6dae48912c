#pragma once

// The delays the model waits for, as values it reads; tests shrink them.

#include <chrono>

namespace tarvenik {

struct Timings {
    using ms = std::chrono::milliseconds;
    ms searchDebounce{180};          // typing pause before a search starts
    ms trashNotice{12000};           // how long the undo notice stays
    ms spaceMonitorInterval{120000}; // between two readings of the startup disk
    ms coachDelay{700};              // results screen shown → first coach mark
    ms typeAheadWindow{1000};        // keys closer than this extend the typed prefix
    ms mountDebounce{250};           // mount-table changes settle before the volumes are read
    ms searchCountPause{700};        // typing pause before a search's count is said

    static Timings standard() { return {}; }
    // Short delays for tests (type-ahead is measured on the injected clock, so it stays).
    static Timings fast() { return {ms(5), ms(40), ms(60), ms(10), ms(1000), ms(5), ms(5)}; }
};

} // namespace tarvenik
