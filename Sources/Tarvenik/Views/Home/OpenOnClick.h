#pragma once

// Click-to-open for a card: a single click anywhere on it runs the action while it is enabled
// and no stored scan is loading (checked at click time); while enabled the card shows the
// pointing-hand cursor (set on the card itself, never on the application's cursor stack).

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tarvenik {

class AppModel;

class OpenOnClick final : public QObject {
    Q_OBJECT
public:
    OpenOnClick(AppModel& model, QWidget* card);

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void setAction(std::function<void()> action) { action_ = std::move(action); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppModel& model_;
    QPointer<QWidget> card_;
    std::function<void()> action_;
    bool enabled_ = false;
    bool pressed_ = false;
};

} // namespace tarvenik
