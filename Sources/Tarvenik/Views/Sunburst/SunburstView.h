#pragma once

// The ring chart of the open folder: the model's segments around a centre disk. The view keeps
// only what the pointer is over and its animations; clicks and the pointed item go to the model.
// The base layer is cached in an image, with its dimmed copy, and redrawn only when the layout,
// the geometry, the change colouring, the palette or the pixel ratio change, never on hover.

#include "Tarvenik/Views/Sunburst/CenterLabel.h"
#include "Tarvenik/Views/Sunburst/LiftedSegment.h"
#include "Tarvenik/Views/Sunburst/SunburstTooltip.h"

#include "TarvenikCore/SunburstLayout.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace tarvenik {

class AppModel;
class ScanComparison;
class SunburstTooltipLayer;

class SunburstView : public QWidget {
    Q_OBJECT
public:
    explicit SunburstView(AppModel& model, QWidget* parent = nullptr);
    ~SunburstView() override;

    static constexpr double centerRatio = 0.26;
    static constexpr double falloff = 0.8;
    // The chart's geometry in a view of `size` for these segments.
    static SunburstGeometry geometryFor(QSizeF size, const std::vector<SunburstSegment>& segments);
    SunburstGeometry geometry() const;
    // Where the centre label is drawn in a chart of `geometry`.
    static CenterLabel::Frame centerFrame(const SunburstGeometry& geometry);

    // The model's comparison while change colouring is on.
    const ScanComparison* changeColoring() const;
    // The pointed segment, and the hovered (else selected) node's, in segment order.
    std::vector<SunburstSegment> liftedSegments() const;
    std::optional<ChartTooltip> tooltip() const;

    // Pointer state.
    void updateHover(QPointF point);
    void setHover(const std::optional<SunburstSegment>& segment);
    void clearPointer();
    const std::optional<SunburstSegment>& hoverSegment() const { return hoverSegment_; }
    bool hoveringCenter() const { return hoveringCenter_; }
    std::optional<QPointF> hoverPoint() const { return hoverPoint_; }
    // What a click at `point` does.
    void click(QPointF point);

    // Where the node menu opens when asked from the keyboard: on the selected node's segment
    // (its mid angle, half way through its ring), else at the centre.
    QPointF keyboardMenuPoint() const;
    // The ring drawn round the chart while it has the keyboard focus from the keyboard.
    bool showsFocusRing() const;
    // What screen readers read as the chart's description now.
    QString accessibleSummary() const;

    // Draws every layer into `painter` at the view's size; the tooltip only when asked (the
    // view's own tooltip is drawn by an overlay over its parent, so it is never clipped).
    void paintChart(QPainter& painter, bool withTooltip);
    // Draws the tooltip with the chart's origin at `origin`, inside `area` of the painter on
    // `paintedOn` (the view or the overlay).
    void paintTooltip(QPainter& painter, QPointF origin, const QRectF& area, const QWidget* paintedOn);

    // How often the base layer was drawn (benchmarks and tests).
    int baseRedrawCount() const { return baseRedraws_; }
    // How often the dimmed copy of the base layer was made (benchmarks and tests).
    int dimmedCopyCount() const { return dimmedCopies_; }
    // Forgets the cached base layer (benchmarks).
    void invalidateBase();
    // Where the tooltip is drawn now in the tooltip layer, its shadow included (empty without a
    // tooltip or a layer).
    QRect tooltipArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void followFont();
    bool event(QEvent* event) override;

private:
    struct BaseKey {
        qint64 version = -1;
        SunburstGeometry geometry{{0, 0}, 1, 1, centerRatio, falloff};
        const ScanComparison* changes = nullptr;
        qint64 palette = 0;
        double pixelRatio = 0;
        bool operator==(const BaseKey&) const = default;
    };
    struct Lift {
        std::unique_ptr<LiftedSegment> shape;
        SunburstGeometry geometry{{0, 0}, 1, 1, centerRatio, falloff};
        const ScanComparison* changes = nullptr;
        double progress = 0;
    };

    BaseKey baseKey(double pixelRatio) const;
    // Draws the base layer and its dimmed copy when what they depend on changed.
    void ensureBase(double pixelRatio);
    void warmIcons(double pixelRatio);
    void paintBaseLayer(QPainter& painter);
    void onLayoutChanged();
    void onTreeChanged();
    // Follows the lifted list: new lifts rise, gone ones are dropped, dimming follows.
    void refreshLifts();
    void repaint();
    void updateAccessibleText();
    void ensureTooltipLayer();

    AppModel& model_;
    std::optional<SunburstSegment> hoverSegment_;
    bool hoveringCenter_ = false;
    // The description screen readers were last told, and whether a change waits to be told.
    QString toldSummary_;
    bool accessibleTextPending_ = false;
    std::optional<QPointF> hoverPoint_;
    int maxDepth_ = 1;

    QImage base_;
    QImage dimmedBase_;
    BaseKey cachedKey_;
    int baseRedraws_ = 0;
    int dimmedCopies_ = 0;
    double iconsWarmedAt_ = 0;
    // The replaced base layer while a new layout fades in.
    QImage leaving_;
    double entering_ = 1;
    QPointer<QVariantAnimation> transition_;

    std::map<int, Lift> lifts_;
    bool isLifted_ = false;
    double dim_ = 0; // 0 plain, 1 dimmed while something is lifted
    QPointer<QVariantAnimation> dimming_;

    std::optional<QPointF> pressPoint_;
    bool dragged_ = false;
    QPointer<SunburstTooltipLayer> tooltipLayer_;
};

} // namespace tarvenik
