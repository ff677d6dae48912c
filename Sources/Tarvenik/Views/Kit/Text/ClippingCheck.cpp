// The check itself: the labels and buttons under a widget and the texts its painters reported,
// each against what its widget shows of it (ancestors, scroll areas) and its own box.

#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"

#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/WrappingCheckBox.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <optional>

namespace tarvenik::textfit {

namespace {

// Text may end this far past its box: glyphs rarely ink their last fraction of a pixel.
constexpr qreal overflowSlack = 1.0;
// Text cut although less than a pixel more would show it whole was given a width rounded down
// from its exact one (whole-pixel metrics): that counts as fitting.
constexpr qreal fitSlack = 1.0;

// A text cut to fewer of its characters than tell it apart (a shorter one may lose none).
bool tooFew(const QString& shown, const QString& full) {
    return shown != full && keptCharacters(shown, full) < std::min(leastCharacters, characterCount(full));
}

bool isUnder(const QWidget* widget, const QWidget& root) {
    return widget == &root || (widget && root.isAncestorOf(widget));
}

QString className(const QWidget* widget) {
    QString name = QString::fromLatin1(widget->metaObject()->className());
    name.remove(QStringLiteral("tarvenik::"));
    if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
        name += QLatin1Char('#') + widget->objectName();
    return name;
}

QString where(const QWidget* widget, const QWidget& root) {
    QStringList chain;
    for (const QWidget* w = widget; w && chain.size() < 4; w = w->parentWidget()) {
        chain.prepend(className(w));
        if (w == &root)
            break;
    }
    return chain.join(QStringLiteral(" > "));
}

QRect place(const QWidget* widget, const QWidget& root) {
    if (!widget || !isUnder(widget, root))
        return {};
    return QRect(widget->mapTo(&root, QPoint(0, 0)), widget->size());
}

bool shown(const QWidget* widget, const QWidget& root) {
    if (widget->width() <= 0 || widget->height() <= 0)
        return false;
    return root.isVisible() ? widget->isVisible() : widget->isVisibleTo(&root);
}

// An area scrolls sideways when it shows a bar for it, or when it is a strip that scrolls only
// sideways (by the wheel, without a bar). One that scrolls down and has its sideways bar off
// cuts what is wider than it.
bool scrollsAcross(const QAbstractScrollArea& area) {
    if (area.horizontalScrollBar()->isVisible())
        return true;
    return area.horizontalScrollBar()->maximum() > 0 &&
           area.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
           area.verticalScrollBar()->maximum() == 0;
}

// The part of `widget`'s rectangle that its ancestors up to `root` leave visible, in its own
// coordinates. An area that scrolls sideways does not cut (the rest can be scrolled to).
// `strip`, when given, receives the width of the narrowest strip without a bar that the widget
// scrolls in (0 when none): a text wider than that can never be seen whole.
QRectF visiblePart(const QWidget* widget, const QWidget& root, qreal* strip = nullptr,
                   bool throughScrolling = false) {
    QRectF visible(widget->rect());
    QPointF offset(0, 0);
    bool scrollsSideways = false;
    bool scrollsDown = false;
    if (strip)
        *strip = 0;
    for (const QWidget* w = widget; w != &root && !w->isWindow() && w->parentWidget();
         w = w->parentWidget()) {
        offset += w->pos();
        const QWidget* parent = w->parentWidget();
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            area && area->viewport() == parent && scrollsAcross(*area)) {
            scrollsSideways = true;
            if (strip && !area->horizontalScrollBar()->isVisible() && parent->width() > 0)
                *strip = *strip > 0 ? std::min<qreal>(*strip, parent->width()) : parent->width();
        }
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            throughScrolling && area && area->viewport() == parent &&
            area->verticalScrollBar()->maximum() > 0)
            scrollsDown = true;
        QRectF bounds = QRectF(parent->rect()).translated(-offset);
        if (scrollsSideways) {
            bounds.setLeft(visible.left());
            bounds.setRight(visible.right());
        }
        if (scrollsDown) {
            bounds.setTop(visible.top());
            bounds.setBottom(visible.bottom());
        }
        visible = visible.intersected(bounds);
    }
    return visible;
}

