#pragma once

// The summary inside the chart's centre disk: the pointed item, a group of small items,
// "Up One Level", or the open folder. Its content is a pure function of the pointer state and
// the model; paint() draws it centred on a point.

#include "Tarvenik/Presentation/DeltaLabel.h"

#include "TarvenikCore/SunburstLayout.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPalette;
class QWidget;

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

    // Where the label may draw: centred on `centre`, each line at most `width` points and no
    // wider than the chord of the centre disk (of `diskRadius`) at its height; a size too wide
    // for that takes the whole chord.
    struct Frame {
        QPointF centre;
        double width = 0;
        double diskRadius = 0;
    };
    // One drawn line of the stack: a text in its font and colour, or an image.
    struct Line {
        QString text; // as shown
        QString full; // what it stands for
        QFont font;
        QColor colour;
        QRectF rect; // its row; the text is centred in it and has its width as room
        bool isSize = false;
        std::function<void(QPainter&, const QRectF&)> drawImage; // set for images
    };

    static Content content(const AppModel& model, const std::optional<SunburstSegment>& hoverSegment,
                           bool hoveringCenter);
    // The lines of `content` in `frame`, top to bottom. When the disk has no height for all of
    // them, the icon goes first, then the percentage or count, then the change; the title (at
    // most two lines, one when even so the disk is too small) and the whole size always stay.
    static std::vector<Line> layout(const Content& content, const Frame& frame, const QPalette& palette);
    // Draws them; their texts are reported as drawn by `widget`, inside the disk (the clipping
    // check).
    static void paint(QPainter& painter, const Content& content, const Frame& frame, const QPalette& palette,
                      const QWidget* widget = nullptr);
    // The title broken into at most two lines of `width`, cut in the middle when longer.
    static QStringList titleLines(const QString& title, double width);
    // The smallest pixel size the size line shrinks to before it takes the disk's chord.
    static int sizeFloor();
};

} // namespace tarvenik
