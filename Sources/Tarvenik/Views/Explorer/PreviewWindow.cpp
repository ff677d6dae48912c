/*
 * Shows a preview of the item whose URL the model holds, and hides when there is none. A change of
 * URL first fills the info page on the main thread, then a pool thread reads the file and queues
 * its result back, which switches to the image or text page if it found one. A generation counter
 * ties the two halves together: each new item, and each closing, raises it, and a result with an
 * older number is dropped. Paths travel as raw bytes throughout and become display text only for
 * the labels.
 */
#include "Tarvenik/Views/Explorer/PreviewWindow.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Kit/Symbols/IconCache.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTextDocument>
#include <QThreadPool>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvenik {
namespace {

constexpr int iconSide = 128;
const QSize imageBounds(1600, 1600);

// An image fitted into the widget, aspect kept, never enlarged.
class ImageView : public QWidget {
public:
    using QWidget::QWidget;
    void setImage(QImage image) {
        image_ = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF logical = QSizeF(image_.size()) / image_.devicePixelRatio();
        QSizeF fitted = logical;
        // Only scaled down: an image of 800 by 600 in a view of 400 by 400 is drawn at 400 by 300,
        // 50 from the top, while a smaller one keeps its size and is centred.
        if (fitted.width() > width() || fitted.height() > height())
            fitted.scale(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                            fitted.height());
        painter.drawImage(target, image_);
    }

private:
    QImage image_;
};

// Reads up to `limit` bytes from the start of an open file.
QByteArray readStart(int fd, std::int64_t limit) {
    QByteArray data;
    data.resize(static_cast<qsizetype>(limit));
    qsizetype filled = 0;
    while (filled < data.size()) {
        // Reading at explicit offsets leaves the descriptor's own position at 0, so the image
        // reader that later shares it starts at the first byte.
        const ssize_t got =
            ::pread(fd, data.data() + filled, static_cast<std::size_t>(data.size() - filled), filled);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file and a read error both stop here, and what was read so far is kept.
        if (got <= 0)
            break;
        filled += got;
    }
    data.resize(filled);
    return data;
}

// Text is valid UTF-8 without NUL bytes; a character cut at the end of a read start is fine.
std::optional<QString> asText(const QByteArray& data) {
    // An empty file counts as no text, so its preview stays on the info page.
    if (data.isEmpty() || data.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        // Only a cut final character may fail: try without the last incomplete sequence.
        qsizetype end = data.size();
        int back = 0;
        // Steps back over at most three continuation bytes; the cut below then drops the byte
        // before them, the character's lead. For "ab" followed by E2 82, the start of a three-byte
        // character, end goes from 4 to 3 and the first 2 bytes are decoded again.
        while (end > 0 && back < 3 && (static_cast<unsigned char>(data[end - 1]) & 0xC0) == 0x80) {
            --end;
            ++back;
        }
        if (end == 0)
            return std::nullopt;
        QStringDecoder again(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = again.decode(data.left(end - 1));
        if (again.hasError())
            return std::nullopt;
    }
    return text;
}

} // namespace

PreviewWindow::PreviewWindow(AppModel& model, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowDoesNotAcceptFocus), model_(model) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    // The order of adding fixes the page numbers used below: 0 image, 1 text, 2 info. The cast in
    // apply relies on page 0 being this view.
    auto* imageView = new ImageView(pages_);
    pages_->addWidget(imageView);

    text_ = new QPlainTextEdit(pages_);
    text_->setReadOnly(true);
    text_->setFocusPolicy(Qt::NoFocus);
    text_->setFont(TextStyles::monospaced(TextStyle::body));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->document()->setDocumentMargin(12);
    text_->setFrameShape(QFrame::NoFrame);
    pages_->addWidget(text_);

