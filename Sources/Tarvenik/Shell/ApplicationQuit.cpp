#include "Tarvenik/Shell/ApplicationQuit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace tarvenik::ApplicationQuit {
namespace {

bool quitting = false;

// Sees the application's quit event before the application closes its windows for it.
class QuitFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            quitting = true;
            // A quit that a window refused ends with this turn of the event loop.
            QTimer::singleShot(0, this, [] { quitting = false; });
        }
        return false;
    }
};

} // namespace

void watch() {
    static QPointer<QuitFilter> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (filter || !app)
        return;
    filter = new QuitFilter(app);
    app->installEventFilter(filter);
}

bool inProgress() {
    return quitting;
}

} // namespace tarvenik::ApplicationQuit