// Where a line of `width` lies in `box` under `alignment`.
std::pair<qreal, qreal> extent(const QRectF& box, qreal width, Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight)
        return {box.right() - width, box.right()};
    if (alignment & Qt::AlignHCenter)
        return {box.center().x() - width / 2, box.center().x() + width / 2};
    return {box.left(), box.left() + width};
}

struct Measured {
    qreal width = 0;  // the widest line
    qreal height = 0; // all lines
};

Measured measureLabel(const QLabel& label, const QRectF& box) {
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (rich || label.textFormat() == Qt::MarkdownText) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        if (label.textFormat() == Qt::MarkdownText)
            document.setMarkdown(label.text());
        else
            document.setHtml(label.text());
        if (label.wordWrap())
            document.setTextWidth(box.width());
        return {document.idealWidth(), document.size().height()};
    }
    QString text = label.text();
    if (label.buddy()) // the access key's marker is not drawn
        text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    const QFontMetricsF metrics(label.font());
    if (label.wordWrap()) {
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, box.width(), 1e6),
                                                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        return {needed.width(), needed.height()};
    }
    Measured measured;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        measured.width = std::max(measured.width, metrics.horizontalAdvance(line));
    measured.height = metrics.lineSpacing() * (lines.size() - 1) + metrics.height();
    return measured;
}

// The box QLabel draws its text in: inside the frame, the margin and the indent.
QRectF labelBox(const QLabel& label) {
    QRectF box(label.contentsRect());
    const qreal margin = label.margin();
    box.adjust(margin, margin, -margin, -margin);
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0)
        indent = QFontMetrics(label.font()).horizontalAdvance(QLatin1Char('x')) / 2 - label.margin();
    if (indent > 0) {
        const Qt::Alignment alignment = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
        if (alignment & Qt::AlignLeft)
            box.setLeft(box.left() + indent);
        else if (alignment & Qt::AlignRight)
            box.setRight(box.right() - indent);
    }
    return box;
}

// A text that reaches outside the visible part of its widget (or of its box) is cut.
void checkExtent(std::vector<Finding>& out, const QWidget& widget, const QWidget& root, const QRectF& box,
                 qreal width, Qt::Alignment alignment, const QString& shownText, const QString& full) {
    qreal strip = 0;
    const QRectF visible = visiblePart(&widget, root, &strip).intersected(QRectF(widget.rect()));
    if (visible.isEmpty())
        return;
    const auto [left, right] =
        extent(box, width, QStyle::visualAlignment(widget.layoutDirection(), alignment));
    const qreal shownLeft = std::max(box.left(), visible.left());
    const qreal shownRight = std::min(box.right(), visible.right());
    if (left < shownLeft - overflowSlack || right > shownRight + overflowSlack)
        out.push_back(Finding{Finding::Kind::overflows, where(&widget, root), place(&widget, root), shownText,
                              full, width, std::max<qreal>(0, shownRight - shownLeft)});
    // A strip scrolled by the wheel alone shows a text wider than itself cut at its edge, whichever
    // way it is scrolled: the text's end or start is never in sight together with the rest.
    else if (strip > 0 && width > strip + overflowSlack)
        out.push_back(Finding{Finding::Kind::overflows, where(&widget, root), place(&widget, root), shownText,
                              full, width, strip});
}

// Glyphs that reach outside `clip` (what the text is drawn in, as far as it shows) are cut: the
// rendered ink, above and below as well as across.
void checkInk(std::vector<Finding>& out, const QWidget& widget, const QWidget& root, const QRectF& ink,
              const QRectF& clip, const QString& shownText, const QString& full) {
    if (ink.isEmpty() || clip.isEmpty())
        return;
    // Up and down, half a device pixel: a pixel shows when its centre is inside the clip. Across,
    // a glyph may reach a pixel into its neighbour's room (the hook of a J left of its origin);
    // text running further past its box is cut.
    const qreal slack = 0.5 / widget.devicePixelRatioF();
    const qreal across = overflowSlack;
    if (ink.top() < clip.top() - slack || ink.bottom() > clip.bottom() + slack ||
        ink.left() < clip.left() - across || ink.right() > clip.right() + across) {
        Finding finding{Finding::Kind::inkCut, where(&widget, root), place(&widget, root), shownText, full,
                        ink.width(),           clip.width()};
        finding.ink = ink;
        finding.clip = clip;
        out.push_back(std::move(finding));
    }
}

