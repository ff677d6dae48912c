/*
 * Turns the failure codes of moves to and from the Trash into translated sentences and builds the
 * text of an alert from them. trashReason picks the sentence for one failure, failureLine puts the
 * item's name in front of it, and failureMessage sets the collected lines below a headline.
 * Nothing is kept between calls, and each text is looked up anew, so it follows the translation
 * installed at that moment. Names and system texts pass through unicode::displayText before they
 * become a QString.
 */
#include "Tarvenik/Presentation/TrashReason.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QCoreApplication>

namespace tarvenik {

// The Trash layer's reason in the user's language. A switch, so every reason has its text in
// the catalogue; the system's own text stands in for "%@".
QString trashReason(TrashFailure failure, const std::string& detail) {
    // Looks the sentence up at run time, with the English text itself as the key.
    // QT_TRANSLATE_NOOP only marks the literal for Qt's extraction tool, so its context must stay
    // the same as the one given here, or the lookup finds nothing and the English text is shown.
    const auto text = [](const char* key) {
        return QCoreApplication::translate("tarvenik::TrashFailure", key);
    };
    QString reason;
    // There is no default, so a compiler that checks switches over enums can point out a new
    // failure without a sentence. At run time such a value would give an empty reason.
    switch (failure) {
    case TrashFailure::none:
        // No failure gives an empty string, not a sentence, and skips the replacement at the end.
        return {};
    case TrashFailure::invalidPath:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "Its path can’t be used for the Trash."));
        break;
    case TrashFailure::itemMissing:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "The item no longer exists."));
        break;
    case TrashFailure::kindChanged:
        reason = text(
            QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "A different kind of item now stands in its place."));
        break;
    case TrashFailure::parentChanged:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure",
                                        "A folder on its path has been replaced by a link or a file."));
        break;
    case TrashFailure::changedSinceScan:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It has changed since the scan."));
        break;
    case TrashFailure::permissionDenied:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "You don’t have permission to move it."));
        break;
    case TrashFailure::readOnly:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "Its disk is read-only."));
        break;
    case TrashFailure::busy:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It is in use by the system."));
        break;
    case TrashFailure::mountPoint:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "Another disk is mounted there."));
        break;
    case TrashFailure::subvolume:
        // The adjacent literals join into one string before the lookup, so the catalogue's key is
        // the whole sentence. Rewording any piece of it detaches the existing translations.
        reason = text(QT_TRANSLATE_NOOP(
            "tarvenik::TrashFailure", "It is a separate part of its disk (a subvolume), so it can’t go as a "
                                      "whole. You can add the items inside it."));
        break;
    case TrashFailure::mountInside:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure",
                                        "Another disk is mounted inside it, so it can’t go "
                                        "as a whole. You can add the items inside it."));
        break;
    case TrashFailure::inTrash:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It is already in the Trash."));
        break;
    case TrashFailure::noSpace:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "There isn’t enough space on its disk."));
        break;
    case TrashFailure::containsTrash:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It contains its own Trash."));
        break;
    case TrashFailure::programData:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "Tarvenik keeps its records here."));
        break;
    case TrashFailure::noTrash:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "Its disk has no Trash that can be used."));
        break;
    case TrashFailure::crossDevice:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It is on another disk than its Trash."));
        break;
    // Unlike the other reasons, this one also reports an effect: something did go into the Trash,
    // but not the item that was asked for.
    case TrashFailure::swapped:
        reason = text(QT_TRANSLATE_NOOP(
            "tarvenik::TrashFailure",
            "Another item took its place while it was moved; that item is now in the Trash."));
        break;
    case TrashFailure::notInTrash:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It is no longer in the Trash."));
        break;
    case TrashFailure::originalFolderMissing:
        reason =
            text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "The folder it came from no longer exists."));
        break;
    case TrashFailure::occupied:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure",
                                        "An item with that name already exists at the original place."));
        break;
    case TrashFailure::noReplaceUnsupported:
        reason = text(QT_TRANSLATE_NOOP(
            "tarvenik::TrashFailure", "Its disk can’t move it without the risk of replacing another item."));
        break;
    case TrashFailure::originalOnOtherDisk:
        reason = text(
            QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "The place it came from is now on another disk."));
        break;
    case TrashFailure::unexpected:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "The system reported an error: %@"));
        break;
    }
    // Only the unexpected reason carries the placeholder; for the others `detail` is ignored. The
    // replacement runs after translation, so a translated sentence must keep "%@" or the system's
    // text is lost. A "%@" inside `detail` is not replaced again.
    if (failure == TrashFailure::unexpected)
        reason.replace(QLatin1String("%@"), QString::fromStdString(unicode::displayText(detail)));
    return reason;
}

// The raw name may hold bytes that are not fit to show, so it is converted first; `reason` is
// added as it is, usually straight from trashReason.
QString failureLine(std::string_view rawName, const QString& reason) {
    return QStringLiteral("• ") + QString::fromStdString(unicode::displayText(rawName)) +
           QStringLiteral(": ") + reason;
}

// An empty line separates headline and list, and no line break follows the last entry: "H" with
// "a" and "b" becomes "H", an empty line, "a", "b". With no lines the text still ends in the two
// line breaks.
QString failureMessage(const QString& headline, const QStringList& lines) {
    return headline + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

} // namespace tarvenik
