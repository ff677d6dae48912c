#include "Tarvenik/Shell/SettingsWindow.h"

#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvenik {

SettingsWindow::SettingsWindow(AppModel& model, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new SettingsView(model, this);
    layout->addWidget(view_);
    // The window takes the size of the tab shown, not of the largest tab: the general tab any
    // width from its least (its texts wrap to it) at the height they take there, the rules tab
    // its one size.
    connect(view_, &SettingsView::pageChanged, this, &SettingsWindow::fitPage);
    fitPage();
}

void SettingsWindow::fitPage() {
    if (!view_->pageFollowsWidth()) {
        setFixedSize(view_->sizeHint());
        return;
    }
    const int least = view_->minimumSizeHint().width();
    setMinimumWidth(least);
    setMaximumWidth(QWIDGETSIZE_MAX);
    const int width = std::max(least, view_->sizeHint().width());
    setFixedHeight(view_->heightForWidth(width));
    resize(width, height());
}

void SettingsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // As tall as the texts are at the new width.
    if (view_->pageFollowsWidth() && event->size().width() != event->oldSize().width())
        setFixedHeight(view_->heightForWidth(event->size().width()));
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
