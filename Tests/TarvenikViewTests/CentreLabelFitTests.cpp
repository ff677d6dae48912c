// The chart's centre label stays inside the centre disk: in the main window at its minimum size,
// with the application font 1.3 times larger and at a device pixel ratio of 1.5.
#include "FontScale.h"
#include "SunburstFixture.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Sunburst/CenterLabel.h"
#include "Tarvenik/Views/Sunburst/SunburstPainter.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <optional>

#include <cmath>

namespace tarvenik::testing {
namespace {

constexpr std::int64_t MB = 1'000'000;

class CentreLabelFit : public ChartTest {
protected:
    void SetUp() override {
        makeModel();
        platform.settings->setValue(SettingsKey::coachMarksDone, true);
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        // Long names, a folder that grew by 12.3 MB, a new one of about a quarter, and small files
        // the chart groups.
        auto tree = [](bool previous) {
            fixtures::TreeBuilder b("/data/Holiday Photos and Videos 2026", "Holiday Photos and Videos 2026");
            FileNode* movies = b.folder(b.root(), "Movies");
            b.file(movies, "Interview raw footage.mp4", previous ? 40 * MB : 52'300'000);
            b.file(b.folder(b.root(), "Music"), "Album.flac", 20 * MB);
            if (!previous)
                b.file(b.folder(b.root(), "Exported Albums for the Family"), "export.zip", 26 * MB);
            for (int i = 0; i < 30; ++i)
                b.file(b.root(), "note " + std::to_string(i) + ".txt", 20'000);
            return b.finish();
        };
        openTree(tree(false), tree(true));
        ASSERT_TRUE(waitFor([&] { return model->comparison() != nullptr; }));
        view = std::make_unique<SunburstView>(*model);
    }

    // The texts the chart's centre label draws, painted at `ratio`.
    static std::vector<textfit::DrawnText> centreTexts(SunburstView& chart, double ratio) {
        std::vector<textfit::DrawnText> drawn;
        textfit::setRecorder([&](const textfit::DrawnText& text) {
            if (text.widget == &chart && !text.inside.isEmpty())
                drawn.push_back(text);
        });
        QImage image((QSizeF(chart.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        chart.render(&image);
        textfit::setRecorder({});
        return drawn;
    }

    void pointAtNode(SunburstView& chart, const FileNode* target) {
        for (const SunburstSegment& s : model->segments())
            if (target ? s.node == target : s.isAggregate()) {
                pointAtChart(chart, middle(chart, s));
                return;
            }
        ADD_FAILURE() << "no segment";
    }
    static void pointAtChart(SunburstView& chart, QPointF p) {
        QMouseEvent move(QEvent::MouseMove, p, chart.mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&chart, &move);
    }
};

// Every state the centre shows (the open folder with its change figure, a pointed new item, an
// item that grew, a group of small items, "Up One Level"), at the smallest window, with a font
// 1.3 times larger and at ratio 1.5: every line lies inside the disk, the title and the whole
// size always stay, and what does not fit goes icon first, then the percentage or count, then
// the change.
TEST_F(CentreLabelFit, EveryLineStaysInsideTheDiskAtTheSmallestWindowLargeFontsAndRatio) {
    struct Setting {
        const char* what;
        double font;
        double ratio;
    };
    struct State {
        const char* what;
        const char* pointed; // relative path, "" for the group, nullptr for none
        bool upOneLevel;
        const char* change; // the change figure it carries, or nullptr
    };
    const State states[] = {
        {"open folder with a change figure", nullptr, false, "+38.3 MB"},
        {"pointed new item", "Exported Albums for the Family", false, "New"},
        {"pointed item that grew", "Movies", false, "+12.3 MB"},
        {"small items", "", false, nullptr},
        {"up one level", nullptr, true, nullptr},
    };
    for (const Setting& setting :
         {Setting{"default", 1, 1}, Setting{"font x1.3", 1.3, 1}, Setting{"ratio 1.5", 1, 1.5}}) {
        const FontScale scale(setting.font);
        model->setCurrent(model->root());
        SmallestWindow smallest(*model);
        ASSERT_TRUE(smallest.ready());
        ASSERT_EQ(smallest.window.size(), QSize(960, 640));
        SunburstView* chart = smallest.chart;
        for (const State& state : states) {
            const std::string where = std::string(setting.what) + ", " + state.what;
            model->setCurrent(state.upOneLevel ? node("Movies") : model->root());
            QApplication::processEvents();
            if (state.upOneLevel)
                pointAtChart(*chart, SunburstAngles::center(chart->geometry()));
            else if (state.pointed)
                pointAtNode(*chart, *state.pointed ? node(state.pointed) : nullptr);
            const CenterLabel::Content content =
                CenterLabel::content(*model, chart->hoverSegment(), chart->hoveringCenter());
            ASSERT_EQ(content.state, state.upOneLevel ? CenterLabel::State::upOneLevel
                                     : !state.pointed ? CenterLabel::State::openFolder
                                     : *state.pointed ? CenterLabel::State::pointedItem
                                                      : CenterLabel::State::smallItems)
                << where;
            if (state.change) {
                ASSERT_EQ(content.delta.text(), QString::fromUtf8(state.change)) << where;
            }

            // What is painted: every line's glyphs inside the disk.
            const CenterLabel::Frame frame = SunburstView::centerFrame(chart->geometry());
            const std::vector<textfit::DrawnText> drawn = centreTexts(*chart, setting.ratio);
            ASSERT_FALSE(drawn.empty()) << where;
            for (const textfit::DrawnText& text : drawn) {
                double reach = 0;
                for (const QPointF corner :
                     {text.ink.topLeft(), text.ink.topRight(), text.ink.bottomLeft(), text.ink.bottomRight()})
                    reach = std::max(
                        reach, std::hypot(corner.x() - frame.centre.x(), corner.y() - frame.centre.y()));
                EXPECT_LE(reach, frame.diskRadius + 0.5)
                    << where << ": \"" << text.shown.toStdString() << "\" leaves the disk of radius "
                    << frame.diskRadius;
            }

            // The lines: the title and the whole size stay; the rest goes in its order.
            const std::vector<CenterLabel::Line> lines = CenterLabel::layout(content, frame, QPalette());
            auto has = [&](const QString& full) {
                return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.full == full; });
            };
            const bool image =
                std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.drawImage; });
            QString title; // the rows before the size (all of "Up One Level") stand for the title
            for (const CenterLabel::Line& line : lines) {
                if (line.isSize)
                    break;
                if (!line.drawImage)
                    title += line.full;
            }
            EXPECT_EQ(title.remove(QLatin1Char(' ')), QString(content.title).remove(QLatin1Char(' ')))
                << where;
            if (!content.size.isEmpty()) {
                auto size = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.isSize; });
                ASSERT_NE(size, lines.end()) << where;
                EXPECT_EQ(size->text, content.size) << where;
            }
            const bool detail = !content.detail.isEmpty() && has(content.detail);
            const bool change = content.delta.isShown() && has(content.delta.text());
            EXPECT_TRUE(!image || content.detail.isEmpty() || detail)
                << where << ": the percentage or count went before the icon";
            EXPECT_TRUE(!detail || !content.delta.isShown() || change)
                << where << ": the change went before the percentage or count";
            EXPECT_TRUE(!image || !content.delta.isShown() || change)
                << where << ": the change went before the icon";
            pointAtChart(*chart, QPointF(1, 1));
        }
    }
}

