#include "Tarvenik/Views/Sunburst/SunburstAccessible.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Sunburst/CenterLabel.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tarvenik {

namespace {

// A graphic whose description is the chart's as it is when read.
class ChartInterface final : public QAccessibleWidget {
public:
    explicit ChartInterface(SunburstView* chart) : QAccessibleWidget(chart, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description)
            return static_cast<const SunburstView*>(widget())->accessibleSummary();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* chartInterface(const QString& key, QObject* object) {
    if (key == QLatin1String(SunburstView::staticMetaObject.className()))
        if (auto* chart = qobject_cast<SunburstView*>(object))
            return new ChartInterface(chart);
    return nullptr;
}

QString nameOf(const FileNode* node) {
    return node->kind() == FileNode::Kind::hidden
               ? CenterLabel::tr("Hidden Space")
               : QString::fromStdString(unicode::displayText(node->name()));
}

// An item moved to the Trash stays the model's pointed or selected item until they change; the
// chart names only what is still in the tree shown.
bool inTree(const AppModel& model, const FileNode* node) {
    return node && model.root() && node->topmostAncestor() == model.root();
}

} // namespace

QString SunburstAccessible::name() {
    return tr("Ring Chart");
}

QString SunburstAccessible::description(const AppModel& model,
                                        const std::optional<SunburstSegment>& hoverSegment) {
    const FileNode* current = model.current();
    if (!current)
        return {};
    QString text = tr("Open folder: %1, %2.").arg(nameOf(current), ByteCount::format(current->size()));
    // What the centre label shows for the pointer, else the row pointed at in the list, else
    // the selection.
    if (hoverSegment) {
        const CenterLabel::Content pointed = CenterLabel::content(model, hoverSegment, false);
        text += QLatin1Char(' ') + tr("Pointed item: %1, %2.").arg(pointed.title, pointed.size);
    } else if (const FileNode* hovered = model.hovered(); inTree(model, hovered)) {
        text += QLatin1Char(' ') +
                tr("Pointed item: %1, %2.").arg(nameOf(hovered), ByteCount::format(hovered->size()));
    } else if (const FileNode* selected = model.selected(); inTree(model, selected)) {
        text += QLatin1Char(' ') +
                tr("Selected item: %1, %2.").arg(nameOf(selected), ByteCount::format(selected->size()));
    }
    return text;
}

void SunburstAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(chartInterface);
        return true;
    }();
    (void)installed;
}

} // namespace tarvenik
