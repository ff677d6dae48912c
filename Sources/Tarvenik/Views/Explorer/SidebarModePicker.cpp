#include "Tarvenik/Views/Explorer/SidebarModePicker.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Kit/Access/AccessibleControl.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include <string_view>

namespace tarvenik {

namespace {

constexpr double glyphSide = 15;

// One segment of the switch, drawn by hand so that its glyph keeps its contrast while the switch
// is off (during a search) and the keyboard's ring shows in both palettes. Screen readers read
// it as a radio button checked while its mode shows; its press chooses that mode (Qt's own
// toggle would only flip the check mark).
class ModeSegment final : public QToolButton, public AccessibleControl {
public:
    ModeSegment(std::string_view symbol, QWidget* parent) : QToolButton(parent), symbol_(symbol) {
        AccessibleControl::install();
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override { return {28, 24}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    QAccessible::State accessibleState() const override {
        QAccessible::State state;
        state.checkable = true;
        state.checked = isChecked();
        return state;
    }
    void accessiblePress() override { click(); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Return presses a focused button, as on the desktop; Space is the button's own.
        if (ButtonKeys::clickOnReturn(*this, *event))
            return;
        QToolButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        const SidebarModePicker::SegmentLook look = SidebarModePicker::look(isChecked(), isEnabled(), pal);
        double fill = look.fillOpacity;
        if (isEnabled() && !isChecked() && underMouse())
            fill = 0.06;
        if (fill > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::withOpacity(pal.color(QPalette::WindowText), fill));
            painter.drawRoundedRect(r, 5, 5);
        }
        const QRectF glyph(r.center().x() - glyphSide / 2, r.center().y() - glyphSide / 2, glyphSide,
                           glyphSide);
        Symbols::draw(painter, glyph, symbol_, look.glyph);
        if (hasFocus())
            FocusRing::draw(painter, *this, r, 5);
    }

private:
    std::string_view symbol_;
};

} // namespace

SidebarModePicker::SegmentLook SidebarModePicker::look(bool checked, bool enabled, const QPalette& palette) {
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    if (!enabled)
        // Off during a search: dimmer, but with a contrast that still reads in both palettes.
        return {Theme::withOpacity(text, 0.5), checked ? 0.08 : 0.0};
    return {checked ? Theme::primaryLabel(palette) : Theme::secondaryLabel(palette), checked ? 0.14 : 0.0};
}

SidebarModePicker::SidebarModePicker(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), list_(new ModeSegment("list.bullet", this)),
      tree_(new ModeSegment("list.bullet.indent", this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // No exclusive group: that would make the two one Tab stop, moved by arrows that the
    // results screen's keys take. The model's mode checks exactly one.
    for (QToolButton* button : {list_, tree_})
        layout->addWidget(button);
    setAccessibleName(tr("View"));
    list_->setAccessibleName(tr("List"));
    list_->setToolTip(tr("List: the contents of the open folder"));
    tree_->setAccessibleName(tr("Tree"));
    tree_->setToolTip(tr("Tree: every folder of the scan, expandable"));
    connect(list_, &QToolButton::clicked, this, [this] {
        model_.setSidebarMode(AppModel::SidebarMode::list);
        refresh(); // a click on the chosen segment leaves it chosen
    });
    connect(tree_, &QToolButton::clicked, this, [this] {
        model_.setSidebarMode(AppModel::SidebarMode::tree);
        refresh();
    });
    connect(&model, &AppModel::sidebarModeChanged, this, &SidebarModePicker::refresh);
    connect(&model, &AppModel::searchQueryChanged, this, &SidebarModePicker::refresh);
    refresh();
}

void SidebarModePicker::refresh() {
    const bool tree = model_.sidebarMode() == AppModel::SidebarMode::tree;
    list_->setChecked(!tree);
    tree_->setChecked(tree);
    setEnabled(!model_.searchQuery().isActive());
    update();
}

void SidebarModePicker::paintEvent(QPaintEvent*) {
    // The switch's frame around both segments.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::separator(palette()), 1));
    painter.setBrush(Theme::controlBackground(palette()));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void SidebarModePicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

} // namespace tarvenik
