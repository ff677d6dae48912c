/*
 * Lays out an orange panel in one row: a painted shield, a headline over an explanation, and a
 * button that asks the model to open the settings. All of it is built once in the constructor. The
 * banner never checks the access state itself; the home screen shows or hides it as the model's
 * state changes.
 */
#include "Tarvenik/Views/Home/FullDiskAccessBanner.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ToneLabel.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvenik {

namespace {

class ShieldIcon final : public QWidget {
public:
    explicit ShieldIcon(QWidget* parent) : QWidget(parent) {
        // Worked out once, so a later change of text scale does not resize the icon. A scaled
        // title size of 21.6 rounds to 22 and gives a 26 by 26 widget.
        const int size =
            static_cast<int>(std::lround(TextStyles::basePixelSize(TextStyle::title) * TextStyles::scale()));
        setFixedSize(size + 4, size + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::draw(painter, QRectF(rect()), "lock.shield.fill", Theme::orange());
    }
};

} // namespace

FullDiskAccessBanner::FullDiskAccessBanner(AppModel& model, QWidget* parent)
    : TintedPanel([](const QPalette&) { return Theme::orange(); }, 0.1, 0.3, 12, parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    row->addWidget(new ShieldIcon(this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(
        new ToneLabel(tr("Full Disk Access is off"), TextStyle::headline, Tone::primary, std::nullopt, this));
    auto* explanation =
        new ToneLabel(tr("Without it, some folders can’t be read and “Hidden Space” looks larger than "
                         "it is. Allow Tarvenik in System Settings, then relaunch the app."),
                      TextStyle::callout, Tone::secondary, std::nullopt, this);
    explanation->setWordWrap(true);
    texts->addWidget(explanation);
    // The texts take the spare width, which keeps the button at the far end.
    row->addLayout(texts, 1);
    settings_ = new CardButton(tr("Open Settings"), std::string(), CardButton::Style::standard,
                               CardButton::Size::regular, this);
    row->addWidget(settings_, 0, Qt::AlignVCenter);
    // Holds the model by reference, so the model must outlive the banner.
    connect(settings_, &QAbstractButton::clicked, this, [&model] { model.openFullDiskAccessSettings(); });
}

} // namespace tarvenik
