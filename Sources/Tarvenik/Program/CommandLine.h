#pragma once

// The program's command line, read before the application object exists so that --help and
// --version need no display, and a missing display is said in one line rather than by Qt's
// abort. Qt's own options (-platform, -style, -display, -session, …) are
// left in place for Qt; anything else is refused with the usage on standard error.

#include <optional>

namespace tarvenik {

// Called first: a standard stream that was closed is held by /dev/null (standard output
// read-only, so writes to it still fail) so that no file opened later takes its number, and a
// broken pipe or lost display connection is reported by the write that meets it instead of
// ending the program silently with SIGPIPE.
void guardOutputs();

// The exit status when the command line is answered here (0 after --help or --version, 1 when
// standard output cannot take the answer, 2 for a word the program does not take, 1 with one
// line on standard error when there is no display and no platform is named); none when the
// program is to start.
std::optional<int> answerCommandLine(int argc, const char* const* argv);

} // namespace tarvenik
