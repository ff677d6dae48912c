/*
 * Keeps a table of named benchmark commands, checks a command line against it and runs the chosen
 * one. Static registrar objects fill the table before main looks a name up. main takes its own
 * options first, then the command's name, and readWords turns the remaining words into the Args
 * the command reads. Every refusal of a word happens before the QApplication is built, so it needs
 * no display and ends with status 2.
 */
#include "UiBench/UiBench.h"

#include "NumberArgument.h"
#include "Tarvenik/Platform/DisplayGuard.h"
#include "Tarvenik/Texts.h"
#include "ToolOutput.h"

#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"

#include <QApplication>
#include <QLocale>

#include <sys/resource.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace tarvenik::uibench {

namespace {
// The usage and the names inside each Value are kept as pointers, so their strings must live as
// long as the table. `required` must not exceed the size of `inPlace`, because readWords names the
// first missing word by indexing there.
struct Entry {
    const char* usage;
    Command command;
    std::vector<Value> inPlace;
    std::size_t required;
    std::vector<Value> options;
};
std::map<std::string, Entry>& commands() {
    // Built on first use: registrars in other source files may run before this file's own statics
    // are initialised.
    static std::map<std::string, Entry> all;
    return all;
}
} // namespace

CommandRegistrar::CommandRegistrar(const char* name, const char* usage, Command command,
                                   std::vector<Value> inPlace, std::size_t required,
                                   std::vector<Value> options) {
    // Assignment by name, so a second registration under the same name replaces the first.
    commands()[name] = Entry{usage, command, std::move(inPlace), required, std::move(options)};
}

long long Args::number(const std::string& name, long long fallback) const {
    auto it = values.find(name);
    // stoll throws on text that is not a number, so ask only for names declared with a numeric
    // range. The fallback is returned without a range check.
    return it == values.end() ? fallback : std::stoll(it->second); // checked when read
}

std::string Args::text(const std::string& name, const std::string& fallback) const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
}

long long peakRssBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in units of 1024 bytes: a reading of 2048 becomes 2097152.
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

} // namespace tarvenik::uibench

namespace {

using tarvenik::uibench::commands;

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: tarvenik-uibench [--ratio R] COMMAND [ARGS…]\n"
                      "Prints JSON lines with counts, milliseconds and peak memory; --ratio R (0.25 to 8)\n"
                      "draws every window at pixel ratio R. Commands:\n");
    for (const auto& [name, entry] : commands())
        std::fprintf(out, "  %s %s\n", name.c_str(), entry.usage);
}

int refuse(const std::string& problem) {
    std::fprintf(stderr, "tarvenik-uibench: %s\n", problem.c_str());
    printUsage(stderr);
    return 2;
}

// A command's word that it cannot take: the problem and the command's usage, status 2.
int refuseFor(const std::string& command, const std::string& problem) {
    // at() throws for an unregistered name, so callers pass only a command that main has already
    // found.
    std::fprintf(stderr, "tarvenik-uibench %s: %s\nusage: tarvenik-uibench %s %s\n", command.c_str(),
                 problem.c_str(), command.c_str(), commands().at(command).usage);
    return 2;
}

// Whether `word` is a value `value` takes; the refusal's text when not.
std::optional<std::string> check(const tarvenik::uibench::Value& value, const std::string& word) {
    // An inverted range marks a text, as textValue's min 1 and max 0 do; any text but an empty one
    // passes.
    if (value.min > value.max)
        return word.empty() ? std::optional<std::string>(std::string(value.name) + " is empty")
                            : std::nullopt;
    if (bench::parseInteger<long long>(word, value.min, value.max))
        return std::nullopt;
    return bench::integerRange(value.name, value.min, value.max) + ", not \"" + word + "\"";
}

