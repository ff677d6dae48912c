// The catalogue the program loads at start: plural forms and the wording of this platform.
#include "Tarvenik/Texts.h"
#include "Tarvenik/Wording.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tarvenik {
namespace {

TEST(Texts, PluralFormsComeFromTheCatalogue) {
    // The test main installed the catalogue as the program does.
    const struct {
        const char* context;
        const char* key;
        int n;
        const char* shown;
    } cases[] = {
        {"Support", "%Ln byte(s)", 1, "1 byte"},
        {"Support", "%Ln byte(s)", 2, "2 bytes"},
        {"Support", "%Ln minute(s) ago", 1, "1 minute ago"},
        {"Support", "in %Ln day(s)", 3, "in 3 days"},
        {"Support", "%Ln year(s) ago", 1200, "1,200 years ago"},
        {"tarvenik::CleanupHistoryList", "%Ln item(s)", 1, "1 item"},
        {"tarvenik::CleanupHistoryList", "%Ln item(s)", 2, "2 items"},
        {"tarvenik::SearchResultsList", "%n result(s), largest first", 1, "1 result, largest first"},
        {"tarvenik::SearchResultsList", "%n result(s), largest first", 2, "2 results, largest first"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.key, nullptr, c.n), QString::fromUtf8(c.shown)) << c.key;
}

TEST(Texts, TheLinuxWordingAppliesAfterTheCatalogue) {
    // Untranslated English texts are their keys; the wording table then gives this platform's text.
    EXPECT_EQ(linuxWording(QCoreApplication::translate("tarvenik::AppModel",
                                                       "Part of macOS. Deleting it can stop your Mac from working.")),
              QStringLiteral("Part of the operating system. Deleting it can stop your computer from working."));
    EXPECT_EQ(shownText("FolderGuide", "Part of macOS — leave it alone"),
              QStringLiteral("Part of the operating system — leave it alone"));
}

} // namespace
} // namespace tarvenik
