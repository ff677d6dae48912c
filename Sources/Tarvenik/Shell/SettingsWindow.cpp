#include "Tarvenik/Shell/SettingsWindow.h"

#include "Tarvenik/Views/Kit/Access/AccessibleWindows.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvenik {

SettingsWindow::SettingsWindow(AppModel& model, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Settings"));
    // A plain widget is a "filler" to screen readers: this one is a window, read by its title.
    AccessibleWindows::setRole(this, QAccessible::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Where the screen is too short for the tab shown, the tab scrolls inside the window.
    area_ = new SheetScrollArea(this);
    view_ = new SettingsView(model, area_);
    area_->setWidget(view_);
    layout->addWidget(area_);
    // The window takes the size of the tab shown, not of the largest tab: the general tab any
    // width from its least (its texts wrap to it) at the height they take there, the rules tab
    // its one size; never more than the screen has room for.
    connect(view_, &SettingsView::pageChanged, this, &SettingsWindow::fitPage);
    fitPage();
    ScreenFit::keepInside(*this);
}

int SettingsWindow::heightAt(int width) const {
    const QSize room = ScreenFit::room(*this);
    return std::min(room.height(), view_->heightForWidth(width));
}

void SettingsWindow::fitPage() {
    const QSize room = ScreenFit::room(*this);
    if (!view_->pageFollowsWidth()) {
        setFixedSize(ScreenFit::capped(view_->sizeHint(), *this));
        return;
    }
    const int least = std::min(room.width(), view_->minimumSizeHint().width());
    setMinimumWidth(least);
    setMaximumWidth(room.width());
    const int width = std::clamp(view_->sizeHint().width(), least, room.width());
    setFixedHeight(heightAt(width));
    resize(width, height());
}

void SettingsWindow::showEvent(QShowEvent* event) {
    // The screen it opens on is known now.
    fitPage();
    QWidget::showEvent(event);
}

void SettingsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // As tall as the texts are at the new width.
    if (view_->pageFollowsWidth() && event->size().width() != event->oldSize().width())
        setFixedHeight(heightAt(event->size().width()));
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace tarvenik
