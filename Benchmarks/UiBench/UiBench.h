#pragma once

// tarvenik-uibench: benchmarks of the screens (paint, hover, list resets, start-up). Each
// command registers itself with TARVENIK_UIBENCH in a file of this folder, with the words it
// takes, and prints JSON lines with counts, milliseconds and peak memory. The words are checked
// before any window exists: a malformed or out-of-range one is refused with the usage and
// status 2, without a display.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tarvenik::uibench {

// A word a command takes: "--name VALUE" for an option, else a word in its place ("NODES").
// A number within [min, max]; a text (a path) when min > max.
struct Value {
    const char* name;
    long long min = 1;
    long long max = 0;
};
inline constexpr Value textValue(const char* name) {
    return Value{name, 1, 0};
}

// A command's checked words, by name.
struct Args {
    std::map<std::string, std::string> values;
    bool has(const std::string& name) const { return values.count(name) != 0; }
    long long number(const std::string& name, long long fallback) const;
    std::string text(const std::string& name, const std::string& fallback = {}) const;
};

using Command = int (*)(const Args& args);
struct CommandRegistrar {
    // The first `required` words in place must be given; the others may be left out from the end.
    CommandRegistrar(const char* name, const char* usage, Command command, std::vector<Value> inPlace,
                     std::size_t required, std::vector<Value> options);
};

// Peak resident memory of the process in bytes.
long long peakRssBytes();

} // namespace tarvenik::uibench

#define TARVENIK_UIBENCH_CONCAT2(a, b) a##b
#define TARVENIK_UIBENCH_CONCAT(a, b) TARVENIK_UIBENCH_CONCAT2(a, b)
// TARVENIK_UIBENCH(name, usage, {words in place}, required, {options}) { body using `args` }
#define TARVENIK_UIBENCH(name, usage, ...)                                                                   \
    static int TARVENIK_UIBENCH_CONCAT(uibench_, name)(const ::tarvenik::uibench::Args& args);               \
    static ::tarvenik::uibench::CommandRegistrar TARVENIK_UIBENCH_CONCAT(uibenchRegistrar_, name)(           \
        #name, usage, &TARVENIK_UIBENCH_CONCAT(uibench_, name), __VA_ARGS__);                                \
    static int TARVENIK_UIBENCH_CONCAT(uibench_, name)(const ::tarvenik::uibench::Args& args)
