#include "Support/Fixtures.h"
#include "TarvenikCore/Platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tarvenik;

namespace {

std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> out;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return out;
    while (dirent* e = readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            out.emplace_back(e->d_name);
    closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// The settings and data folders are written only through here: what a crash left in them goes
// with the first write of the next run, and the write's own temporary file never stays.
TEST(AtomicFile, TheFirstWriteIntoAFolderRemovesStaleTemporaryFiles) {
    fixtures::TempDir dir;
    const std::string stale = std::string(atomicTempPrefix) + "Ab12Cd";
    fixtures::writeFile(dir / stale, 100);
    fixtures::writeFile(dir / ".tarvenik-other", 1);
    fixtures::writeFile(dir / "settings.json", 1);

    ASSERT_FALSE(writeFileAtomically(dir / "settings.json", "{}"));
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{".tarvenik-other", "settings.json"}));
    // Later writes of the same run leave the folder's other files alone (another write of this
    // process may be under way).
    const std::string inFlight = std::string(atomicTempPrefix) + "later";
    fixtures::writeFile(dir / inFlight, 1);
    ASSERT_FALSE(writeFileAtomically(dir / "history.json", "[]"));
    EXPECT_EQ(names(dir.path()),
              (std::vector<std::string>{".tarvenik-other", inFlight, "history.json", "settings.json"}));
}
