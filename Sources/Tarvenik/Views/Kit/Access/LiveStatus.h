#pragma once

// A status a screen reader speaks when it changes, without taking the keyboard: read as a
// status bar whose name is the latest message, and each say() announces that name. Qt 6.4 has
// no announcement event of its own; an AT-SPI reader speaks a status element's new name
// politely. The widget holds other widgets as an ordinary container.

#include <QString>
#include <QWidget>

namespace tarvenik {

class LiveStatus final : public QWidget {
    Q_OBJECT
public:
    explicit LiveStatus(QWidget* parent = nullptr);

    void say(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace tarvenik
