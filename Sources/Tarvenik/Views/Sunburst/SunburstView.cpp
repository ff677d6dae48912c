/*
 * Shows the chart and turns pointer and keyboard input into requests to the model. Mouse moves set
 * the hovered segment and pass its node to the model; the model's signals come back here to
 * refresh the lifted segments and schedule a paint, while a layout change may start a fade from
 * the old image. A paint composes the cached base image and its dimmed copy, the highlight, the
 * lifted segments and the centre label. The path card is drawn by a separate layer on the parent
 * widget, so changes go through repaint(), which refreshes both.
 */
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/NodeMenu.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/CoachAnchors.h"
#include "Tarvenik/Views/Kit/NodeDrag.h"
#include "Tarvenik/Views/Kit/Symbols/IconCache.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/Sunburst/CenterLabel.h"
#include "Tarvenik/Views/Sunburst/ChangesLegend.h"
#include "Tarvenik/Views/Sunburst/DimmedImage.h"
#include "Tarvenik/Views/Sunburst/PathTooltip.h"
#include "Tarvenik/Views/Sunburst/SunburstAccessible.h"
#include "Tarvenik/Views/Sunburst/SunburstAngles.h"
#include "Tarvenik/Views/Sunburst/SunburstPainter.h"
#include "Tarvenik/Views/Sunburst/SunburstTooltipLayer.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvenik {

namespace {

constexpr double enteringScale = 0.88;
const ChangeAnimation dimAnimation = ChangeAnimation::easeOut(0.2);
const ChangeAnimation liftSpring = ChangeAnimation::spring(0.28, 0.72);

constexpr double focusRingGap = 3;
// The chart's least height at the default font (the window's least size leaves it more).
constexpr double leastHeight = 215;
constexpr double focusRingWidth = 2.5;

} // namespace

SunburstView::SunburstView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // Without tracking, Qt sends moves only while a button is held, and there would be no hover.
    setMouseTracking(true);
    followFont();
    // Tab and a click give the chart the keyboard: the screen's keys then move the selection.
    setFocusPolicy(Qt::StrongFocus);
    SunburstAccessible::install();
    setAccessibleName(SunburstAccessible::name());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    CoachAnchors::instance().registerAnchor(CoachStep::chart, this);

    connect(&model_, &AppModel::layoutVersionChanged, this, &SunburstView::onLayoutChanged);
    connect(&model_, &AppModel::rootChanged, this, &SunburstView::onTreeChanged);
    for (auto signal : {&AppModel::hoveredChanged, &AppModel::selectedChanged})
        connect(&model_, signal, this, [this] {
            refreshLifts();
            repaint();
        });
    for (auto signal : {&AppModel::collectorChanged, &AppModel::showChangesChanged,
                        &AppModel::comparisonChanged, &AppModel::currentChanged})
        connect(&model_, signal, this, &SunburstView::repaint);
    onLayoutChanged();
    ensureTooltipLayer();
    updateAccessibleText();
}

SunburstView::~SunburstView() {
    // The layer is a child of the parent widget, not of the chart, so Qt would not delete it along
    // with the chart.
    delete tooltipLayer_.data();
}

SunburstGeometry SunburstView::geometryFor(QSizeF size, const std::vector<SunburstSegment>& segments) {
    int depth = 1;
    for (const SunburstSegment& segment : segments)
        depth = std::max(depth, segment.depth);
    // The 6 points left around the rings give the focus ring room. A view of 400 by 300 gives a
    // radius of 144 around (200, 150); a tiny one still gets a radius of 1.
    const double radius = std::max(1.0, std::min(size.width(), size.height()) / 2 - 6);
    return SunburstGeometry({size.width() / 2, size.height() / 2}, radius, depth, centerRatio, falloff);
}

SunburstGeometry SunburstView::geometry() const {
    // The same rule as geometryFor, but with the depth kept by onLayoutChanged, so mouse moves and
    // paints need not scan the segments for it.
    const double radius = std::max(1.0, std::min<double>(width(), height()) / 2 - 6);
    return SunburstGeometry({width() / 2.0, height() / 2.0}, radius, maxDepth_, centerRatio, falloff);
}

