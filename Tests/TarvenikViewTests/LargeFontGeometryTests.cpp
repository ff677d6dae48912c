// What is drawn at every font size: the tour's "Get Started" clear of its focus ring, the arrows
// of the keyboard-shortcuts sheet as large as the capitals beside them.
#include "AppModelTests.h"
#include "FontScale.h"

#include "Tarvenik/Shell/ShortcutsView.h"
#include "Tarvenik/Views/Kit/ProminentButton.h"
#include "Tarvenik/Views/Kit/Text/KeyText.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvenik::testing {
namespace {

constexpr double fontFactors[] = {1, 1.3, 1.6, 2};

bool differs(const QImage& a, const QImage& b, int x, int y) {
    const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
    return std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 90;
}

class LargeFontGeometry : public ModelTest {};

// The ring is what focusing adds, the title what its text adds: between the two, at least
// 4 pixels everywhere, from the largest font down.
TEST_F(LargeFontGeometry, GetStartedKeepsItsTitleClearOfTheFocusRing) {
    makeModel();
    for (const double factor : fontFactors) {
        const FontScale scale(factor);
        QDialog sheet;
        auto* layout = new QVBoxLayout(&sheet);
        auto* tour = new OnboardingView(*model, &sheet);
        layout->addWidget(tour);
        for (int page = 1; page < OnboardingView::pageCount; ++page)
            tour->goOn();
        QPushButton* button = tour->primaryButton();
        ASSERT_EQ(button->text(), QStringLiteral("Get Started"));
        sheet.show();
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        button->setFixedSize(button->size());
        tour->backButton()->setFocus(Qt::TabFocusReason);
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        sheet.setAttribute(Qt::WA_KeyboardFocusChange); // as the Tab key leaves it
        ASSERT_TRUE(button->hasFocus());
        const QImage ringed = button->grab().toImage();
        const QString title = button->text();
        button->setText(QString());
        const QImage ringOnly = button->grab().toImage();
        button->setText(title);

        std::vector<QPoint> ring, text;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                if (differs(plain, ringed, x, y) && !differs(ringed, ringOnly, x, y))
                    ring.emplace_back(x, y);
                if (differs(ringed, ringOnly, x, y))
                    text.emplace_back(x, y);
            }
        ASSERT_FALSE(ring.empty()) << factor;
        ASSERT_FALSE(text.empty()) << factor;
        double nearest = 1e9;
        for (const QPoint t : text)
            for (const QPoint r : ring)
                nearest = std::min(nearest, std::hypot(t.x() - r.x(), t.y() - r.y()));
        // Pixels whose centres are d apart leave d − 1 pixels between them.
        const double ratio = plain.devicePixelRatio();
        EXPECT_GE((nearest - 1) / ratio, ProminentButton::ringClearance)
            << "font ×" << factor << ": " << button->width() << "×" << button->height();
    }
}

// Every arrow of the sheet's key texts, measured as drawn, is at least as long as the key text's
// capitals are tall.
TEST_F(LargeFontGeometry, ShortcutArrowsAreAsLargeAsTheCapitalsBesideThem) {
    for (const double factor : fontFactors) {
        const FontScale scale(factor);
        ShortcutsView sheet;
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        int arrowsSeen = 0;
        for (KeyLabel* keys : sheet.findChildren<KeyLabel*>()) {
            const QString text = keys->text();
            if (std::none_of(text.begin(), text.end(), KeyLabel::isArrow))
                continue;
            const QImage drawn = keys->grab().toImage();
            const QColor background = drawn.pixelColor(drawn.width() - 1, 0);
            // The glyphs, left to right: runs of inked columns.
            std::vector<QRect> glyphs;
            bool inGlyph = false;
            for (int x = 0; x < drawn.width(); ++x) {
                QRect column;
                for (int y = 0; y < drawn.height(); ++y)
                    if (std::abs(qGray(drawn.pixel(x, y)) - qGray(background.rgb())) > 40)
                        column |= QRect(x, y, 1, 1);
                if (column.isEmpty()) {
                    inGlyph = false;
                    continue;
                }
                if (!inGlyph)
                    glyphs.emplace_back();
                glyphs.back() |= column;
                inGlyph = true;
            }
            // Each glyph stands for one character that is not a space, in order.
            QString characters = text;
            characters.remove(QLatin1Char(' '));
            ASSERT_GE(glyphs.size(), 1u) << text.toStdString();
            const double capitals = QFontMetricsF(keys->font()).capHeight() * drawn.devicePixelRatio();
            for (int i = 0; i < characters.size() && i < static_cast<int>(glyphs.size()); ++i) {
                if (!KeyLabel::isArrow(characters[i]))
                    continue;
                ++arrowsSeen;
                const QRect ink = glyphs[static_cast<std::size_t>(i)];
                EXPECT_GE(std::max(ink.width(), ink.height()), capitals - 0.5)
                    << "font ×" << factor << " \"" << text.toStdString() << "\" arrow " << i << ": "
                    << ink.width() << "×" << ink.height() << ", capitals " << capitals;
            }
        }
        EXPECT_EQ(arrowsSeen, 5) << factor; // ↑ ↓, →, ←, ↓
    }
}

} // namespace
} // namespace tarvenik::testing
