#include "Tarvenik/Program/CommandLine.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

namespace tarvenik {

namespace {

constexpr const char* usage =
    "usage: tarvenik [--help] [--version] [QT-OPTION…]\n"
    "Shows where the disk space goes and helps to clean it up safely.\n"
    "\n"
    "  -h, --help     show this help and end\n"
    "  -v, --version  show the version and end\n"
    "\n"
    "Qt's own options are taken as Qt takes them, with the value as the next word, among them\n"
    "-platform NAME, -style NAME, -display DISPLAY, -session ID and -reverse.\n";

// Qt's options (QGuiApplication, QApplication and the X11 platform), written with one dash or
// two; the ones that take a value take it as the next word. Qt does not read "-platform=NAME"
// (it would go on to look for a display), so that form is refused here.
constexpr std::string_view qtValueOptions[] = {"platform",
                                               "platformpluginpath",
                                               "platformtheme",
                                               "plugin",
                                               "qwindowgeometry",
                                               "qwindowicon",
                                               "qwindowtitle",
                                               "session",
                                               "display",
                                               "geometry",
                                               "title",
                                               "icon",
                                               "name",
                                               "visual",
                                               "style",
                                               "stylesheet",
                                               "qmljsdebugger",
                                               "dialogs",
                                               "fontengine"};
constexpr std::string_view qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

template <std::size_t N> bool among(const std::string_view (&names)[N], std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

int refuse(const std::string& problem) {
    std::fprintf(stderr, "tarvenik: %s\n%s", problem.c_str(), usage);
    return 2;
}

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (word == "--version" || word == "-v") {
            std::printf("tarvenik %s\n", TARVENIK_VERSION);
            return 0;
        }
        if (word.size() < 2 || word[0] != '-')
            return refuse("unexpected argument " + std::string(word));
        std::string_view name = word.substr(word[1] == '-' ? 2 : 1);
        const std::size_t equals = name.find('=');
        const bool hasValue = equals != std::string_view::npos;
        name = name.substr(0, equals);
        if (among(qtFlags, name) && !hasValue)
            continue;
        if (!among(qtValueOptions, name))
            return refuse("unknown option " + std::string(word));
        if (hasValue)
            return refuse(std::string(word) + ": give the value as the next word (-" + std::string(name) +
                          " VALUE)");
        if (++i >= argc)
            return refuse(std::string(word) + " needs a value");
    }
    return std::nullopt;
}

} // namespace tarvenik