// Where the disk has room, nothing is left out.
TEST_F(CentreLabelFit, AChartWithRoomShowsEveryLine) {
    view->resize(840, 760);
    model->setCurrent(model->root());
    pointAt(middle(segmentOf(node("Exported Albums for the Family"))));
    const CenterLabel::Content content = CenterLabel::content(*model, view->hoverSegment(), false);
    ASSERT_EQ(content.state, CenterLabel::State::pointedItem);
    const std::vector<CenterLabel::Line> lines =
        CenterLabel::layout(content, SunburstView::centerFrame(view->geometry()), QPalette());
    QStringList shown;
    for (const CenterLabel::Line& line : lines)
        shown << (line.drawImage ? QStringLiteral("(icon)") : line.text);
    EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(),
              "(icon) | Exported Albums for the | Family | 26 MB | " + content.detail.toStdString() +
                  " | New");
}

// A title breaks only between words, a number with its separators being one word; a hint takes
// a second row before it is cut, the icon giving up its room first. At the smallest window, at
// the default font and at the fonts desktops set.
TEST_F(CentreLabelFit, TitlesBreakBetweenWordsAndNeverInsideANumber) {
    struct Setting {
        const char* what;
        int pixels; // 0: as set up
    };
    for (const Setting setting : {Setting{"default", 0}, Setting{"17 px", 17}, Setting{"18 px", 18}}) {
        std::optional<DesktopFont> font;
        if (setting.pixels)
            font.emplace(setting.pixels);
        model->setCurrent(model->root());
        SmallestWindow smallest(*model);
        ASSERT_TRUE(smallest.ready());
        SunburstView* chart = smallest.chart;
        const CenterLabel::Frame frame = SunburstView::centerFrame(chart->geometry());

        CenterLabel::Content group;
        group.state = CenterLabel::State::smallItems;
        group.title = CenterLabel::tr("%1 small items").arg(QLocale().toString(3200));
        group.size = QStringLiteral("12.4 MB");
        group.detail = QStringLiteral("3%");
        CenterLabel::Content up;
        up.state = CenterLabel::State::upOneLevel;
        up.title = CenterLabel::tr("Up One Level");
        for (const CenterLabel::Content& content : {group, up}) {
            const std::string where = std::string(setting.what) + ", " + content.title.toStdString();
            QStringList rows, stands;
            for (const CenterLabel::Line& line : CenterLabel::layout(content, frame, QPalette())) {
                if (line.isSize)
                    break;
                if (!line.drawImage) {
                    rows << line.text;
                    stands << line.full;
                }
            }
            const std::string shown = rows.join(QStringLiteral(" / ")).toStdString();
            // At the desktops' fonts the disk of the smallest window may leave the group's count
            // one row, cut in the middle (the size stays whole), but never a number split in two.
            if (setting.pixels && content.state == CenterLabel::State::smallItems && rows.size() == 1)
                continue;
            ASSERT_EQ(rows.size(), 2) << where << ": " << shown;
            EXPECT_EQ(stands.join(u' '), content.title) << where << ": " << shown;
            // The first row whole; the number in it whole.
            EXPECT_EQ(rows.front(), stands.front()) << where << ": " << shown;
            if (content.state == CenterLabel::State::smallItems) {
                EXPECT_TRUE(rows.front().startsWith(QLocale().toString(3200) + u' ') ||
                            rows.front() == QLocale().toString(3200))
                    << where << ": " << shown;
            } else if (!setting.pixels) { // a short hint whole where two rows hold it
                EXPECT_EQ(rows.join(u' '), content.title) << where << ": " << shown;
            }
        }
    }
}

