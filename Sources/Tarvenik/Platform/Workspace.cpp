/*
 * Hands paths and URLs to the desktop without waiting for the outcome. A reveal asks the file
 * manager over D-Bus and falls back to the parent folder, at once when the bus is not connected or
 * later when the reply is an error. Paths go through localFileUrl() first, so raw bytes leave here
 * percent-encoded.
 */
#include "Tarvenik/Platform/Workspace.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QStringList>

namespace tarvenik {

QUrl localFileUrl(std::string_view path, bool isDirectory) {
    std::string withSlash(path);
    if (isDirectory && (withSlash.empty() || withSlash.back() != '/'))
        withSlash.push_back('/');
    // A space becomes %20 and a literal % becomes %25, while "/" stays as the separator.
    QByteArray encoded = QByteArray::fromStdString(withSlash).toPercentEncoding("/");
    return QUrl(QStringLiteral("file://") + QString::fromLatin1(encoded), QUrl::StrictMode);
}

DesktopWorkspace::DesktopWorkspace(QObject* parent)
    : DesktopWorkspace(QDBusConnection::sessionBus(), parent) {}

DesktopWorkspace::DesktopWorkspace(const QDBusConnection& connection, QObject* parent)
    : QObject(parent), connection_(connection) {}

void DesktopWorkspace::reveal(const std::string& path) {
    if (!connection_.isConnected()) {
        openParentOf(path);
        return;
    }
    QDBusMessage show = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    show << QStringList{localFileUrl(path).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(show), this);
    // The path is captured by copy because the reply comes after reveal() has returned.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (call->isError())
            openParentOf(path);
    });
}

void DesktopWorkspace::openParentOf(const std::string& path) {
    auto slash = path.rfind('/');
    // "/a/b" gives "/a"; "/a" and a name without a slash give "/".
    std::string parent = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    QDesktopServices::openUrl(localFileUrl(parent, true));
}

void DesktopWorkspace::open(const std::string& path, bool isDirectory) {
    QDesktopServices::openUrl(localFileUrl(path, isDirectory));
}

void DesktopWorkspace::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

} // namespace tarvenik