    auto* info = new QWidget(pages_);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->setSpacing(6);
    infoLayout->addStretch(1);
    icon_ = new QLabel(info);
    icon_->setAlignment(Qt::AlignCenter);
    infoLayout->addWidget(icon_);
    // A long name is cut in its middle, whole in the tooltip and the title: a name without
    // spaces would otherwise widen the window past the screen.
    name_ = new ElidedLabel(info);
    name_->setTextStyle(TextStyle::title3, QFont::DemiBold);
    name_->setElideMode(Qt::ElideMiddle);
    name_->setAlignment(Qt::AlignCenter);
    infoLayout->addWidget(name_);
    kind_ = new QLabel(info);
    kind_->setTextFormat(Qt::PlainText);
    kind_->setAlignment(Qt::AlignCenter);
    infoLayout->addWidget(kind_);
    size_ = new QLabel(info);
    size_->setTextFormat(Qt::PlainText);
    size_->setAlignment(Qt::AlignCenter);
    infoLayout->addWidget(size_);
    infoLayout->addStretch(1);
    pages_->addWidget(info);

    ScreenFit::fit(*this, QSize(560, 460));
    connect(&model_, &AppModel::quickLookURLChanged, this, &PreviewWindow::follow);
    // The signal only tells of later changes, so an item that is already set is picked up here.
    follow();
}

std::string PreviewWindow::pathOf(const QUrl& url) {
    // Fully encoded, the path is plain ASCII, and decoding the percent signs straight to bytes
    // keeps those that are not UTF-8: %FF becomes the single byte FF.
    std::string path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    // The size test leaves the root "/" whole.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back(); // a folder's URL ends in "/"
    return path;
}

PreviewContent PreviewWindow::load(const std::string& path, QSize bounds) {
    PreviewContent content;
    // Only a regular file is ever opened: a FIFO, a device or a socket could block or react.
    struct stat status;
    // Checked before opening, since opening a special file can itself have an effect. Links are
    // followed, so a link to a regular file is previewed.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return content;
    // Should a FIFO take the path's place after the check, O_NONBLOCK keeps the open from waiting
    // for a writer; O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return content;
    struct stat opened;
    // Tests the file that was really opened, which the check by path cannot vouch for.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) { // replaced meanwhile
        ::close(fd);
        return content;
    }
    const QByteArray start = readStart(fd, textLimit);
    QBuffer startBuffer;
    startBuffer.setData(start);
    startBuffer.open(QIODevice::ReadOnly);
    // The format is recognised from the bytes already read. An image file over the limit, or one
    // that fails to decode, falls through to the text test below.
    if (!QImageReader::imageFormat(&startBuffer).isEmpty() && opened.st_size <= imageFileLimit) {
        QFile file;
        // The descriptor stays this method's to close, on the image path as well as after the
        // block.
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            // Set once: the limit is one value for the whole process.
            static const bool limited = [] {
                // Calls can run on several pool threads at once; the initialisation of a static
                // local runs once and makes the others wait.
                QImageReader::setAllocationLimit(imageAllocationLimitMB);
                return true;
            }();
            (void)limited;
            QImageReader reader(&file);
            reader.setAutoTransform(true);
            const QSize full = reader.size();
            // Asks the reader for the reduced size instead of scaling afterwards: 4000 by 3000
            // within 1600 by 1600 is read as 1600 by 1200.
            if (full.isValid() && (full.width() > bounds.width() || full.height() > bounds.height()))
                reader.setScaledSize(full.scaled(bounds, Qt::KeepAspectRatio));
            QImage image = reader.read();
            if (!image.isNull()) {
                ::close(fd);
                content.kind = PreviewContent::Kind::image;
                content.image = std::move(image);
                return content;
            }
        }
    }
    ::close(fd);
    if (std::optional<QString> text = asText(start)) {
        content.kind = PreviewContent::Kind::text;
        content.text = std::move(*text);
        // Compared with the bytes actually read: a file of 300,000 bytes gives a start of 262,144
        // and is marked as truncated.
        content.truncated = opened.st_size > static_cast<off_t>(start.size());
    }
    return content;
}

QString PreviewWindow::nameText() const {
    return name_->text();
}
QString PreviewWindow::kindText() const {
    return kind_->text();
}
QString PreviewWindow::sizeText() const {
    return size_->text();
}

