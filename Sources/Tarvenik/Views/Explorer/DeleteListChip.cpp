/*
 * Builds one chip from a node, draws it and passes its actions to the model. The constructor takes
 * the icon, name, size and path from the node into child widgets and texts, so painting never
 * reads the node. The button and the menu hand the node on only after isListed() has found it in
 * the model's list. The bar drives the entry and exit through setAppearance(), which keeps a
 * ScaleFade on the chip below 1 and drops it at 1.
 */
#include "Tarvenik/Views/Explorer/DeleteListChip.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/IconCache.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/PlainToolTip.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Wording.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tarvenik {
namespace {
// The most a name may take, not a fixed width: a text scale of 1.5 makes it 240, one below 1
// leaves it at 160.
constexpr int nameWidth = 160; // at the default font
constexpr int iconSide = 16;
constexpr int padding = 5;     // above and below the contents
constexpr int removeSide = 18; // the remove button: its symbol and padding

// Draws the chip scaled about its centre and faded, from its picture at full size: the
// contents keep their layout, so no text is cut while the chip grows or shrinks.
class ScaleFade : public QGraphicsEffect {
public:
    explicit ScaleFade(QObject* parent) : QGraphicsEffect(parent) {}
    void setProgress(double progress) {
        progress_ = progress;
        update();
    }

protected:
    void draw(QPainter* painter) override {
        // Nothing would be seen at 0, so neither the picture is taken nor a scale of 0 set.
        if (progress_ <= 0)
            return;
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
        painter->save();
        painter->setOpacity(painter->opacity() * progress_);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to the centre for the scaling and back again, so the middle stays in
        // place: at 0.5 a chip of 200 by 28 is drawn as 100 by 14 around the same point, at half
        // opacity.
        painter->translate(bounds.center());
        painter->scale(progress_, progress_);
        painter->translate(-bounds.center());
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    double progress_ = 1;
};

} // namespace

DeleteListChip::DeleteListChip(AppModel& model, FileNode* node, QWidget* parent)
    : QWidget(parent), model_(model), node_(node) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, padding, 10, padding);
    layout->setSpacing(6);
    const QFont callout = TextStyles::font(TextStyle::callout);

    icon_ = new QLabel(this);
    icon_->setFixedSize(iconSide, iconSide);
    icon_->setPixmap(IconCache::icon(node).pixmap(iconSide, iconSide));
    layout->addWidget(icon_);

    name_ =
        new ElidedLabel(QString::fromStdString(unicode::displayText(node->name())), TextStyle::callout, this);
    // The start and the end of a long name stay readable, its extension included.
    name_->setElideMode(Qt::ElideMiddle);
    // As many characters of a name at a larger font as at the default one.
    name_->setMaximumWidth(static_cast<int>(std::lround(nameWidth * std::max(1.0, TextStyles::scale()))));
    layout->addWidget(name_);

    size_ = new QLabel(ByteCount::format(node->size()), this);
    size_->setTextFormat(Qt::PlainText);
    size_->setFont(callout);
    layout->addWidget(size_);

    remove_ = new QToolButton(this);
    remove_->setAutoRaise(true);
    remove_->setFocusPolicy(Qt::TabFocus);
    // 14 for the symbol and 2 of padding on each side make the 18 of removeSide, which
    // neededHeight() relies on: change them together.
    remove_->setIconSize(QSize(14, 14));
    remove_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 2px; }"));
    remove_->setAccessibleName(tr("Remove from Delete List"));
    FocusRing::attach(remove_, -1);
    connect(remove_, &QToolButton::clicked, this, [this] {
        // A chip still shrinking away can be clicked; the press then ends here, before the node
        // reaches the model.
        if (leaving_ || !isListed())
            return;
        // The model's change signal can bring the bar to removeChip() inside this call. The flag
        // makes an unanimated removal hide the chip and delete it later, so that the button, this
        // handler and the reset below outlive the press.
        removingItself_ = true;
        model_.removeFromCollector(node_);
        removingItself_ = false;
    });
    layout->addWidget(remove_);

    setPlainToolTip(*this, QString::fromStdString(unicode::displayText(node->path())));
    // Read as it is seen: the name and the size.
    //: A Delete List item read aloud: its name, then its size.
    setAccessibleName(tr("%1, %2").arg(name_->text(), size_->text()));
    setFocusPolicy(Qt::TabFocus);
    // The row gives the chip exactly its size hint; spare width goes to the stretch at the row's
    // end.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshColours();
}