// The break rule by itself: between words at the last place the first row holds, never inside a
// number (grouping comma, point or narrow space), and one row cut in the middle when not even
// the first word fits.
TEST_F(CentreLabelFit, TitleRowsBreakOnlyBetweenWords) {
    const QFont font = TextStyles::font(TextStyle::callout, QFont::DemiBold);
    auto width = [&](const QString& text) { return QFontMetricsF(font).horizontalAdvance(text) + 1; };
    struct Case {
        QString title;
        QString roomFor; // the rows' width: this text's
        QString firstRow;
    };
    const Case cases[] = {
        {QStringLiteral("3,200 small items"), QStringLiteral("3,200 sm"), QStringLiteral("3,200")},
        {QStringLiteral("3,200 small items"), QStringLiteral("3,200 small"), QStringLiteral("3,200 small")},
        {QStringLiteral("3.200 small items"), QStringLiteral("3.200 s"), QStringLiteral("3.200")},
        {QStringLiteral("3\u202F200 small items"), QStringLiteral("3\u202F200 s"),
         QStringLiteral("3\u202F200")},
        {QStringLiteral("12,345,678 files"), QStringLiteral("12,345,678 f"), QStringLiteral("12,345,678")},
        {QStringLiteral("Up One Level"), QStringLiteral("Up One L"), QStringLiteral("Up One")},
    };
    for (const Case& c : cases) {
        const QStringList rows = CenterLabel::titleLines(c.title, width(c.roomFor));
        ASSERT_EQ(rows.size(), 2) << c.title.toStdString() << ": "
                                  << rows.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(rows.front(), c.firstRow)
            << c.title.toStdString() << " at the width of \"" << c.roomFor.toStdString() << "\"";
    }
    // Narrower than the number: one row, cut in the middle, the number never split over two.
    const QStringList one =
        CenterLabel::titleLines(QStringLiteral("3,200 small items"), width(QStringLiteral("3,2")));
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(one.front().contains(QStringLiteral("…")));
}

} // namespace
} // namespace tarvenik::testing
