#pragma once

// The preview of the model's Quick Look item: a tool window beside the main window that never
// takes the focus, so the results screen's keys keep working while it shows. An image is
// decoded with an allocation limit, a text file shows its start as plain text, anything else
// (folders, other files, what cannot be read) a large icon with name, kind and size. Only
// regular files are opened, off the main thread and without blocking (a FIFO is never opened).
// It shows while the model's URL is set; closing it clears the URL.

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace tarvenik {

class AppModel;
class ElidedLabel;

// What a preview shows of one path.
struct PreviewContent {
    enum class Kind { image, text, info };
    Kind kind = Kind::info;
    QImage image;
    QString text;
    bool truncated = false; // the text is only the file's start
};

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t textLimit = 256 * 1024;
    static constexpr std::int64_t imageFileLimit = 200 * 1000 * 1000;
    static constexpr int imageAllocationLimitMB = 256;

    // A top-level tool window that belongs to `owner`'s window.
    PreviewWindow(AppModel& model, QWidget* owner);

    // Reads what to show of `path` (raw bytes). Blocks only on a regular file's own read, so
    // it runs off the main thread; anything but a regular file is never opened.
    static PreviewContent load(const std::string& path, QSize imageBounds);
    // The raw path of a file URL (bytes that are not UTF-8 stay as they are).
    static std::string pathOf(const QUrl& url);

    // The path shown, and whether its content has arrived.
    const std::string& path() const { return path_; }
    bool isLoaded() const { return loaded_; }
    const PreviewContent& content() const { return content_; }
    QString nameText() const;
    QString kindText() const;
    QString sizeText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void follow();
    void showPath(const std::string& path);
    void showInfo();
    void apply(PreviewContent content, std::uint64_t generation);

    AppModel& model_;
    std::string path_;
    bool loaded_ = false;
    std::uint64_t generation_ = 0;
    PreviewContent content_;
    QStackedWidget* pages_ = nullptr;
    QLabel* image_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* icon_ = nullptr;
    ElidedLabel* name_ = nullptr;
    QLabel* kind_ = nullptr;
    QLabel* size_ = nullptr;
};

} // namespace tarvenik