void PreviewWindow::follow() {
    const std::optional<QUrl>& url = model_.quickLookURL();
    if (!url) {
        // Makes the result of a load still running out of date, so it cannot fill a window that
        // has been hidden.
        ++generation_;
        path_.clear();
        hide();
        return;
    }
    showPath(pathOf(*url));
}

void PreviewWindow::showPath(const std::string& path) {
    // Set before showInfo, which reads it to find the node and the name.
    path_ = path;
    loaded_ = false;
    content_ = {};
    // The worker carries this copy; apply compares it with the member, which may have moved on by
    // then.
    const std::uint64_t generation = ++generation_;
    // The info page stands in until the content arrives, so the window never shows the previous
    // item's image or text under the new name.
    showInfo();
    QWidget::show();

    // The window may be destroyed while the file is read. The worker only passes this pointer
    // along; it is tested and used on the main thread.
    QPointer<PreviewWindow> self(this);
    QThreadPool::globalInstance()->start([self, path, generation] {
        PreviewContent loaded = load(path, imageBounds);
        // Posted to the application object, which lives on the main thread and does not depend on
        // this window.
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, loaded = std::move(loaded)]() mutable {
                if (self)
                    self->apply(std::move(loaded), generation);
            },
            Qt::QueuedConnection);
    });
}

void PreviewWindow::showInfo() {
    // Name, kind and size come from the open scan where it holds the item.
    FileNode* root = model_.root();
    const FileNode* node = root ? root->descendant(path_) : nullptr;
    // Outside the scan the name is what follows the last slash. For "/" that is empty, and the
    // line below shows the path itself.
    const std::string rawName = node ? std::string(node->name()) : path_.substr(path_.rfind('/') + 1);
    const QString name = QString::fromStdString(unicode::displayText(rawName.empty() ? path_ : rawName));
    setWindowTitle(name);
    name_->setText(name);
    text_->setAccessibleName(name); // a screen reader names the text by its file

    QMimeDatabase mimes;
    const bool folder = node && node->isDirectory();
    // Matched by the name's extension alone, so the main thread does not read the file.
    const QMimeType type = folder ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                  : mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QString kind = folder ? tr("Folder") : type.comment();
    if (kind.isEmpty())
        kind = tr("Document");
    kind_->setText(kind);
    // The size is known only from the scan; for an item outside it the label is left blank.
    size_->setText(node ? ByteCount::format(node->size()) : QString());
    QIcon icon = node ? IconCache::icon(node) : QIcon::fromTheme(type.iconName());
    QPixmap picture = icon.pixmap(iconSide, iconSide);
    if (!picture.isNull() && picture.width() < iconSide) // a theme without large sizes
        picture = picture.scaled(iconSide, iconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    icon_->setPixmap(picture);

    // Set again for each item, so the labels pick up the palette in use at that time.
    QPalette secondary = kind_->palette();
    secondary.setColor(QPalette::WindowText, Theme::secondaryLabel(palette()));
    kind_->setPalette(secondary);
    size_->setPalette(secondary);
    pages_->setCurrentIndex(2);
}

void PreviewWindow::apply(PreviewContent content, std::uint64_t generation) {
    // The user may have moved on to another item or closed the window while this one was loading.
    if (generation != generation_)
        return; // an older item's answer
    content_ = std::move(content);
    loaded_ = true;
    switch (content_.kind) {
    case PreviewContent::Kind::image:
        static_cast<ImageView*>(pages_->widget(0))->setImage(content_.image);
        pages_->setCurrentIndex(0);
        break;
    case PreviewContent::Kind::text:
        text_->setPlainText(content_.text);
        pages_->setCurrentIndex(1);
        break;
    case PreviewContent::Kind::info:
        // Nothing to fill in: showInfo has already set the labels and the icon.
        pages_->setCurrentIndex(2);
        break;
    }
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    // Closed by the user: the model's item goes, which keeps the window hidden.
    event->accept();
    // As in follow, a load still running must not bring its content into the closed window.
    ++generation_;
    path_.clear();
    model_.setQuickLookURL(std::nullopt);
}

} // namespace tarvenik