// The part of `widget` that shows, in its own coordinates.
// The part of `widget` where ink shows, in its own coordinates: what its ancestors leave visible,
// except that an area that scrolls down does not cut (a row or card scrolled half out of view is
// whole once scrolled to). `box`, when given, is what the text is drawn in: a list's viewport
// does not cut a row it shows half.
QRectF shownPart(const QWidget& widget, const QWidget& root, const QRectF& box = {}) {
    QRectF shown = visiblePart(&widget, root, nullptr, true).intersected(QRectF(widget.rect()));
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
        !box.isEmpty() && !shown.isEmpty() && area && area->viewport() == &widget &&
        area->verticalScrollBar()->maximum() > 0) {
        shown.setTop(std::min(shown.top(), box.top()));
        shown.setBottom(std::max(shown.bottom(), box.bottom()));
    }
    return shown;
}

void checkLabel(std::vector<Finding>& out, const QLabel& label, const QWidget& root) {
    if (label.text().isEmpty() || !label.pixmap().isNull())
        return;
    const QRectF box = labelBox(label);
    const Measured measured = measureLabel(label, box);
    const std::size_t before = out.size();
    checkExtent(out, label, root, box, measured.width, label.alignment(), label.text(), label.text());
    // Lines that wrap past the label's height are cut off below.
    if (label.wordWrap() && measured.height > box.height() + overflowSlack &&
        !visiblePart(&label, root).isEmpty())
        out.push_back(Finding{Finding::Kind::overflows, where(&label, root), place(&label, root),
                              label.text(), label.text(), measured.height, box.height()});
    const bool rich = label.textFormat() == Qt::RichText || label.textFormat() == Qt::MarkdownText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (out.size() != before || rich)
        return;
    // As QLabel draws plain text: into its box, with the access key's marker when it has a buddy.
    const int flags = static_cast<int>(QStyle::visualAlignment(label.layoutDirection(), label.alignment())) |
                      (label.wordWrap() ? Qt::TextWordWrap : 0) | (label.buddy() ? Qt::TextShowMnemonic : 0);
    checkInk(out, label, root, renderedInk(label.font(), label.text(), box, flags, label.devicePixelRatioF()),
             shownPart(label, root), label.text(), label.text());
}

// The option the style lays `button` out by: its state and text.
QStyleOptionButton buttonOption(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return option;
}

// A check box's or radio button's text beside its indicator: on one row, or wrapped to the
// room (WrappingCheckBox); what runs past the room or below the box is cut.
void checkButton(std::vector<Finding>& out, const QAbstractButton& button, const QWidget& root) {
    if (button.text().isEmpty())
        return;
    const QStyleOptionButton option = buttonOption(button);
    const QStyle::SubElement contents = qobject_cast<const QRadioButton*>(&button)
                                            ? QStyle::SE_RadioButtonContents
                                            : QStyle::SE_CheckBoxContents;
    const auto* wrapping = qobject_cast<const WrappingCheckBox*>(&button);
    const QRectF box = wrapping ? QRectF(wrapping->textRect(button.width()))
                                : button.style()->subElementRect(contents, &option, &button);
    QString text = button.text();
    text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    const QFontMetricsF metrics(button.font());
    if (wrapping) {
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, box.width(), 1e6),
                                                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        checkExtent(out, button, root, box, needed.width(), Qt::AlignLeft, text, text);
        const std::size_t before = out.size();
        if (needed.height() > button.height() + overflowSlack && !visiblePart(&button, root).isEmpty())
            out.push_back(Finding{Finding::Kind::overflows, where(&button, root), place(&button, root), text,
                                  text, needed.height(), qreal(button.height())});
        // As it paints: its rows from the first row's text line down, in the text's room.
        const int top =
            std::max(0, (wrapping->QCheckBox::sizeHint().height() - button.fontMetrics().height()) / 2);
        if (out.size() == before)
            checkInk(out, button, root,
                     renderedInk(button.font(), button.text(),
                                 QRectF(box.left(), top, box.width(), button.height() - top),
                                 Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, button.devicePixelRatioF()),
                     shownPart(button, root), text, text);
        return;
    }
    const std::size_t before = out.size();
    checkExtent(out, button, root, box, metrics.horizontalAdvance(text), Qt::AlignLeft, text, text);
    if (out.size() == before)
        checkInk(out, button, root,
                 renderedInk(button.font(), button.text(), box,
                             static_cast<int>(QStyle::visualAlignment(button.layoutDirection(),
                                                                      Qt::AlignLeft | Qt::AlignVCenter)) |
                                 Qt::TextShowMnemonic,
                             button.devicePixelRatioF()),
                 shownPart(button, root), text, text);
}

