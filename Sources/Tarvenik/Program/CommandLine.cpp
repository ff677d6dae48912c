#include "Tarvenik/Program/CommandLine.h"

#include "TarvenikCore/Platform/StandardStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The answer printed, or status 1 with the cause when standard output could not take it.
int answer(const std::string& text) {
    errno = 0;
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int cause = errno;
        std::fprintf(stderr, "tarvenik: cannot write to standard output%s%s\n", cause ? ": " : "",
                     cause ? std::strerror(cause) : "");
        return 1;
    }
    return 0;
}

bool given(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

} // namespace

void guardOutputs() {
    holdStandardStreams();
    // The programs started from here (the file manager, an opened document's application)
    // keep SIGPIPE's default.
    reportBrokenPipes();
}

std::optional<int> answerCommandLine(int argc, const char* const* argv) {
    bool named = false; // a platform or a display, on the command line
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h")
            return answer(usage);
        if (word == "--version" || word == "-v")
            return answer(std::string("tarvenik ") + TARVENIK_VERSION + "\n");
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
        if ((name == "platform" || name == "display") && argv[i][0] != '\0')
            named = true;
    }
    // Qt's platform plugin would abort without a display; a platform or display that is named
    // is Qt's to check.
    if (!named && !given("DISPLAY") && !given("WAYLAND_DISPLAY") && !given("QT_QPA_PLATFORM")) {
        std::fputs("tarvenik: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a "
                   "desktop session\n",
                   stderr);
        return 1;
    }
    return std::nullopt;
}

} // namespace tarvenik