QString DeleteListChip::nameText() const {
    return name_->text();
}

QString DeleteListChip::shownNameText() const {
    return name_->shownText();
}

QString DeleteListChip::sizeText() const {
    return size_->text();
}

int DeleteListChip::neededHeight() {
    const QFont callout = TextStyles::font(TextStyle::callout);
    // The tallest of text, icon and button decides: text 17 high gives 10 + 18 = 28, text 24 high
    // gives 34. Needs no chip, so the bar can fix its height while the list is empty.
    return 2 * padding +
           std::max({TextStyles::lineHeight(callout), QFontMetrics(callout).height(), iconSide, removeSide});
}

QSize DeleteListChip::sizeHint() const {
    return layout()->sizeHint();
}

bool DeleteListChip::isListed() const {
    // The node is acted on only while the model still lists it.
    const std::vector<FileNode*>& list = model_.collector();
    // Compares pointers without reading the node, so the answer holds even when the node no longer
    // exists.
    return std::find(list.begin(), list.end(), node_) != list.end();
}

void DeleteListChip::setAppearance(double progress) {
    appearance_ = std::clamp(progress, 0.0, 1.0);
    // Clearing the effect also deletes it, and the chip is again painted directly instead of
    // through a picture.
    if (appearance_ >= 1) {
        setGraphicsEffect(nullptr);
        return;
    }
    // One effect serves all steps of an animation. ScaleFade has no Q_OBJECT, so qobject_cast
    // could not tell it from another effect.
    auto* effect = dynamic_cast<ScaleFade*>(graphicsEffect());
    if (!effect) {
        effect = new ScaleFade(this);
        setGraphicsEffect(effect);
    }
    effect->setProgress(appearance_);
}

void DeleteListChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, the 1 wide outline lies on whole pixels and is not clipped at
    // the edge.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    painter.setBrush(Theme::controlBackground(palette()));
    painter.setPen(QPen(Theme::separator(palette()), 1));
    painter.drawRoundedRect(capsule, radius, radius);
    if (FocusRing::wanted(*this))
        FocusRing::draw(painter, *this, QRectF(rect()), -1);
}

void DeleteListChip::contextMenuEvent(QContextMenuEvent* event) {
    if (leaving_)
        return;
    // On the heap because popup() returns at once; the menu deletes itself when it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* reveal = menu->addAction(linuxWording(tr("Show in Finder")));
    // The node may leave the list while the menu is open, so the check is made when the action is
    // chosen.
    connect(reveal, &QAction::triggered, this, [this] {
        if (isListed())
            model_.reveal(node_);
    });
    // From the keyboard the menu opens below the chip, where the focus is.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(0, height()))
                                                                     : event->globalPos();
    menu->popup(at);
    event->accept();
}

void DeleteListChip::refreshColours() {
    const QColor secondary = Theme::secondaryLabel(palette());
    QPalette sizePalette = size_->palette();
    sizePalette.setColor(QPalette::WindowText, secondary);
    size_->setPalette(sizePalette);
    // The icon is made in a given colour and does not follow the palette, so it is built anew
    // here.
    remove_->setIcon(Symbols::icon("xmark.circle.fill", 14, secondary));
    remove_->setToolTip(tr("Remove from Delete List"));
}

void DeleteListChip::changeEvent(QEvent* event) {
    // Sets colours on the children only, so it does not trigger this event on the chip again.
    if (event->type() == QEvent::PaletteChange)
        refreshColours();
    QWidget::changeEvent(event);
}

} // namespace tarvenik
