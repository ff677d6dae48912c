/*
 * Holds back Qt's messages while the application object is made and turns a fatal one into a
 * single line on stderr. The constructor installs holdOrFail, which queues ordinary messages in
 * one process-wide state; a fatal message picks its reasons out of that queue, prints them and
 * ends the process. release() puts the former handler back and replays the queue through it.
 */
#include "Tarvenik/Platform/DisplayGuard.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace tarvenik {

namespace {

// Owns copies of the strings, since QMessageLogContext carries bare pointers that need not outlive
// the handler's call.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

// Process-wide because a Qt message handler is a plain function and gets no object passed.
// `program` and `hint` are kept as pointers, so their text must live as long as the guard.
struct GuardState {
    std::mutex lock;
    QtMessageHandler previous = nullptr;
    const char* program = "";
    const char* hint = "";
    std::vector<HeldMessage> held;
};

GuardState& state() {
    static GuardState instance;
    return instance;
}

// How the display was asked for: the settings Qt reads, those that are set.
QString settings() {
    QStringList set;
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"})
        if (const QByteArray value = qgetenv(name); !value.isEmpty())
            set << QStringLiteral("%1=%2").arg(QLatin1StringView(name), QString::fromLocal8Bit(value));
    return set.isEmpty() ? QStringLiteral("none set") : set.join(QStringLiteral(", "));
}

// With DISPLAY=:7 set alone and the reason "no server", program "app" and hint "H" give "app:
// cannot open the display (DISPLAY=:7): no server; H". Without reasons the part after the bracket
// is just "; H".
QString failureLine(const char* program, const char* hint, const QStringList& reasons) {
    // Qt's own words for what failed, the plugin's "could not load" that follows them left out.
    QStringList said;
    for (const QString& reason : reasons) {
        const QString text = reason.simplified();
        if (!text.isEmpty() && !text.startsWith(QStringLiteral("Could not load the Qt platform plugin")))
            said << text;
    }
    QString line = QStringLiteral("%1: cannot open the display (%2)").arg(QString::fromUtf8(program), settings());
    if (!said.isEmpty())
        line += QStringLiteral(": ") + said.join(QStringLiteral("; "));
    return line + QStringLiteral("; ") + QString::fromUtf8(hint);
}

void holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    GuardState& guard = state();
    std::lock_guard locked(guard.lock);
    if (type != QtFatalMsg) {
        guard.held.push_back({type, context.file ? context.file : "", context.function ? context.function : "",
                              context.category ? context.category : "", context.line, text});
        return;
    }
    // The only fatal message while the application object is made is its platform's failure.
    QStringList reasons;
    // rfind from position 0 is a prefix test: "qt.qpa.xcb" counts as a reason, "qt.core" does not.
    for (const HeldMessage& message : guard.held)
        if (message.category.rfind("qt.qpa", 0) == 0)
            reasons << message.text;
    const QString line = failureLine(guard.program, guard.hint, reasons);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    // Returning would let Qt abort; _Exit also skips static destructors and exit handlers.
    std::_Exit(1);
}

} // namespace

DisplayGuard::DisplayGuard(const char* program, const char* hint) {
    GuardState& guard = state();
    std::lock_guard locked(guard.lock);
    guard.program = program;
    guard.hint = hint;
    guard.held.clear();
    guard.previous = qInstallMessageHandler(holdOrFail);
}

void DisplayGuard::release() {
    if (!active_)
        return;
    active_ = false;
    GuardState& guard = state();
    std::vector<HeldMessage> held;
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard locked(guard.lock);
        held.swap(guard.held);
        previous = guard.previous;
        qInstallMessageHandler(previous);
    }
    // Replayed from a local list after the lock is dropped, so the former handler never runs under
    // it.
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                         message.category.c_str());
        if (previous)
            previous(message.type, context, message.text);
    }
}


} // namespace tarvenik
