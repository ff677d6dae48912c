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

int main(int argc, char** argv) {
    // `--ratio R` before the command: every window and widget at pixel ratio R.
    if (argc > 2 && std::string(argv[1]) == "--ratio") {
        ::setenv("QT_SCALE_FACTOR", argv[2], 1);
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication application(argc, argv);
    tarvenik::installTranslations(application);
    tarvenik::Symbols::fontFamily();
    tarvenik::Anim::setEnabled(false);
    auto& all = tarvenik::uibench::commands();
    if (argc < 2 || !all.count(argv[1])) {
        std::fprintf(stderr, "usage: tarvenik-uibench [--ratio R] COMMAND [ARGS…]\n");
        for (const auto& [name, entry] : all)
            std::fprintf(stderr, "  %s %s\n", name.c_str(), entry.usage);
        return 2;
    }
    return all[argv[1]].command(std::vector<std::string>(argv + 2, argv + argc));
}
