#pragma once

// The desktop's file viewer and URL handlers: reveal an item, open an item, open a URL.
// Never through a shell command.

#include <QDBusConnection>
#include <QObject>
#include <QUrl>

#include <string>
#include <string_view>

namespace tarvenik {

// A file URL of a raw-byte path (bytes that are not UTF-8 stay percent-encoded); a folder's
// URL ends in "/".
QUrl localFileUrl(std::string_view path, bool isDirectory = false);

// Interface of the workspace. Whether the desktop could do it is not reported.
class Workspace {
public:
    virtual ~Workspace() = default;
    // Shows the item selected in its folder in the file viewer.
    virtual void reveal(const std::string& path) = 0;
    // Opens the item with its default application (a folder in the file viewer).
    virtual void open(const std::string& path, bool isDirectory) = 0;
    virtual void openUrl(const QUrl& url) = 0;
};

// org.freedesktop.FileManager1.ShowItems on the session bus; when that fails, the parent
// folder opens instead. Items and URLs open through QDesktopServices.
class DesktopWorkspace final : public QObject, public Workspace {
    Q_OBJECT
public:
    explicit DesktopWorkspace(QObject* parent = nullptr);
    explicit DesktopWorkspace(const QDBusConnection& connection, QObject* parent = nullptr);

    void reveal(const std::string& path) override;
    void open(const std::string& path, bool isDirectory) override;
    void openUrl(const QUrl& url) override;

private:
    void openParentOf(const std::string& path);
    QDBusConnection connection_;
};

} // namespace tarvenik