const ScanComparison* SunburstView::changeColoring() const {
    // Null stands for the ordinary colours, both when changes are off and when there is no
    // comparison. The pointer is also compared to tell whether cached drawings still fit.
    return model_.showChanges() ? model_.comparison().get() : nullptr;
}

std::vector<SunburstSegment> SunburstView::liftedSegments() const {
    const FileNode* target = model_.hovered() ? model_.hovered() : model_.selected();
    std::vector<SunburstSegment> lifted;
    // The pointed segment matches by id because a group has no node. The null test on the node
    // keeps every group from matching when nothing is hovered or selected and the target is null.
    for (const SunburstSegment& segment : model_.segments())
        if ((hoverSegment_ && hoverSegment_->id == segment.id) || (segment.node && segment.node == target))
            lifted.push_back(segment);
    return lifted;
}

std::optional<ChartTooltip> SunburstView::tooltip() const {
    return SunburstTooltip::choose(model_, geometry(), hoverSegment_, hoverPoint_);
}

// ---- Pointer ---------------------------------------------------------------------------------

void SunburstView::updateHover(QPointF point) {
    const SunburstGeometry::Hit hit = geometry().hit({point.x(), point.y()});
    switch (hit.kind) {
    case SunburstGeometry::Hit::Kind::center:
        hoveringCenter_ = true;
        setHover(std::nullopt);
        break;
    case SunburstGeometry::Hit::Kind::outside:
        hoveringCenter_ = false;
        setHover(std::nullopt);
        break;
    case SunburstGeometry::Hit::Kind::ring:
        hoveringCenter_ = false;
        setHover(SunburstLayout::segment(hit.angle, hit.depth, model_.segments()));
        break;
    }
}

void SunburstView::setHover(const std::optional<SunburstSegment>& segment) {
    if (segment.has_value() == hoverSegment_.has_value() && (!segment || segment->id == hoverSegment_->id))
        return;
    // Stored before the model is told, since the handler of hoveredChanged refreshes the lifts
    // from this field.
    hoverSegment_ = segment;
    FileNode* node = segment ? segment->node : nullptr;
    if (model_.hovered() != node)
        model_.setHovered(node);
    // Needed besides the signal: going from one group to another leaves the model's hovered node
    // null, so the model is not told and no signal comes.
    refreshLifts();
}

void SunburstView::clearPointer() {
    hoverPoint_.reset();
    hoverSegment_.reset();
    hoveringCenter_ = false;
    if (model_.hovered())
        model_.setHovered(nullptr);
    refreshLifts();
    repaint();
}

void SunburstView::click(QPointF point) {
    const SunburstGeometry::Hit hit = geometry().hit({point.x(), point.y()});
    if (hit.kind == SunburstGeometry::Hit::Kind::center) {
        // The model climbs once, past single-child folders; the view only asks.
        model_.goUp();
    } else if (hit.kind == SunburstGeometry::Hit::Kind::ring) {
        // A group has no node to open, so a click on it focuses the folder that holds its items.
        if (auto segment = SunburstLayout::segment(hit.angle, hit.depth, model_.segments()))
            model_.focus(segment->node ? segment->node : segment->parent, true);
    }
}

void SunburstView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    // A press becomes a drag once the summed horizontal and vertical distance reaches the system's
    // threshold: with a threshold of 10, a move by 6 and 5 is enough.
    if (pressPoint_ && !dragged_ && (event->buttons() & Qt::LeftButton) &&
        (point - *pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        // Set before the drag runs, and also when the node gives no drag data: the release that
        // ends this press must not count as a click.
        dragged_ = true;
        if (QMimeData* data = mimeDataForNode(model_.hovered())) {
            auto* drag = new QDrag(this);
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction);
            return;
        }
    }
    hoverPoint_ = point;
    updateHover(point);
    repaint();
}

