#include "Tarvenik/Shell/SettingsWindow.h"

#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace tarvenik {

SettingsWindow::SettingsWindow(AppModel& model, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new SettingsView(model, this);
    layout->addWidget(view_);
    // The window takes the size of the tab shown, not of the largest tab.
    connect(view_, &SettingsView::pageChanged, this, [this] { setFixedSize(view_->sizeHint()); });
    setFixedSize(view_->sizeHint());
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
