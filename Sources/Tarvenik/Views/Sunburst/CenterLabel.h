#pragma once

// The summary inside the chart's centre disk: the pointed item, a group of small items,
// "Up One Level", or the open folder. Its content is a pure function of the pointer state and
// the model; paint() draws it centred on a point.

#include "Tarvenik/Presentation/DeltaLabel.h"

#include "TarvenikCore/SunburstLayout.h"

#include <QCoreApplication>
#include <QPointF>
#include <QString>

#include <optional>

class QPainter;
class QPalette;

namespace tarvenik {

class AppModel;

class CenterLabel {
    Q_DECLARE_TR_FUNCTIONS(CenterLabel)
public:
    enum class State { pointedItem, smallItems, upOneLevel, openFolder, empty };
    struct Content {
        State state = State::empty;
        const FileNode* node = nullptr; // whose icon is shown (pointed item)
        QString title;
        QString size;
        QString detail; // percentage or file count
        DeltaLabel delta;
    };

    static Content content(const AppModel& model, const std::optional<SunburstSegment>& hoverSegment,
                           bool hoveringCenter);
    // Draws `content` centred on `centre` within `width` points.
    static void paint(QPainter& painter, const Content& content, QPointF centre, double width,
                      const QPalette& palette);
    // The title broken into at most two lines of `width`, cut in the middle when longer.
    static QStringList titleLines(const QString& title, double width);
};

} // namespace tarvenik