void SunburstView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressPoint_ = event->position();
        dragged_ = false;
    }
    QWidget::mousePressEvent(event);
}

void SunburstView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressPoint_) {
        const bool wasDrag = dragged_;
        pressPoint_.reset();
        dragged_ = false;
        // The widget keeps getting mouse events after a press, so a release can lie outside it;
        // that cancels the click.
        if (!wasDrag && rect().contains(event->position().toPoint()))
            click(event->position());
    }
    QWidget::mouseReleaseEvent(event);
}

void SunburstView::leaveEvent(QEvent* event) {
    clearPointer();
    QWidget::leaveEvent(event);
}

void SunburstView::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard (the Menu key, Shift+F10): the selected node's menu, at its segment.
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    FileNode* node = fromKeyboard ? model_.selected() : model_.hovered();
    if (!node || node->kind() == FileNode::Kind::hidden)
        return;
    const QPoint at = fromKeyboard ? mapToGlobal(keyboardMenuPoint().toPoint()) : event->globalPos();
    if (QMenu* menu = NodeMenu::build(model_, node, this)) {
        // popup() returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    }
}

QPointF SunburstView::keyboardMenuPoint() const {
    const SunburstGeometry geo = geometry();
    if (const FileNode* selected = model_.selected())
        for (const SunburstSegment& segment : model_.segments())
            if (segment.node == selected) {
                const SunburstGeometry::Radii radii = geo.radii(segment.depth);
                return SunburstAngles::point(geo, segment.midAngle(), (radii.inner + radii.outer) / 2);
            }
    return SunburstAngles::center(geo);
}

bool SunburstView::showsFocusRing() const {
    // As the style does: only while the focus came from the keyboard, not from a click.
    return FocusRing::wanted(*this);
}

QString SunburstView::accessibleSummary() const {
    return SunburstAccessible::description(model_, hoverSegment_);
}

void SunburstView::updateAccessibleText() {
    // Every hover and animation frame comes here: without a listener the text is not made (the
    // chart's accessible interface reads it when asked). One action changes the model in several
    // steps (a folder opened: the centre, then the selection); the description is told once,
    // when they are all made.
    if (!Announce::listening() || accessibleTextPending_)
        return;
    accessibleTextPending_ = true;
    // A zero timer runs once the current event is done; with the chart as its context it is
    // dropped if the chart goes first.
    QTimer::singleShot(0, this, [this] {
        accessibleTextPending_ = false;
        const QString summary = accessibleSummary();
        if (summary == toldSummary_)
            return;
        toldSummary_ = summary;
        // Told here alone: the chart's interface reads the description live, so setting the
        // widget's own (which sends a change of its own) would tell it twice.
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        Announce::send(changed);
    });
}

// ---- Model changes -----------------------------------------------------------------------------

void SunburstView::onLayoutChanged() {
    maxDepth_ = 1;
    for (const SunburstSegment& segment : model_.segments())
        maxDepth_ = std::max(maxDepth_, segment.depth);
    // The copy held here describes the old layout, so it is dropped. Until the next mouse move the
    // pointer counts as over no segment.
    hoverSegment_.reset();
    lifts_.clear();
    // A focus or go-up fades the new rings in; a new scan or a rebuild replaces them at once.
    if (model_.changeAnimation() && Anim::enabled() && !base_.isNull() && isVisible()) {
        // base_ still shows the old layout, because ensureBase replaces it only at the next paint.
        // The fade needs that image, which is why base_ must not be cleared here.
        leaving_ = base_;
        entering_ = 0;
        // Otherwise the earlier fade would go on writing entering_ against the new one.
        if (transition_)
            transition_->stop();
        transition_ = Anim::run(
            this, model_.changeAnimation(),
            [this](double t) {
                entering_ = t;
                repaint();
            },
            [this] { leaving_ = QImage(); });
    } else {
        leaving_ = QImage();
        entering_ = 1;
    }
    refreshLifts();
    repaint();
}

