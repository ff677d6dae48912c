#pragma once

// tarvenik-uibench: benchmarks of the screens (paint, hover, list resets, start-up). Each
// command registers itself with TARVENIK_UIBENCH in a file of this folder and prints JSON
// lines with counts, milliseconds and peak memory.

#include <string>
#include <vector>

namespace tarvenik::uibench {

using Command = int (*)(const std::vector<std::string>& args);
struct CommandRegistrar {
    CommandRegistrar(const char* name, const char* usage, Command command);
};

// Peak resident memory of the process in bytes.
long long peakRssBytes();

} // namespace tarvenik::uibench

#define TARVENIK_UIBENCH_CONCAT2(a, b) a##b
#define TARVENIK_UIBENCH_CONCAT(a, b) TARVENIK_UIBENCH_CONCAT2(a, b)
#define TARVENIK_UIBENCH(name, usage)                                                                        \
    static int TARVENIK_UIBENCH_CONCAT(uibench_, name)(const std::vector<std::string>& args);                \
    static ::tarvenik::uibench::CommandRegistrar TARVENIK_UIBENCH_CONCAT(uibenchRegistrar_, name)(           \
        #name, usage, &TARVENIK_UIBENCH_CONCAT(uibench_, name));                                             \
    static int TARVENIK_UIBENCH_CONCAT(uibench_, name)(const std::vector<std::string>& args)
