#include "Tarvenik/Shell/MainWindow.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/ContentView.h"
#include "Tarvenik/Views/Kit/Access/AccessibleWindows.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>

namespace tarvenik {

namespace {
constexpr QSize leastSize(960, 640);

QPointer<MainWindow>& currentWindow() {
    static QPointer<MainWindow> window;
    return window;
}
} // namespace

MainWindow::MainWindow(AppModel& model, AppCommands* commands, QWidget* parent)
    : QMainWindow(parent), model_(model) {
    AccessibleWindows::install(); // its menus are read as windows of the program
    setWindowTitle(tr("Tarvenik"));
    setMinimumSize(leastSize);
    // Both where the screen has room for them; maximised or full screen it is as large as the
    // screen.
    ScreenFit::fit(*this, QSize(1200, 800), ScreenFit::Growth::unlimited);
    if (commands) {
        commands->fillMenuBar(*menuBar());
        // The keys work in the window itself, not only through the menu bar.
        addActions(commands->actions());
        // F10 opens the first menu, as on the other applications of this desktop (Qt has no
        // such key of its own).
        auto* menuKey = new QAction(this);
        menuKey->setShortcut(QKeySequence(Qt::Key_F10));
        menuKey->setShortcutContext(Qt::WindowShortcut);
        connect(menuKey, &QAction::triggered, this, [this] {
            const QList<QAction*> menus = menuBar()->actions();
            if (!menus.isEmpty())
                menuBar()->setActiveAction(menus.front());
        });
        addAction(menuKey);
    }
    content_ = new ContentView(model_, this);
    setCentralWidget(content_);
    currentWindow() = this;
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // At a large font the screens need more than the least size: the window grows to hold them
    // rather than squeeze their texts. Both give way to a screen without room for them (a
    // laptop's at a desktop scale): the screens lay themselves out in what there is. The room
    // changes with the frame the desktop puts round the window, known once it is shown.
    const QEvent::Type type = event->type();
    if ((type == QEvent::LayoutRequest || type == QEvent::Show || type == QEvent::Move ||
         type == QEvent::WindowStateChange || type == QEvent::ScreenChangeInternal) &&
        layout()) {
        const QSize needed = leastSize.expandedTo(layout()->minimumSize()).boundedTo(ScreenFit::room(*this));
        if (needed != minimumSize())
            setMinimumSize(needed);
    }
    return handled;
}

MainWindow* MainWindow::current() {
    return currentWindow().data();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace tarvenik
