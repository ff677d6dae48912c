/*
 * Lays out the tray panel: a frame built once, with two slots, volumes_ and cleaned_, that
 * rebuild() empties and fills from the model. Showing the panel asks the model for fresh figures;
 * its volumesChanged and historyChanged signals lead to rebuild(), which ends in fitWidth(), as
 * the new texts decide how wide the panel must be. The buttons call functions the owner sets,
 * looked up at the moment of the click, so they can be set after construction.
 */
#include "Tarvenik/Views/MenuBar/MenuBarPanel.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Home/CapacityBar.h"
#include "Tarvenik/Views/Home/DiskCard.h"
#include "Tarvenik/Views/Home/SunburstGlyph.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {

// The panel's width at the design's font; it grows with the desktop's font.
constexpr int designWidth = 300;

// Makes a label of the given role and colour; with no weight given the role's own holds, bold for
// headline. Plain text, so markup in a string is shown as typed.
QLabel* text(const QString& shown, TextStyle style, std::optional<QFont::Weight> weight, const QColor& colour,
             QWidget* parent) {
    auto* label = new QLabel(shown, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyles::font(style, weight));
    // One font height can be short of its descenders' ink.
    label->setMinimumHeight(TextStyles::lineHeight(label->font()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QToolButton* symbolButton(const char* symbol, const QString& help, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(symbol, 16, Theme::secondaryLabel(parent->palette())));
    button->setToolTip(help);
    button->setAccessibleName(help); // an icon alone: a screen reader reads the help text
    FocusRing::attach(button);
    return button;
}

} // namespace

MenuBarPanel::MenuBarPanel(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // Holds the keyboard when it opens (not a Tab stop), so Return opens the window at once.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(tr("Tarvenik"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* glyph = new SunburstGlyph(this);
    // Grows with the desktop's font but does not go below 20: 25 at a 16-pixel font (24.6
    // rounded), still 20 at 11 pixels.
    const int glyphSize = std::max(20, static_cast<int>(std::lround(20 * TextStyles::scale())));
    glyph->setFixedSize(glyphSize, glyphSize);
    header->addWidget(glyph);
    header->addWidget(
        text(tr("Tarvenik"), TextStyle::headline, std::nullopt, Theme::primaryLabel(palette()), this));
    header->addStretch(1);
    column->addLayout(header);

    volumes_ = new QVBoxLayout;
    volumes_->setSpacing(14);
    column->addLayout(volumes_);

    cleaned_ = new QWidget(this);
    column->addWidget(cleaned_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    QPalette line = divider->palette();
    line.setColor(QPalette::WindowText, Theme::separator(palette()));
    divider->setPalette(line);
    column->addWidget(divider);

    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton(tr("Open Tarvenik"), this);
    open->setFlat(true);
    open->setDefault(true);
    FocusRing::attach(open); // a flat button shows no focus frame of the style's
    connect(open, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so the check makes a click do nothing until one
        // is set.
        if (openWindow_)
            openWindow_();
    });
    buttons->addWidget(open);
    buttons->addStretch(1);
    QToolButton* settings = symbolButton("gearshape", tr("Settings"), this);
    connect(settings, &QToolButton::clicked, this, [this] {
        if (openSettings_)
            openSettings_();
    });
    buttons->addWidget(settings);
    QToolButton* quit = symbolButton("power", tr("Quit Tarvenik"), this);
    connect(quit, &QToolButton::clicked, this, [this] {
        if (quit_)
            quit_();
        else
            QCoreApplication::quit();
    });
    buttons->addWidget(quit);
    column->addLayout(buttons);
    ButtonKeys::pressOnReturn(this);

    connect(&model_, &AppModel::volumesChanged, this, &MenuBarPanel::rebuild);
    connect(&model_, &AppModel::historyChanged, this, &MenuBarPanel::rebuild);
    rebuild();
}

double MenuBarPanel::usedFraction(const VolumeInfo& volume) {
    return DiskCard::fillFraction(volume);
}

bool MenuBarPanel::isNearlyFull(const VolumeInfo& volume) {
    // Strictly above 0.9: a volume at exactly 0.9 keeps the secondary colour, one at 0.91 turns
    // red.
    return volume.total >= 1 && usedFraction(volume) > 0.9;
}

void MenuBarPanel::showEvent(QShowEvent* event) {
    // rebuild() is not called here: what these calls change arrives through the model's signals.
    model_.refreshVolumes();
    model_.refreshStartupSpace();
    QWidget::showEvent(event);
}

// Throws the rows away and makes them again, so no pointer to a row, label or bar may be kept past
// a change of the model.
void MenuBarPanel::rebuild() {
    // takeAt() hands over the item, and deleting a layout leaves its widgets, which belong to the
    // panel, so both are deleted by hand. The walk goes three levels deep, as the rows are built
    // below: volume block, then name row and bar, then name and free space. A layout nested deeper
    // would leave its widgets behind on the panel.
    while (QLayoutItem* item = volumes_->takeAt(0)) {
        if (QLayout* block = item->layout()) {
            while (QLayoutItem* inner = block->takeAt(0)) {
                if (QLayout* row = inner->layout())
                    while (QLayoutItem* cell = row->takeAt(0)) {
                        delete cell->widget();
                        delete cell;
                    }
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    const QColor secondary = Theme::secondaryLabel(palette());
    for (const VolumeInfo& volume : model_.volumes()) {
        auto* block = new QVBoxLayout;
        block->setSpacing(5);
        auto* row = new QHBoxLayout;
        // A disk's name may be long (a distribution's, a 32-character label): cut at its end, the
        // whole name its tooltip, never sliced.
        auto* name = new ElidedLabel(this);
        name->setTextStyle(TextStyle::callout, QFont::Medium);
        name->setColor(Theme::primaryLabel(palette()));
        name->setText(QString::fromStdString(unicode::displayText(volume.name)));
        name->setMinimumWidth(textfit::leastWidth(name->font(), name->text(), Qt::ElideRight));
        // With stretch 1 against 0, the name gets the spare width and pushes the free space to the
        // right edge.
        row->addWidget(name, 1);
        QLabel* available =
            text(tr("%1 available").arg(ByteCount::format(volume.available)), TextStyle::caption,
                 std::nullopt, isNearlyFull(volume) ? Theme::red() : secondary, this);
        row->addWidget(available);
        block->addLayout(row);
        auto* bar = new CapacityBar(usedFraction(volume), this);
        // Read as the disk's used share, named by the disk.
        bar->setAccessibleName(name->text());
        bar->setAccessibleDescription(available->text());
        block->addWidget(bar);
        volumes_->addLayout(block);
    }

    // Qt refuses a second layout on a widget, so the old one goes before a new one is made below.
    // Its widgets stay children of cleaned_ and are deleted apart; the first time, both steps find
    // nothing.
    delete cleaned_->layout();
    for (QWidget* child : cleaned_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    const std::int64_t total = model_.history().totalBytes();
    // Once hidden it takes neither height nor spacing in the column, so a total of 0 leaves no
    // gap.
    cleaned_->setVisible(total >= 1);
    if (total >= 1) {
        auto* line = new QHBoxLayout(cleaned_);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto* symbol = new QLabel(cleaned_);
        symbol->setPixmap(Symbols::pixmap("sparkles", 11, secondary));
        line->addWidget(symbol);
        line->addWidget(text(tr("Cleaned up so far: %1").arg(ByteCount::format(total)), TextStyle::caption,
                             std::nullopt, secondary, cleaned_),
                        1);
    }
    fitWidth();
}

void MenuBarPanel::fitWidth() {
    // As wide as the design at the desktop's font, wider where the buttons, the free space or
    // the history line need more (a large font DPI scales the style's margins too): nothing in
    // it is squeezed below what it needs, and names are cut only in what is left.
    layout()->activate();
    // 300 at a 13-pixel font, 369 at 16 (369.2 rounded), and still 300 at 11, where the scale
    // alone would give 254.
    const int wanted =
        std::max(designWidth, static_cast<int>(std::lround(designWidth * TextStyles::scale())));
    // The minimum comes from the layout's contents and not from the width fixed last time, so the
    // panel can also become narrower again. With 369 wanted and 410 needed, it gets 410.
    setFixedWidth(std::max(wanted, layout()->minimumSize().width()));
}

void MenuBarPanel::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter carries KeypadModifier, which must not count as a held key; Shift+Return
    // still goes to the base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier &&
        openWindow_) {
        openWindow_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tarvenik