void SunburstView::onTreeChanged() {
    // A new root gets no fade: with the base image gone, a layout change that arrives before the
    // next paint replaces the chart at once too.
    hoverSegment_.reset();
    lifts_.clear();
    leaving_ = QImage();
    entering_ = 1;
    invalidateBase();
    repaint();
}

void SunburstView::refreshLifts() {
    const std::vector<SunburstSegment> lifted = liftedSegments();
    // Rebuilt from the current set: a segment that stays lifted keeps its shape and progress, a
    // new one starts its spring, and one that is no longer lifted drops at once, without an
    // animation back.
    std::map<int, Lift> next;
    for (const SunburstSegment& segment : lifted) {
        auto found = lifts_.find(segment.id);
        if (found != lifts_.end()) {
            next.emplace(segment.id, std::move(found->second));
            continue;
        }
        Lift& lift = next[segment.id];
        const int id = segment.id;
        // The frames look the lift up by id, since the entry may have been dropped while the
        // spring still runs.
        Anim::run(this, liftSpring, [this, id](double t) {
            if (auto it = lifts_.find(id); it != lifts_.end()) {
                it->second.progress = t;
                repaint();
            }
        });
        // lifts_ does not hold this entry until it is replaced below, so with animations off the
        // full progress is set here rather than left to the callback.
        lift.progress = Anim::enabled() ? 0 : 1;
    }
    lifts_ = std::move(next);

    const bool lifting = !lifted.empty();
    // The chart dims when a first segment lifts and brightens when none is left; going from one
    // segment to another leaves the dimming alone.
    if (lifting == isLifted_)
        return;
    isLifted_ = lifting;
    // Starting from the present value avoids a jump when a fade is turned around: turned back at
    // 0.6, it stands at 0.3 halfway.
    const double from = dim_;
    const double to = lifting ? 1 : 0;
    if (dimming_)
        dimming_->stop();
    dimming_ = Anim::run(this, dimAnimation, [this, from, to](double t) {
        dim_ = from + (to - from) * t;
        repaint();
    });
}

void SunburstView::repaint() {
    // Hides QWidget::repaint: update() only schedules, so several calls within one event end in
    // one paint.
    update();
    updateAccessibleText();
    if (tooltipLayer_)
        tooltipLayer_->refresh(tooltipArea());
}

QRect SunburstView::tooltipArea() const {
    const std::optional<ChartTooltip> tip = tooltip();
    if (!tip || !tooltipLayer_)
        return {};
    const QPointF origin = mapTo(tooltipLayer_->parentWidget(), QPoint(0, 0));
    // The layer's rectangle is brought into chart coordinates, where the card is placed. This must
    // stay in step with paintTooltip, or the layer would refresh the wrong region.
    const QRectF area = QRectF(tooltipLayer_->rect()).translated(-origin).adjusted(2, 2, -2, -2);
    const QPointF point = tip->labelPoint.value_or(tip->anchor);
    QRectF shown = PathTooltip::keptInside(
        PathTooltip::placement(PathTooltip::size(tip->text), point, size(), tip->outward), area);
    if (tip->showsMarker) {
        const double d = SunburstTooltip::markerDiameter;
        shown |= QRectF(tip->anchor - QPointF(d / 2, d / 2), QSizeF(d, d));
    }
    // Back in the layer's coordinates, with 6 points added around the card and the marker, whose
    // halo reaches past the dot. A card at (10, 10) sized 100 by 30 with origin (20, 40) becomes
    // (24, 44) sized 112 by 42.
    return shown.translated(origin).adjusted(-6, -6, 6, 6).toAlignedRect();
}

// ---- Drawing -----------------------------------------------------------------------------------

SunburstView::BaseKey SunburstView::baseKey(double pixelRatio) const {
    // Whatever the base image depends on belongs in this key; an input left out would leave a
    // stale image on screen.
    return {model_.layoutVersion(), geometry(), changeColoring(), palette().cacheKey(), pixelRatio};
}

