#include "Tarvenik/Shell/NoticeText.h"

#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvenik {

namespace {

const QString bullet = QStringLiteral("• ");

// The document's height laid out `width` wide.
qreal heightAt(const QTextDocument& document, qreal width) {
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setTextWidth(width);
    return copy->size().height();
}

} // namespace

NoticeText::NoticeText(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    changeEvent(nullptr);
}

void NoticeText::setMessage(const QString& message) {
    message_ = message;
    relayout();
}

void NoticeText::relayout() {
    QTextDocument* document = this->document();
    document->setDefaultFont(font());
    // Room round the text for ink past the ascent and descent (an underscore, a tail) and for a
    // glyph reaching left of its origin.
    document->setDocumentMargin(TextStyles::inkOverhang(font()) + 1);
    document->clear();
    QTextCursor cursor(document);
    const qreal indent = QFontMetricsF(font()).horizontalAdvance(QStringLiteral("•\u00a0"));
    const QStringList paragraphs = message_.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        QString text = paragraphs[i];
        QTextBlockFormat format;
        if (text.startsWith(bullet)) {
            // The bullet's space does not break: a name too long for the rest of the line is
            // broken inside, never moved whole to the next line with the bullet left alone.
            text[1] = QChar::Nbsp;
            format.setLeftMargin(indent);
            format.setTextIndent(-indent);
        }
        if (i == 0)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        cursor.insertText(text);
    }
    idealWidth_ = -1;
    heightFor_ = {-1, 0};
    updateGeometry();
}

int NoticeText::idealWidth() const {
    if (idealWidth_ < 0) {
        const std::unique_ptr<QTextDocument> copy(document()->clone());
        copy->setTextWidth(-1);
        idealWidth_ = static_cast<int>(std::ceil(copy->idealWidth() + 2 * copy->documentMargin()));
    }
    return idealWidth_;
}

int NoticeText::preferredWidth() const {
    // As wide as a message box makes a long text, more with a larger font, never wider than
    // most of the screen.
    const int comfortable = std::max(500, 50 * fontMetrics().averageCharWidth());
    const int screen = ScreenFit::availableArea(*this).width() * 2 / 3;
    return std::max(1, std::min({idealWidth(), comfortable, screen}));
}

QStringList NoticeText::shownLines() const {
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << block.text().mid(line.textStart(), line.textLength()).replace(QChar::Nbsp, u' ');
        }
    }
    return lines;
}

QSize NoticeText::sizeHint() const {
    const int width = preferredWidth();
    return {width, heightForWidth(width)};
}

QSize NoticeText::minimumSizeHint() const {
    // A message box takes its width from the least its texts want: the width they read best at.
    return {preferredWidth(), TextStyles::lineHeight(font())};
}

bool NoticeText::hasHeightForWidth() const {
    return true;
}

int NoticeText::heightForWidth(int width) const {
    if (heightFor_.first != width) {
        const int frame = 2 * frameWidth();
        heightFor_ = {width,
                      static_cast<int>(std::ceil(heightAt(*document(), std::max(1, width - frame)))) + frame};
    }
    return heightFor_.second;
}

void NoticeText::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (!textfit::recording())
        return;
    // Each line as the document drew it, whose ink must stay inside what shows of the text.
    const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF origin = layout->position() - scrolled;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QString shown = block.text().mid(line.textStart(), line.textLength());
            while (!shown.isEmpty() && shown.back().isSpace())
                shown.chop(1);
            if (shown.isEmpty())
                continue;
            textfit::reportAt(viewport(), font(), shown, shown, line.width(),
                              origin + QPointF(line.x(), line.y() + line.ascent()),
                              QRectF(viewport()->rect()));
        }
    }
}

void NoticeText::changeEvent(QEvent* event) {
    if (event)
        QTextEdit::changeEvent(event);
    if (!event || event->type() == QEvent::PaletteChange) {
        // Drawn as a label is, on the window's background in its text colour.
        if (followingPalette_)
            return;
        followingPalette_ = true;
        QPalette colours = palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            colours.setColor(group, QPalette::Text, colours.color(group, QPalette::WindowText));
            colours.setColor(group, QPalette::Base, Qt::transparent);
        }
        setPalette(colours);
        followingPalette_ = false;
    } else if (event->type() == QEvent::FontChange) {
        relayout();
    }
}

} // namespace tarvenik
