/*
 * Maps a file kind to its translated title. The texts stand as literals inside the translate()
 * calls so that Qt's translation tools can collect them; a title built at run time would not be
 * found.
 */
#include "Tarvenik/Presentation/FileKindTitle.h"

#include <QCoreApplication>

namespace tarvenik {

QString fileKindTitle(FileKind kind) {
    switch (kind.value()) {
    case FileKind::video:
        return QCoreApplication::translate("FileKind", "Video");
    case FileKind::images:
        return QCoreApplication::translate("FileKind", "Photos & Images");
    case FileKind::audio:
        return QCoreApplication::translate("FileKind", "Music & Audio");
    case FileKind::documents:
        return QCoreApplication::translate("FileKind", "Documents");
    case FileKind::archives:
        return QCoreApplication::translate("FileKind", "Archives & Disk Images");
    case FileKind::apps:
        return QCoreApplication::translate("FileKind", "Apps");
    case FileKind::developer:
        return QCoreApplication::translate("FileKind", "Developer");
    }
    // A value that matches no case gets a null string.
    return {};
}

} // namespace tarvenik
