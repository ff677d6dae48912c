// The screens' toolkit: symbols, text styles, animations, the focus ring, popups on the screen.
#include "Tarvenik/Views/Cleanup/CardHeader.h"
#include "Tarvenik/Views/CleanupRules/CheckBox.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/CheckBoxLook.h"
#include "Tarvenik/Views/Kit/LinkButton.h"
#include "Tarvenik/Views/Kit/ProminentButton.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tarvenik {
namespace {

TEST(Symbols, EveryNameResolvesToAGlyphOfTheIconFont) {
    const QString family = Symbols::fontFamily();
    ASSERT_FALSE(family.isEmpty()) << "the Material Icons font is not installed";
    QFont font(family);
    font.setPixelSize(24);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    ASSERT_EQ(Symbols::table().size(), 75u);
    for (const SymbolRow& row : Symbols::table()) {
        EXPECT_TRUE(raw.supportsCharacter(row.first)) << row.name;
        if (row.second) {
            EXPECT_TRUE(raw.supportsCharacter(row.second)) << row.name;
        }
        // Something is drawn, in the given colour.
        const QImage image = Symbols::pixmap(row.name, 24, Qt::red, 1).toImage();
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = qAlpha(image.pixel(x, y)) > 128;
        EXPECT_TRUE(inked) << row.name;
    }
    EXPECT_EQ(Symbols::find("no.such.symbol"), nullptr);
    EXPECT_TRUE(Symbols::icon("no.such.symbol", 16, Qt::black).isNull());
}

TEST(TextStyles, SizesScaleWithTheApplicationFont) {
    const double scale = TextStyles::scale();
    EXPECT_GT(scale, 0);
    EXPECT_EQ(TextStyles::font(TextStyle::largeTitle).pixelSize(), qRound(26 * scale));
    EXPECT_EQ(TextStyles::font(TextStyle::caption).pixelSize(), qRound(10 * scale));
    EXPECT_EQ(TextStyles::font(TextStyle::headline).weight(), QFont::Bold);
    EXPECT_EQ(TextStyles::font(TextStyle::body, QFont::DemiBold).weight(), QFont::DemiBold);
}

TEST(Anim, OffRunsTheLastStepAtOnce) {
    ASSERT_FALSE(Anim::enabled());
    double last = -1;
    bool finished = false;
    EXPECT_EQ(
        Anim::run(
            nullptr, ChangeAnimation::easeOut(0.3), [&](double t) { last = t; }, [&] { finished = true; }),
        nullptr);
    EXPECT_EQ(last, 1.0);
    EXPECT_TRUE(finished);
    EXPECT_EQ(Anim::milliseconds(0.3), 0);
}

TEST(Anim, CurvesStartAtZeroAndEndAtOne) {
    for (const ChangeAnimation& shape :
         {ChangeAnimation::easeOut(0.3), ChangeAnimation::easeInOut(0.35), ChangeAnimation::spring(0.3, 1.0),
          ChangeAnimation::spring(0.4, 0.7)}) {
        EXPECT_NEAR(Anim::progress(shape, 0), 0, 1e-9);
        EXPECT_NEAR(Anim::progress(shape, 1), 1, 1e-9);
        EXPECT_GT(Anim::progress(shape, 0.5), 0.4);
    }
    // Ease-out is ahead of linear time, ease-in-out behind it at the start.
    EXPECT_GT(Anim::progress(ChangeAnimation::easeOut(1), 0.25), 0.25);
    EXPECT_LT(Anim::progress(ChangeAnimation::easeInOut(1), 0.25), 0.25);
}

// The controls that draw themselves, and the label-less check box the platform style would draw
// no frame for, show a ring in the accent colour once the keyboard moved the focus to them.
TEST(FocusRing, SelfDrawnControlsShowTheKeyboardFocusInBothPalettes) {
    const QPalette original = QApplication::palette();
    for (const QPalette& palette : {original, Theme::darkPalette()}) {
        QApplication::setPalette(palette);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        layout->addWidget(field);
        auto* cleanupBox = new CheckBox(&window);
        auto* header = new CardHeader(&window);
        header->setMinimumSize(200, 40);
        auto* button = new ProminentButton(QStringLiteral("Add to Delete List"), &window);
        auto* bare = new QCheckBox(&window);
        CheckBoxLook::apply(*bare);
        QPushButton* link = makeLinkButton(QStringLiteral("Skip Tips"), &window);
        const std::vector<QWidget*> controls{cleanupBox, header, button, bare, link};
        for (QWidget* control : controls)
            layout->addWidget(control);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const QColor accent = Theme::accent(palette);
        const auto ringPixels = [&](QWidget* control) {
            const QImage image = control->grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    count += std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                                 std::abs(c.blue() - accent.blue()) <
                             60;
                }
            return count;
        };
        for (QWidget* control : controls) {
            field->setFocus(Qt::TabFocusReason);
            const int before = ringPixels(control);
            control->setFocus(Qt::TabFocusReason);
            window.setAttribute(Qt::WA_KeyboardFocusChange);
            ASSERT_TRUE(control->hasFocus());
            const int after = ringPixels(control);
            // A white ring inside the prominent button's accent fill takes accent pixels away.
            EXPECT_GE(std::abs(after - before), 2 * std::min(control->width(), control->height()))
                << control->metaObject()->className() << " dark " << Theme::isDark(palette);
        }
    }
    QApplication::setPalette(original);
}