void SunburstView::invalidateBase() {
    base_ = QImage();
    dimmedBase_ = QImage();
    cachedKey_ = BaseKey{};
}

void SunburstView::ensureBase(double pixelRatio) {
    const BaseKey key = baseKey(pixelRatio > 0 ? pixelRatio : 1.0);
    if (!base_.isNull() && key == cachedKey_)
        return;
    // The image is sized in device pixels but painted in points: 300 by 200 points at a ratio of
    // 1.5 make 450 by 300 pixels.
    base_ = QImage((QSizeF(size()) * key.pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    base_.setDevicePixelRatio(key.pixelRatio);
    base_.fill(Qt::transparent);
    {
        QPainter painter(&base_);
        SunburstPainter::paintBase(painter, model_.segments(), key.geometry, key.changes, palette());
    }
    // The dimmed copy comes with the base, so that no hover frame works on every pixel.
    dimmedBase_ = DimmedImage::of(base_);
    ++dimmedCopies_;
    cachedKey_ = key;
    ++baseRedraws_;
    warmIcons(key.pixelRatio);
}

void SunburstView::warmIcons(double pixelRatio) {
    // The first icon drawn loads the icon theme; done here, the first hover frame never pays it.
    if (iconsWarmedAt_ == pixelRatio)
        return;
    for (const SunburstSegment& segment : model_.segments()) {
        if (segment.node && segment.node->kind() != FileNode::Kind::hidden) {
            (void)IconCache::icon(segment.node).pixmap(QSize(28, 28), pixelRatio);
            iconsWarmedAt_ = pixelRatio;
            return;
        }
    }
}

void SunburstView::paintBaseLayer(QPainter& painter) {
    // The ratio comes from what is painted on, so that a chart drawn into an image gets a base as
    // sharp as that image.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    ensureBase(ratio);
    auto drawLayer = [&](const QImage& plain, const QImage* dimmedLayer, double opacity) {
        // Dimming cross-fades to the dimmed copy.
        if (dim_ <= 0 || !dimmedLayer) {
            painter.setOpacity(opacity);
            painter.drawImage(0, 0, plain);
            return;
        }
        // At 0.25 the plain image is drawn at 0.75 and the dimmed one over it at 0.25. Fully
        // dimmed, the plain one is skipped.
        if (dim_ < 1) {
            painter.setOpacity(opacity * (1 - dim_));
            painter.drawImage(0, 0, plain);
        }
        painter.setOpacity(opacity * std::min(1.0, dim_));
        painter.drawImage(0, 0, *dimmedLayer);
    };
    painter.save();
    if (!leaving_.isNull() && entering_ < 1) {
        // The old rings fade out in place while the new ones grow over them from 0.88 to full
        // size; halfway, the scale is 0.94.
        drawLayer(leaving_, nullptr, 1 - entering_);
        const QPointF centre = rect().center() + QPointF(0.5, 0.5);
        const double scale = enteringScale + (1 - enteringScale) * entering_;
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawLayer(base_, &dimmedBase_, entering_);
    } else {
        drawLayer(base_, &dimmedBase_, 1);
    }
    painter.restore();
}

void SunburstView::paintChart(QPainter& painter, bool withTooltip) {
    const SunburstGeometry geo = geometry();
    const ScanComparison* changes = changeColoring();
    paintBaseLayer(painter);

    painter.save();
    // The shade weakens along with the base below it, from full strength undimmed to
    // DimmedImage::opacity when fully dimmed.
    painter.setOpacity(1 - (1 - DimmedImage::opacity) * dim_);
    SunburstPainter::paintHighlight(painter, model_.segments(), geo, model_.collector());
    painter.restore();

    for (const SunburstSegment& segment : liftedSegments()) {
        auto found = lifts_.find(segment.id);
        if (found == lifts_.end())
            continue;
        Lift& lift = found->second;
        // The shape is built on first use and again after a change of geometry or colouring; in
        // between, a frame only passes it a new progress.
        if (!lift.shape || !(lift.geometry == geo) || lift.changes != changes) {
            lift.shape = std::make_unique<LiftedSegment>(segment, geo, changes);
            lift.geometry = geo;
            lift.changes = changes;
        }
        lift.shape->paint(painter, lift.progress);
    }

    if (showsFocusRing()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::accent(palette()), focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        // With a pen of 2.5 the ring reaches 4.25 points past the chart's radius, inside the 6
        // points that geometry() leaves free.
        const double r = geo.radius() + focusRingGap;
        painter.drawEllipse(SunburstAngles::center(geo), r, r);
        painter.restore();
    }

    CenterLabel::paint(painter, CenterLabel::content(model_, hoverSegment_, hoveringCenter_),
                       centerFrame(geo), palette(), this);
    if (withTooltip)
        paintTooltip(painter, QPointF(0, 0), rect(), this);
    if (changes)
        ChangesLegend::paint(painter, size(), palette(), this);
}

CenterLabel::Frame SunburstView::centerFrame(const SunburstGeometry& geometry) {
    return {SunburstAngles::center(geometry), geometry.radius() * geometry.centerRatio() * 1.6,
            SunburstPainter::diskRadius(geometry)};
}

void SunburstView::paintTooltip(QPainter& painter, QPointF origin, const QRectF& area,
                                const QWidget* paintedOn) {
    const std::optional<ChartTooltip> tip = tooltip();
    if (!tip)
        return;
    painter.save();
    // From here on coordinates are the chart's own; `area` came in the painter's, so it is shifted
    // back by the origin below.
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    if (tip->showsMarker) {
        const double d = SunburstTooltip::markerDiameter;
        const QRectF dot(tip->anchor - QPointF(d / 2, d / 2), QSizeF(d, d));
        for (int step = 2; step >= 1; --step) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::white(0, 0.25 / 2));
            painter.drawEllipse(dot.adjusted(-step, -step, step, step));
        }
        painter.setBrush(Theme::accent(palette()));
        painter.setPen(QPen(Qt::white, 2));
        // Half of the 2-point pen falls outside the ellipse, so shrinking it by 1 on each side
        // keeps the whole dot 11 points wide.
        painter.drawEllipse(dot.adjusted(1, 1, -1, -1));
    }
    PathTooltip::paint(painter, tip->text, tip->labelPoint.value_or(tip->anchor), size(), tip->outward,
                       area.translated(-origin).adjusted(2, 2, -2, -2), palette(), paintedOn);
    painter.restore();
}

