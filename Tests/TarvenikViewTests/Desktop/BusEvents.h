#pragma once

// The accessibility client's events (AccessibilityEvents.py writes them), and how to name what
// the desktop tests find on the bus or with the keyboard.

#include <QAbstractButton>
#include <QAccessible>
#include <QFile>
#include <QList>
#include <QString>
#include <QWidget>

#include <string>

namespace tarvenik::testing {

// One event the accessibility client heard.
struct BusEvent {
    QString type;
    QAccessible::Id object = 0;
    int detail = 0;
    QString name;
};

// The events the client writes (AccessibilityEvents.py), read as they come.
class BusEvents {
public:
    bool open() {
        file_.setFileName(qEnvironmentVariable("TARVENIK_BUS_EVENTS"));
        return !file_.fileName().isEmpty() && file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    void read() {
        pending_ += file_.readAll();
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QStringList fields = QString::fromUtf8(pending_.left(end)).split(u'\t');
            pending_.remove(0, end + 1);
            if (fields.size() == 4)
                events_ << BusEvent{fields[0], fields[1].section(u'/', -1).toUInt(), fields[2].toInt(),
                                    fields[3]};
        }
    }
    // Where the events from now on start.
    qsizetype mark() {
        read();
        return events_.size();
    }
    QList<BusEvent> since(qsizetype mark) const { return events_.mid(mark); }

private:
    QFile file_;
    QByteArray pending_;
    QList<BusEvent> events_;
};

inline QAccessible::Id busId(QWidget* widget) {
    return QAccessible::uniqueId(QAccessible::queryAccessibleInterface(widget));
}

// Whether the bus object `id` is `widget` or one of its parts (a list's row).
inline bool isPartOf(QAccessible::Id id, QWidget* widget) {
    QAccessibleInterface* target = QAccessible::queryAccessibleInterface(widget);
    for (QAccessibleInterface* each = QAccessible::accessibleInterface(id); each; each = each->parent())
        if (each == target)
            return true;
    return false;
}

inline std::string describe(const QWidget* widget) {
    if (!widget)
        return "nothing";
    std::string text = widget->metaObject()->className();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        text += " \"" + button->text().toStdString() + "\"";
    return text;
}

} // namespace tarvenik::testing
