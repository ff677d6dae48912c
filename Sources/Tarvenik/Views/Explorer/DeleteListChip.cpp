#include "Tarvenik/Views/Explorer/DeleteListChip.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Kit/ElidedLabel.h"
#include "Tarvenik/Views/Kit/IconCache.h"
#include "Tarvenik/Views/Kit/Symbols.h"
#include "Tarvenik/Views/Kit/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Wording.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace tarvenik {
namespace {
constexpr int nameWidth = 160;
constexpr int iconSide = 16;
} // namespace

DeleteListChip::DeleteListChip(AppModel& model, FileNode* node, QWidget* parent)
    : QWidget(parent), model_(model), node_(node) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 5, 10, 5);
    layout->setSpacing(6);
    const QFont callout = TextStyles::font(TextStyle::callout);

    icon_ = new QLabel(this);
    icon_->setFixedSize(iconSide, iconSide);
    icon_->setPixmap(IconCache::icon(node).pixmap(iconSide, iconSide));
    layout->addWidget(icon_);

    name_ =
        new ElidedLabel(QString::fromStdString(unicode::displayText(node->name())), TextStyle::callout, this);
    name_->setElideMode(Qt::ElideMiddle);
    name_->setMaximumWidth(nameWidth);
    layout->addWidget(name_);

    size_ = new QLabel(ByteCount::format(node->size()), this);
    size_->setTextFormat(Qt::PlainText);
    size_->setFont(callout);
    layout->addWidget(size_);

    remove_ = new QToolButton(this);
    remove_->setAutoRaise(true);
    remove_->setFocusPolicy(Qt::NoFocus);
    remove_->setIconSize(QSize(14, 14));
    remove_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    connect(remove_, &QToolButton::clicked, this, [this] {
        if (leaving_)
            return;
        // The node is acted on only while the model still lists it.
        const std::vector<FileNode*>& list = model_.collector();
        if (std::find(list.begin(), list.end(), node_) != list.end())
            model_.removeFromCollector(node_);
    });
    layout->addWidget(remove_);

    setToolTip(QString::fromStdString(unicode::displayText(node->path())));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshColours();
}

QString DeleteListChip::nameText() const {
    return name_->text();
}

QString DeleteListChip::sizeText() const {
    return size_->text();
}

QSize DeleteListChip::sizeHint() const {
    return layout()->sizeHint();
}

void DeleteListChip::setAppearance(double progress) {
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress >= 1) {
        setMaximumWidth(QWIDGETSIZE_MAX);
        setGraphicsEffect(nullptr);
        fade_ = nullptr;
        return;
    }
    if (!fade_) {
        fade_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(fade_);
    }
    fade_->setOpacity(progress);
    setMaximumWidth(static_cast<int>(sizeHint().width() * progress));
}

void DeleteListChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    painter.setBrush(Theme::controlBackground(palette()));
    painter.setPen(QPen(Theme::separator(palette()), 1));
    painter.drawRoundedRect(capsule, radius, radius);
}

void DeleteListChip::contextMenuEvent(QContextMenuEvent* event) {
    if (leaving_)
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* reveal = menu->addAction(linuxWording(tr("Show in Finder")));
    connect(reveal, &QAction::triggered, this, [this] {
        const std::vector<FileNode*>& list = model_.collector();
        if (std::find(list.begin(), list.end(), node_) != list.end())
            model_.reveal(node_);
    });
    menu->popup(event->globalPos());
}

void DeleteListChip::refreshColours() {
    const QColor secondary = Theme::secondaryLabel(palette());
    QPalette sizePalette = size_->palette();
    sizePalette.setColor(QPalette::WindowText, secondary);
    size_->setPalette(sizePalette);
    remove_->setIcon(Symbols::icon("xmark.circle.fill", 14, secondary));
    remove_->setToolTip(tr("Remove from Delete List"));
}

void DeleteListChip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshColours();
    QWidget::changeEvent(event);
}

} // namespace tarvenik