// A push button's text as the style draws it: centred in the button's contents (with its icon
// before it), neither elided nor wrapped. A button squeezed below its text's width shows it
// sliced at both ends.
void checkPushButton(std::vector<Finding>& out, const QPushButton& button, const QWidget& root) {
    if (button.text().isEmpty())
        return;
    QStyleOptionButton option = buttonOption(button);
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (button.isFlat())
        option.features |= QStyleOptionButton::Flat;
    if (button.menu())
        option.features |= QStyleOptionButton::HasMenu;
    if (button.autoDefault() || button.isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    QRectF box = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    if (button.menu())
        box.setRight(box.right() -
                     button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &button));
    QString text = button.text();
    text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    const qreal textWidth = QFontMetricsF(button.font()).horizontalAdvance(text);
    // The icon and the text are centred together, 4 px apart (as the style lays them out).
    const qreal iconWidth = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
    const std::size_t before = out.size();
    checkExtent(out, button, root, box, iconWidth + textWidth, Qt::AlignHCenter, text, text);
    if (out.size() != before)
        return;
    QRectF textBox = box;
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (iconWidth > 0) {
        textBox.setLeft(box.left() + (box.width() - iconWidth - textWidth) / 2 + iconWidth);
        flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    }
    checkInk(out, button, root,
             renderedInk(button.font(), button.text(), textBox, flags, button.devicePixelRatioF()),
             shownPart(button, root), text, text);
}

void checkElidedLabel(std::vector<Finding>& out, const ElidedLabel& label, const QWidget& root) {
    if (label.text().isEmpty())
        return;
    const QFontMetricsF metrics(label.font());
    const QString shownText = label.shownText();
    const qreal fullWidth = metrics.horizontalAdvance(label.text());
    if (shownText != label.text() && fullWidth < label.width() + fitSlack &&
        !visiblePart(&label, root).isEmpty())
        out.push_back(Finding{Finding::Kind::elidedThoughItFits, where(&label, root), place(&label, root),
                              shownText, label.text(), fullWidth, qreal(label.width())});
    else if (tooFew(shownText, label.text()) && !visiblePart(&label, root).isEmpty())
        out.push_back(Finding{Finding::Kind::tooFewCharacters, where(&label, root), place(&label, root),
                              shownText, label.text(), fullWidth, qreal(label.width())});
    const std::size_t before = out.size();
    checkExtent(out, label, root, QRectF(label.rect()), metrics.horizontalAdvance(shownText),
                label.alignment(), shownText, label.text());
    if (out.size() == before)
        checkInk(out, label, root,
                 renderedInk(label.font(), shownText, QRectF(label.rect()),
                             static_cast<int>(label.alignment()) | Qt::TextSingleLine,
                             label.devicePixelRatioF()),
                 shownPart(label, root), shownText, label.text());
}

