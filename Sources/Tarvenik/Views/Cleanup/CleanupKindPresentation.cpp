/*
 * Maps each cleanup kind to its title, symbol and explanation through one constant table indexed
 * by the kind's numeric value. The table holds untranslated English source strings, and the title
 * and explanation functions look up their translation on every call, so they follow whichever
 * catalogue is installed at that moment. A new kind needs a row at the matching position and a
 * larger array size.
 */
#include "Tarvenik/Views/Cleanup/CleanupKindPresentation.h"

#include <QCoreApplication>

#include <array>

namespace tarvenik {

namespace {

// Plain pointers to string literals, which live as long as the program, so nothing here is owned
// or freed.
struct KindRow {
    const char* title;
    const char* symbol;
    const char* explanation;
};

// In the order of the kinds.
constexpr std::array<KindRow, 11> kindRows{{
    {QT_TRANSLATE_NOOP("CleanupKind", "Xcode build data"), "hammer",
     QT_TRANSLATE_NOOP("CleanupKind", "Intermediate build files. Xcode rebuilds them on the next build.")},
    {QT_TRANSLATE_NOOP("CleanupKind", "Xcode device support"), "cable.connector",
     QT_TRANSLATE_NOOP("CleanupKind",
                       "Debug symbols for devices you have connected. Xcode downloads them again "
                       "when you reconnect a device.")},
    {QT_TRANSLATE_NOOP("CleanupKind", "Simulator caches"), "iphone",
     QT_TRANSLATE_NOOP("CleanupKind", "Cached data for the iOS simulators. Recreated automatically.")},
    {QT_TRANSLATE_NOOP("CleanupKind", "App caches"), "archivebox",
     QT_TRANSLATE_NOOP("CleanupKind",
                       "Data apps keep to load faster. Apps recreate it as needed; quit an app "
                       "before removing its cache.")},
    {QT_TRANSLATE_NOOP("CleanupKind", "Logs"), "doc.text",
     QT_TRANSLATE_NOOP("CleanupKind", "Diagnostic logs and crash reports.")},
    {QT_TRANSLATE_NOOP("CleanupKind", "Package manager caches"), "shippingbox",
     QT_TRANSLATE_NOOP(
         "CleanupKind",
         "Packages kept by npm, Gradle, Cargo and similar tools. Downloaded again when needed.")},
    {QT_TRANSLATE_NOOP("CleanupKind", "node_modules"), "curlybraces",
     QT_TRANSLATE_NOOP("CleanupKind",
                       "JavaScript dependencies. Restore them with npm install (or yarn, pnpm).")},
    {QT_TRANSLATE_NOOP("CleanupKind", "Python virtual environments"), "terminal",
     QT_TRANSLATE_NOOP("CleanupKind", "Recreate them with python -m venv and pip install.")},
    {QT_TRANSLATE_NOOP("CleanupKind", "Build output"), "gearshape.2",
     QT_TRANSLATE_NOOP("CleanupKind",
                       "Compiled output of projects (target, .build, .next and similar). Recreated "
                       "on the next build.")},
    {QT_TRANSLATE_NOOP("CleanupKind", "Installers in Downloads"), "arrow.down.circle",
     QT_TRANSLATE_NOOP("CleanupKind",
                       "Disk images and installer packages. You can download them again if you need them.")},
    {QT_TRANSLATE_NOOP("CleanupKind", "Unreal Engine caches"), "gamecontroller",
     QT_TRANSLATE_NOOP(
         "CleanupKind",
         "Unreal Engine’s shared cache (DerivedDataCache, Zen) and the Intermediate and "
         "DerivedDataCache folders of your projects. Quit every Unreal editor first; they are rebuilt "
         "as needed, so the next project load is slow.")},
}};

// The value 4 yields the fifth row, "Logs". Because at() checks the range, a kind without a row
// throws std::out_of_range instead of reading past the table.
const KindRow& rowOf(CleanupKind kind) {
    return kindRows.at(static_cast<std::size_t>(kind));
}

} // namespace

// The context has to equal the one in the table's QT_TRANSLATE_NOOP marks, or no translation is
// found and the English text comes back.
QString cleanupKindTitle(CleanupKind kind) {
    return QCoreApplication::translate("CleanupKind", rowOf(kind).title);
}

// Uses the same context as the titles.
QString cleanupKindExplanation(CleanupKind kind) {
    return QCoreApplication::translate("CleanupKind", rowOf(kind).explanation);
}

// Returned as it stands, since a symbol name is a lookup key and not text to translate. The caller
// must not free it.
const char* cleanupKindSymbol(CleanupKind kind) {
    return rowOf(kind).symbol;
}

} // namespace tarvenik