// The command's words checked against what it takes; the refusal's status when one does not fit.
std::optional<int> readWords(const std::string& command, const std::vector<std::string>& words,
                             tarvenik::uibench::Args& args) {
    const auto& entry = commands().at(command);
    // Counts only words in place, so options may stand between them: for a command taking A and B
    // and an option --o, the words "7 --o 5 9" store A=7, --o=5 and B=9.
    std::size_t place = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A word in place may be a negative number, refused by its range below.
        if (word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1]))) {
            const tarvenik::uibench::Value* option = nullptr;
            for (const auto& candidate : entry.options)
                if (word == candidate.name)
                    option = &candidate;
            if (!option)
                return refuseFor(command, "unknown option " + word);
            if (i + 1 >= words.size())
                return refuseFor(command, word + " needs a value");
            // The option consumes the next word whatever it starts with, and the increment keeps
            // the loop from reading it again as a word in place.
            if (auto problem = check(*option, words[++i]))
                return refuseFor(command, *problem);
            // The key includes the leading dashes, so a command must ask for the option by that
            // full name. A repeated option keeps its last value.
            args.values[option->name] = words[i];
            continue;
        }
        if (place >= entry.inPlace.size())
            return refuseFor(command, "unexpected word " + word);
        if (auto problem = check(entry.inPlace[place], word))
            return refuseFor(command, *problem);
        args.values[entry.inPlace[place++].name] = word;
    }
    // `place` is now the index of the first word not given, which is the one to name.
    if (place < entry.required)
        return refuseFor(command, std::string("no ") + entry.inPlace[place].name);
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    tarvenik::holdStandardStreams();
    tarvenik::reportBrokenPipes();
    // Options before the command; the command's own words go to it.
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        const std::string option = argv[first];
        if (option == "--help" || option == "-h") {
            printUsage(stdout);
            return bench::finishOutput("tarvenik-uibench", 0);
        }
        // A trailing --ratio without a value skips this branch and gets its own message below.
        if (option == "--ratio" && first + 1 < argc) {
            // Every window and widget at pixel ratio R.
            const std::string ratio = argv[++first];
            if (!bench::parseReal(ratio, 0.25, 8))
                return refuse(bench::realRange("--ratio", "0.25", "8") + ", not \"" + ratio + "\"");
            ::setenv("QT_SCALE_FACTOR", ratio.c_str(), 1);
            continue;
        }
        return refuse(option == "--ratio" ? "--ratio needs a value" : "unknown option " + option);
    }
    auto& all = commands();
    if (first >= argc || !all.count(argv[first]))
        return refuse(first >= argc ? "no COMMAND" : "unknown command " + std::string(argv[first]));
    const std::string command = argv[first];
    // The count() check above matters here: operator[] would add an empty entry, with a null
    // command, for an unknown name.
    const auto& entry = all[command];
    const std::vector<std::string> words(argv + first + 1, argv + argc);
    // Help is looked for in all the words before any is checked, so it answers even beside a
    // malformed one.
    for (const std::string& word : words)
        if (word == "--help" || word == "-h") {
            std::printf("usage: tarvenik-uibench %s %s\n", command.c_str(), entry.usage);
            return bench::finishOutput("tarvenik-uibench", 0);
        }
    tarvenik::uibench::Args args;
    if (std::optional<int> refused = readWords(command, words, args))
        return *refused;
    if (bench::displayMissing("tarvenik-uibench"))
        return 1;
    // Fixes the default locale so that number and date formatting does not vary with the user's
    // settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // QApplication keeps a reference to this count, so it must outlive the application; being
    // declared earlier, it is destroyed later.
    int qtArgc = 1; // the tool's own words are not Qt's
    tarvenik::DisplayGuard displayGuard("tarvenik-uibench", "QT_QPA_PLATFORM=offscreen renders without one");
    QApplication application(qtArgc, argv);
    displayGuard.release();
    tarvenik::installTranslations(application);
    tarvenik::Symbols::fontFamily();
    tarvenik::Anim::setEnabled(false);
    // Stays 1 when the command runs out of memory before returning a status.
    int status = 1;
    try {
        status = entry.command(args);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tarvenik-uibench %s: not enough memory\n", command.c_str());
    }
    return bench::finishOutput("tarvenik-uibench", status);
}
