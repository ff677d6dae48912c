#pragma once

// The program's command line, read before the application object exists so that --help and
// --version need no display. Qt's own options (-platform, -style, -display, -session, …) are
// left in place for Qt; anything else is refused with the usage on standard error.

#include <optional>

namespace tarvenik {

// The exit status when the command line is answered here (0 after --help or --version, 2 for
// a word the program does not take); none when the program is to start.
std::optional<int> answerCommandLine(int argc, const char* const* argv);

} // namespace tarvenik
