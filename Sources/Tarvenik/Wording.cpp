/*
 * Swaps English screen texts that speak of macOS for ones that fit this platform, by exact lookup
 * in a table fixed at compile time. The compiler checks the rows, and the first lookup indexes
 * them in a hash map that is not changed afterwards. The string view overload does the lookup; the
 * QString overload converts to UTF-8 and back around it. shownText asks Qt's translators first and
 * turns to the table when they give back the English text.
 */
#include "Tarvenik/Wording.h"

#include <QCoreApplication>

#include <array>
#include <unordered_map>

namespace tarvenik {
namespace {

// Each text character for character (curly apostrophes, dashes, the warning sign with its
// emoji selector).
constexpr std::array<WordingRow, linuxWordingRowCount> rows{{
    {"Part of macOS — leave it alone", "Part of the operating system — leave it alone"},
    {"Command-line programs and libraries that macOS needs.",
     "Command-line programs and libraries that the operating system needs."},
    {"Installed apps. Move an app to the Trash to remove it; its data in your Library stays until you remove "
     "that too.",
     "Installed apps. Move an app to the Trash to remove it; its data in your home folder stays until you "
     "remove that too."},
    {"Your documents. If Desktop & Documents sync is on in iCloud, deleting here deletes them on your other "
     "devices too.",
     "Your documents. If this folder syncs with a cloud service, deleting here deletes them on your other "
     "devices too."},
    {"Your images, and usually the Photos library.", "Your images."},
    {"Your videos, and projects of apps such as iMovie and Final Cut Pro.", "Your videos."},
    {"Your music, and the Music and GarageBand libraries.", "Your music."},
    {"Files you share with other users of this Mac.", "Files you share with other users of this computer."},
    {"Most of the space here is video files. Check them in Finder or Quick Look before deleting; moving old "
     "ones to an external disk also frees space.",
     "Most of the space here is video files. Check them in the File Manager or Quick Look before deleting; "
     "moving old ones to an external disk also frees space."},
    {"Part of macOS. Deleting it can stop your Mac from working.",
     "Part of the operating system. Deleting it can stop your computer from working."},
    {"Contains folders macOS needs, so it can’t go as a whole. You can add the items inside it.",
     "Contains folders the operating system needs, so it can’t go as a whole. You can add the items inside "
     "it."},
    {"A standard folder macOS expects to exist. The folder stays, but you can add the items inside it.",
     "A standard folder the operating system expects to exist. The folder stays, but you can add the items "
     "inside it."},
    {"Show in Finder", "Show in File Manager"},
    {"Show the current folder in Finder", "Show the current folder in the File Manager"},
    {"⚠️ This includes system folders. macOS or your apps may stop working.",
     "⚠️ This includes system folders. The operating system or your apps may stop working."},
    {"Tarvenik can read your whole disk. Start with your startup disk to get the full picture.",
     "Tarvenik can read every folder your account has access to. Start with your startup disk to get the "
     "full picture."},
    {"Show free space in the menu bar", "Show free space in the system tray"},
    {"Off by default. System folders such as /System, /usr, /Library and your home folder can’t be added to "
     "the Delete List. Turn this on only if you know exactly what you are removing: deleting them can stop "
     "macOS or your apps from working.",
     "Off by default. System folders such as /usr, /etc, /boot and your home folder can’t be added to the "
     "Delete List. Turn this on only if you know exactly what you are removing: deleting them can stop the "
     "operating system or your apps from working."},
    {"Tarvenik will let you collect and trash folders that macOS and your apps need. A mistake can leave "
     "your Mac unable to start. Items still go to the Trash first.",
     "Tarvenik will let you collect and trash folders that the operating system and your apps need. A "
     "mistake can leave your computer unable to start. Items still go to the Trash first."},
}};

// Compares each key with the keys after it while compiling, 171 pairs for 19 rows. Two equal keys
// would otherwise go unnoticed: the map keeps the first one, and the later row's text would never
// be shown.
constexpr bool keysUnique() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].sourceText == rows[j].sourceText)
                return false;
    return true;
}
// A new row needs both linuxWordingRowCount in the header and the 19 here raised, or the build
// stops.
static_assert(rows.size() == 19 && keysUnique());

// Built on the first call and kept until the program ends. The language runs this initialisation
// once even when several threads arrive together. The views in the map point into string literals,
// so they stay valid.
const std::unordered_map<std::string_view, std::string_view>& byKey() {
    static const auto map = [] {
        std::unordered_map<std::string_view, std::string_view> m;
        for (const auto& row : rows)
            m.emplace(row.sourceText, row.linuxText);
        return m;
    }();
    return map;
}

} // namespace

std::span<const WordingRow, linuxWordingRowCount> linuxWordingTable() {
    return rows;
}

// The match is byte for byte: "Show in Finder" gives "Show in File Manager", while "Show in
// finder" comes back unchanged. With a row the result points to a literal; without one it is the
// caller's own view and lives no longer than the caller's text.
std::string_view linuxWording(std::string_view sourceText) {
    auto it = byKey().find(sourceText);
    return it == byKey().end() ? sourceText : it->second;
}

QString linuxWording(const QString& sourceText) {
    // Must live to the end of the function, because key points into this buffer, and so does shown
    // when no row matched.
    QByteArray utf8 = sourceText.toUtf8();
    std::string_view key(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    std::string_view shown = linuxWording(key);
    // Compares addresses, not text: the same address means the lookup handed the key back. The
    // QString passed in is then returned without decoding the bytes again.
    if (shown.data() == key.data())
        return sourceText;
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

QString shownText(const char* context, const char* sourceText) {
    QString english = QString::fromUtf8(sourceText);
    // Qt gives back the source text when no translator has an entry for it, so a comparison with
    // the English text tells the two cases apart. A translation that equals the English letter for
    // letter also goes on to the table.
    QString translated = QCoreApplication::translate(context, sourceText);
    // A translation is written for this platform already; only the English text needs the table.
    if (translated != english)
        return translated;
    return linuxWording(english);
}

} // namespace tarvenik
