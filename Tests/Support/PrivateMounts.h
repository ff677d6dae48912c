#pragma once

// Running a piece of a test in a forked child with a private mount namespace: mounts made
// there vanish with the child and are never seen by the rest of the system.

#include <functional>
#include <optional>
#include <string>

namespace tarvenik::fixtures {

// Runs `work` in such a child and returns what it returned; none when the system gives no
// private mount namespace. Call it before the test starts threads.
std::optional<std::string> runInPrivateMounts(const std::function<std::string()>& work);

// Runs a shell command line; true when it exits with status 0. Its output goes to `output`
// when given, else nowhere.
bool runCommand(const std::string& command, std::string* output = nullptr);

} // namespace tarvenik::fixtures
