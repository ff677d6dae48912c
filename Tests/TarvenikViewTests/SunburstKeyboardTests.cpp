// The ring chart from the keyboard and for screen readers: focus, its ring, the node menu
// asked for by key, and what the chart says about itself.
#include "SunburstFixture.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace tarvenik::testing {
namespace {

// A window with a text field above the chart, as the results screen has its search field.
struct ChartWindow {
    explicit ChartWindow(AppModel& model) {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        chart = new SunburstView(model, &window);
        chart->setFixedSize(400, 400);
        layout->addWidget(field);
        layout->addWidget(chart);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    QLineEdit* field = nullptr;
    SunburstView* chart = nullptr;
};

TEST_F(ChartTest, TabAndAClickGiveTheChartTheKeyboardWithARingInBothPalettes) {
    view.reset();
    ChartWindow host(*model);
    SunburstView& chart = *host.chart;
    const SunburstGeometry g = chart.geometry();
    // Above the chart, between the outer ring and the ring's place.
    const QPoint onRing(static_cast<int>(g.center().x), static_cast<int>(g.center().y - g.radius() - 3));
    for (const bool dark : {false, true}) {
        host.window.setPalette(dark ? Theme::darkPalette() : QPalette());
        const QColor accent = Theme::accent(chart.palette());
        host.field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(host.field->hasFocus());
        EXPECT_FALSE(near(chart.grab().toImage().pixelColor(onRing), accent, 40)) << dark;

        QTest::keyClick(host.field, Qt::Key_Tab);
        EXPECT_TRUE(chart.hasFocus()) << dark;
        EXPECT_TRUE(chart.showsFocusRing()) << dark;
        EXPECT_TRUE(near(chart.grab().toImage().pixelColor(onRing), accent, 40))
            << dark << " " << chart.grab().toImage().pixelColor(onRing).name().toStdString();
    }

    // A click, even outside the rings, takes the keyboard from the field.
    host.field->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(chart.hasFocus());
    host.field->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, middle(chart, segmentOf(node("D/d1.bin"))).toPoint());
    EXPECT_TRUE(chart.hasFocus());
}

TEST_F(ChartTest, TheMenuKeyOpensTheSelectedNodesMenuAtItsSegment) {
    view.reset();
    ChartWindow host(*model);
    SunburstView& chart = *host.chart;
    auto requestFromKeyboard = [&] {
        const QPoint at = chart.rect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at, chart.mapToGlobal(at), Qt::NoModifier);
        QApplication::sendEvent(&chart, &request);
        return chart.findChild<QMenu*>();
    };
    auto middleOf = [&](const SunburstSegment& s) { return middle(chart, s); };

    // Nothing selected: no menu, even with the pointer on a segment.
    QMouseEvent move(QEvent::MouseMove, middleOf(segmentOf(node("A"))), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    ASSERT_EQ(model->hovered(), node("A"));
    EXPECT_EQ(requestFromKeyboard(), nullptr);

    model->setSelected(node("C/node_modules"));
    const QPointF segment = middleOf(segmentOf(node("C/node_modules")));
    EXPECT_EQ(chart.keyboardMenuPoint(), segment);
    QMenu* menu = requestFromKeyboard();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    // Attached at the segment's point (by whichever corner keeps it on the screen).
    const QPoint at = chart.mapToGlobal(segment.toPoint());
    const QRect shown = menu->geometry();
    EXPECT_TRUE(std::abs(shown.left() - at.x()) <= 1 || std::abs(shown.right() + 1 - at.x()) <= 1)
        << shown.left() << " " << at.x();
    EXPECT_TRUE(std::abs(shown.top() - at.y()) <= 1 || std::abs(shown.bottom() + 1 - at.y()) <= 1)
        << shown.top() << " " << at.y();
    menu->close();
    QApplication::processEvents();
    delete chart.findChild<QMenu*>();

    // A selected node without a segment of its own (folded into a group): at the centre.
    model->setSelected(node("A/tiny15"));
    EXPECT_EQ(chart.keyboardMenuPoint(), SunburstAngles::center(chart.geometry()));
}

TEST_F(ChartTest, ScreenReadersHearAGraphicNamingTheOpenFolderAndThePointedItem) {
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->role(), QAccessible::Graphic);
    EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("Ring Chart"));
    auto description = [&] { return chart->text(QAccessible::Description); };
    const QString open = QStringLiteral("Open folder: chart, %1.").arg(ByteCount::format(100'000));
    EXPECT_EQ(description(), open);

    pointAt(middle(segmentOf(node("A"))));
    EXPECT_EQ(description(), open + QStringLiteral(" Pointed item: A, %1.").arg(ByteCount::format(26'000)));
    pointAt(middle(*group()));
    EXPECT_EQ(description(),
              open + QStringLiteral(" Pointed item: 20 small items, %1.").arg(ByteCount::format(1'800)));
    leave();
    model->setSelected(node("B"));
    EXPECT_EQ(description(), open + QStringLiteral(" Selected item: B, %1.").arg(ByteCount::format(25'000)));
    // A row pointed in the list wins over the selection.
    model->setHovered(node("D"));
    EXPECT_EQ(description(), open + QStringLiteral(" Pointed item: D, %1.").arg(ByteCount::format(24'000)));
    model->setHovered(nullptr);
    model->focus(node("D"), true);
    EXPECT_TRUE(
        description().startsWith(QStringLiteral("Open folder: D, %1.").arg(ByteCount::format(24'000))))
        << description().toStdString();
}

} // namespace
} // namespace tarvenik::testing