void SunburstView::ensureTooltipLayer() {
    QWidget* host = parentWidget();
    // A chart moved to another parent needs a new layer there, since a layer covers only the
    // parent it was made for. Without a parent there is no layer and paintEvent draws the card
    // itself.
    if (tooltipLayer_ && tooltipLayer_->parentWidget() == host)
        return;
    delete tooltipLayer_.data();
    if (host)
        tooltipLayer_ = new SunburstTooltipLayer(*this, *host);
}

void SunburstView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintChart(painter, !tooltipLayer_);
}

// At a larger desktop font the centre's texts grow while the window's least size stays: the
// chart keeps the height its centre needs to hold a title on two rows.
void SunburstView::followFont() {
    // Only a larger font raises the height: a scale of 1.2 gives 258, one of 0.8 stays at 215.
    setMinimumSize(120, static_cast<int>(std::lround(leastHeight * std::max(1.0, TextStyles::scale()))));
}

void SunburstView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        repaint();
    if (event->type() == QEvent::FontChange)
        followFont();
    QWidget::changeEvent(event);
}

bool SunburstView::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        if (tooltipLayer_)
            tooltipLayer_->update();
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        ensureTooltipLayer();
    const bool handled = QWidget::event(event);
    // Moved or resized (the window was, under a resting pointer): the card moves with the chart
    // and may turn; it is drawn again where it was and where it goes.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && tooltipLayer_)
        tooltipLayer_->refresh(tooltipArea());
    return handled;
}

} // namespace tarvenik