// The tray's panel and the history's list hang from what opened them: below it, above it when
// the room below is short, inside the available area (a panel's strut taken off) either way.
TEST(ScreenFitTest, APopupHangsFromItsAnchorInsideTheArea) {
    const QRect area(0, 32, 1024, 736); // under a 32 px top panel
    const QSize size(300, 200);
    struct Case {
        const char* what;
        QRect anchor;
        QPoint expected;
    };
    for (const Case& c : std::vector<Case>{
             {"below, centred", QRect(400, 100, 40, 20), QPoint(269, 124)},
             {"above when the room below is short", QRect(400, 700, 40, 20), QPoint(269, 496)},
             {"an icon on the top panel", QRect(990, 4, 24, 24), QPoint(724, 32)},
             {"short of room both ways: from the top", QRect(400, 150, 40, 600), QPoint(269, 32)},
             {"an anchor at the left edge", QRect(0, 300, 10, 10), QPoint(0, 314)},
             {"an anchor below the area", QRect(500, 780, 10, 10), QPoint(354, 568)},
         }) {
        SCOPED_TRACE(c.what);
        const QPoint at = ScreenFit::hangingOrigin(c.anchor, size, area, 4);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(area.contains(QRect(at, size))) << at.x() << "," << at.y();
    }
    // Larger than the area: its beginning shows.
    EXPECT_EQ(ScreenFit::hangingOrigin(QRect(400, 700, 40, 20), QSize(1200, 900), area, 4), area.topLeft());
}

// A window manager still placing a message box, or stalled, can give it another size for a
// moment: the box keeps its own size, never made tall by texts wrapped at a width it did not keep.
TEST(FittingMessageBoxTest, ASizeGivenForAMomentLeavesTheBoxAsItWas) {
    FittingMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("Allow deleting system folders?"));
    box.setInformativeText(QStringLiteral("Folders the system and your apps need can then be collected and "
                                          "trashed. A mistake can leave the computer unable to start."));
    box.addButton(QStringLiteral("Allow"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QCoreApplication::processEvents();
    const QRect own = box.geometry();
    for (const QSize given : {QSize(own.width() / 3, own.height()), QSize(60, 40), own.size() * 2}) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(given.width()).arg(given.height()).toStdString());
        box.windowHandle()->setGeometry(QRect(own.topLeft(), given));
        QCoreApplication::processEvents();
        box.windowHandle()->setGeometry(own);
        QCoreApplication::processEvents();
        const auto text = [](QSize size) {
            return std::to_string(size.width()) + "×" + std::to_string(size.height());
        };
        EXPECT_EQ(text(box.minimumSize()), text(own.size()));
        EXPECT_EQ(text(box.maximumSize()), text(own.size()));
        EXPECT_EQ(text(box.size()), text(own.size()));
    }
}

} // namespace
} // namespace tarvenik
