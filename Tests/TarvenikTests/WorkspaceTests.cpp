// Revealing and opening items: the file viewer over D-Bus (played by the test on a bus of its
// own), the parent folder when no file viewer answers, and file URLs that keep raw bytes.

#include "PrivateBus.h"
#include "Tarvenik/Platform/Workspace.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

#include <vector>

namespace tarvenik {
namespace {

using testing::PrivateBus;
using testing::waitUntil;

// Qt exports the slots under the interface name given in Q_CLASSINFO. Without it the name would be
// made from the class name, and a call to org.freedesktop.FileManager1 would find no method.
class FileManagerServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    std::vector<QStringList> shown;
public slots:
    // The second string is not used but belongs to the signature; a call with a list and a string
    // matches only a slot that takes both.
    void ShowItems(const QStringList& uris, const QString&) { shown.push_back(uris); }
};

// Catches what QDesktopServices would hand to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // URL handlers are global to the process and call the slot by its name, "open". While a
    // catcher lives, no file or web URL reaches the real desktop.
    UrlCatcher() {
        for (const char* scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Removes the handlers again, so that later tests do not call into a destroyed object.
    ~UrlCatcher() override {
        for (const char* scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST(Workspace, FileUrlsKeepRawBytes) {
    EXPECT_EQ(localFileUrl("/tmp/a b/c").toString(QUrl::FullyEncoded), "file:///tmp/a%20b/c");
    // The byte FF is not valid UTF-8 and would be lost on the way through a QString, so it has to
    // be percent-encoded from the raw path.
    EXPECT_EQ(localFileUrl("/tmp/bad\xff").toString(QUrl::FullyEncoded), "file:///tmp/bad%FF");
    EXPECT_EQ(localFileUrl("/tmp/100%#?").toString(QUrl::FullyEncoded), "file:///tmp/100%25%23%3F");
    EXPECT_EQ(localFileUrl("/tmp/folder", true).toString(QUrl::FullyEncoded), "file:///tmp/folder/");
    // The root already ends in a slash, so marking it as a folder must not add a second one.
    EXPECT_EQ(localFileUrl("/", true).toString(QUrl::FullyEncoded), "file:///");
    EXPECT_EQ(localFileUrl("/tmp/é").toLocalFile(), QString::fromUtf8("/tmp/é"));
}

TEST(Workspace, RevealAsksTheFileViewerToSelectTheItem) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection server = bus.connect(QStringLiteral("file-manager"));
    FileManagerServer fileManager;
    // The object is registered before the service name, so whoever sees the name on the bus also
    // finds the object behind it.
    ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    UrlCatcher catcher;
    DesktopWorkspace workspace(bus.connect(QStringLiteral("workspace")));
    workspace.reveal("/data/my folder/new\nline");
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.empty(); }));
    EXPECT_EQ(fileManager.shown[0], QStringList{"file:///data/my%20folder/new%0Aline"});
    // The condition is never true, so this just runs the event loop until the limit is over and
    // gives a wrongly sent fallback time to arrive.
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(catcher.opened.empty()) << "the viewer answered: no second window";
}

// Nobody owns the file viewer's name on this bus, so the call fails and the parent folder is
// opened. That answer comes later, hence the wait.
TEST(Workspace, WithoutAFileViewerTheParentFolderOpens) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    UrlCatcher catcher;
    DesktopWorkspace workspace(bus.connect(QStringLiteral("workspace")));
    workspace.reveal("/data/my folder/file.txt");
    ASSERT_TRUE(waitUntil([&] { return !catcher.opened.empty(); }));
    EXPECT_EQ(catcher.opened[0].toString(QUrl::FullyEncoded), "file:///data/my%20folder/");

    DesktopWorkspace noBus(QDBusConnection(QStringLiteral("never-connected")));
    // Without a connection there is no reply to wait for, so the result is checked straight away.
    // The parent of /top is the root.
    noBus.reveal("/top");
    ASSERT_EQ(catcher.opened.size(), 2u) << "with no bus at all the parent opens at once";
    EXPECT_EQ(catcher.opened[1].toString(QUrl::FullyEncoded), "file:///");
}

TEST(Workspace, OpenHandsFileAndWebUrlsToTheDesktop) {
    UrlCatcher catcher;
    DesktopWorkspace workspace(QDBusConnection(QStringLiteral("never-connected")));
    // The flag says whether the path is a folder, which shows as the slash at the end of the URL.
    workspace.open("/data/a b.txt", false);
    workspace.open("/data/folder", true);
    workspace.openUrl(QUrl(QStringLiteral("https://example.org/x")));
    ASSERT_EQ(catcher.opened.size(), 3u);
    EXPECT_EQ(catcher.opened[0].toString(QUrl::FullyEncoded), "file:///data/a%20b.txt");
    EXPECT_EQ(catcher.opened[1].toString(QUrl::FullyEncoded), "file:///data/folder/");
    EXPECT_EQ(catcher.opened[2].toString(), "https://example.org/x");
}

} // namespace
} // namespace tarvenik

#include "WorkspaceTests.moc"
