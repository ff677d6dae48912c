#pragma once

// The ring chart as screen readers see it: one graphic, named for what it is and described by
// the open folder and the pointed (else the selected) item, with their sizes.

#include "TarvenikCore/SunburstLayout.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

namespace tarvenik {

class AppModel;

class SunburstAccessible {
    Q_DECLARE_TR_FUNCTIONS(SunburstAccessible)
public:
    SunburstAccessible() = delete;

    static QString name();
    // `hoverSegment` is the segment under the pointer on the chart, if any.
    static QString description(const AppModel& model, const std::optional<SunburstSegment>& hoverSegment);
    // Makes every chart a graphic for screen readers (once per process).
    static void install();
};

} // namespace tarvenik