// When the glyphs of a reported text leave its shape: the shape's width along the nearer of the
// ink's top and bottom edges (what room the text had there).
std::optional<qreal> outsideShape(const DrawnText& text) {
    if (text.inside.isEmpty() || text.ink.isEmpty())
        return std::nullopt;
    // The glyphs' last fraction of a pixel is antialiasing: the same slack as for boxes.
    const QRectF ink = text.ink.adjusted(overflowSlack, overflowSlack, -overflowSlack, -overflowSlack);
    if (!ink.isValid() || text.inside.contains(ink))
        return std::nullopt;
    const QRectF bounds = text.inside.boundingRect();
    qreal room = bounds.width();
    for (const qreal y : {ink.top(), ink.bottom()}) {
        QPainterPath edge;
        edge.addRect(QRectF(bounds.left(), y - 0.01, bounds.width(), 0.02));
        room = std::min(room, text.inside.intersected(edge).boundingRect().width());
    }
    return room;
}

} // namespace

Recording::Recording() {
    setRecorder([this](const DrawnText& text) { texts_.push_back(text); });
}

Recording::~Recording() {
    setRecorder({});
}

std::vector<Finding> check(QWidget& root) {
    Recording recording;
    (void)root.grab();
    return check(root, recording.texts());
}

std::vector<Finding> check(const QWidget& root, const std::vector<DrawnText>& drawn) {
    std::vector<Finding> found;
    for (const DrawnText& text : drawn) {
        const QWidget* widget = text.widget.data();
        if (widget && !isUnder(widget, root))
            continue;
        const QString at = widget ? where(widget, root) : QStringLiteral("(no widget)");
        if (text.shown != text.full && text.fullWidth < text.room + fitSlack)
            found.push_back(Finding{Finding::Kind::elidedThoughItFits, at, place(widget, root), text.shown,
                                    text.full, text.fullWidth, text.room});
        else if (tooFew(text.shown, text.full))
            found.push_back(Finding{Finding::Kind::tooFewCharacters, at, place(widget, root), text.shown,
                                    text.full, text.fullWidth, text.room});
        else if (text.shownWidth > text.room + overflowSlack)
            found.push_back(Finding{Finding::Kind::overflows, at, place(widget, root), text.shown, text.full,
                                    text.shownWidth, text.room});
        else if (const std::optional<qreal> room = outsideShape(text))
            found.push_back(Finding{Finding::Kind::outsideItsShape, at, place(widget, root), text.shown,
                                    text.full, text.ink.width(), *room});
        // An elided label's ink is checked with the label itself, below.
        else if (widget && !text.box.isEmpty() && !qobject_cast<const ElidedLabel*>(widget)) {
            const qreal ratio = widget->devicePixelRatioF();
            const QRectF ink = text.atBaseline
                                   ? renderedInkAt(text.font, text.shown, text.baseline, ratio)
                                   : renderedInk(text.font, text.shown, text.box, text.flags, ratio);
            checkInk(found, *widget, root, ink, text.box.intersected(shownPart(*widget, root, text.box)),
                     text.shown, text.full);
        }
    }
    // Labels of a window of their own (a dialog or popup parented here) are not in this
    // picture: they are checked with their window.
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (isUnder(label, root) && shown(label, root))
            checkLabel(found, *label, root);
    for (const ElidedLabel* label : root.findChildren<ElidedLabel*>())
        if (isUnder(label, root) && shown(label, root))
            checkElidedLabel(found, *label, root);
    // A button that reported the text it drew was checked by that report.
    QSet<const QWidget*> reported;
    for (const DrawnText& text : drawn)
        reported.insert(text.widget.data());
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (!isUnder(button, root) || !shown(button, root))
            continue;
        if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
            checkButton(found, *button, root);
        else if (const auto* push = qobject_cast<const QPushButton*>(button);
                 push && !reported.contains(push))
            checkPushButton(found, *push, root);
    }
    // A widget painted twice, or both painted and walked, is one finding.
    QSet<QString> seen;
    std::vector<Finding> unique;
    for (Finding& finding : found) {
        const QString key = finding.describe();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        unique.push_back(std::move(finding));
    }
    return unique;
}

} // namespace tarvenik::textfit
