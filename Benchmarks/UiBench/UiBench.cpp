#include "UiBench/UiBench.h"

#include "Tarvenik/Texts.h"

#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Symbols.h"

#include <QApplication>
#include <QLocale>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace tarvenik::uibench {

namespace {
struct Entry {
    const char* usage;
    Command command;
};
std::map<std::string, Entry>& commands() {
    static std::map<std::string, Entry> all;
    return all;
}
} // namespace

CommandRegistrar::CommandRegistrar(const char* name, const char* usage, Command command) {
    commands()[name] = Entry{usage, command};
}

long long peakRssBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

} // namespace tarvenik::uibench

namespace {

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: tarvenik-uibench [--ratio R] COMMAND [ARGS…]\n"
                      "Prints JSON lines with counts, milliseconds and peak memory; --ratio R draws every\n"
                      "window at pixel ratio R. Commands:\n");
    for (const auto& [name, entry] : tarvenik::uibench::commands())
        std::fprintf(out, "  %s %s\n", name.c_str(), entry.usage);
}

int refuse(const std::string& problem) {
    std::fprintf(stderr, "tarvenik-uibench: %s\n", problem.c_str());
    printUsage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Options before the command; the command's own words go to it.
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        const std::string option = argv[first];
        if (option == "--help" || option == "-h") {
            printUsage(stdout);
            return 0;
        }
        if (option == "--ratio" && first + 1 < argc) {
            // Every window and widget at pixel ratio R.
            ::setenv("QT_SCALE_FACTOR", argv[++first], 1);
            continue;
        }
        return refuse(option == "--ratio" ? "--ratio needs a value" : "unknown option " + option);
    }
    auto& all = tarvenik::uibench::commands();
    if (first >= argc || !all.count(argv[first]))
        return refuse(first >= argc ? "no COMMAND" : "unknown command " + std::string(argv[first]));
    const auto& entry = all[argv[first]];
    const std::vector<std::string> args(argv + first + 1, argv + argc);
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: tarvenik-uibench %s %s\n", argv[first], entry.usage);
            return 0;
        }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    int qtArgc = 1; // the tool's own words are not Qt's
    QApplication application(qtArgc, argv);
    tarvenik::installTranslations(application);
    tarvenik::Symbols::fontFamily();
    tarvenik::Anim::setEnabled(false);
    return entry.command(args);
}
