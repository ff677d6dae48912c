#pragma once

// The coach marks over the results screen: a click-through highlight around the current
// step's anchor and the bubble that explains it. Both follow the anchor (moves, resizes,
// splitter drags) and stay above the host's other children. No anchor on screen: nothing
// is drawn, and the step waits. Each tip that appears is said once to a screen reader.

#include "Tarvenik/CoachStep.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tarvenik {

class AppModel;
class CoachBubble;

// The highlight layer over the whole host; takes no clicks.
class CoachHighlight : public QWidget {
    Q_OBJECT
public:
    explicit CoachHighlight(QWidget* parent);
    void setTarget(const QRectF& target);
    const QRectF& target() const { return target_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF target_;
};

class CoachMarks : public QObject {
    Q_OBJECT
public:
    // Lays the marks over `host` (the results screen), which owns them.
    CoachMarks(AppModel& model, QWidget* host);

    // Whether a mark is drawn now, and where (host coordinates).
    bool isShown() const;
    QRectF targetRect() const;
    CoachBubble* bubble() const { return bubble_; }
    CoachHighlight* highlight() const { return highlight_; }

    // Places the marks again (also called on every relevant event).
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchAnchor(QWidget* anchor);

    AppModel& model_;
    QWidget* host_;
    CoachHighlight* highlight_;
    CoachBubble* bubble_;
    QList<QPointer<QWidget>> watched_;
    bool fadedIn_ = false;
    std::optional<CoachStep> spoken_; // the tip said since the bubble was last shown
};

} // namespace tarvenik
