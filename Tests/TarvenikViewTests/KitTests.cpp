// The screens' toolkit: symbols, text styles, animations, the elided label.
#include "Tarvenik/Views/Cleanup/CardHeader.h"
#include "Tarvenik/Views/CleanupRules/CheckBox.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/CheckBoxLook.h"
#include "Tarvenik/Views/Kit/LinkButton.h"
#include "Tarvenik/Views/Kit/ProminentButton.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Text/WrappingCheckBox.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

TEST(ElidedLabel, TruncatesInTheMiddleAndShowsTheWholeTextAsTooltip) {
    ElidedLabel label(QStringLiteral("a-very-long-file-name-that-does-not-fit.txt"), TextStyle::body);
    label.setElideMode(Qt::ElideMiddle);
    label.resize(80, 20);
    const QString shown = label.shownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("txt")));
    label.resize(2000, 20);
    EXPECT_EQ(label.shownText(), label.text());
}

// A label given its preferred width shows its whole text: the width is rounded up from the
// text's exact width, and the elision compares exact widths too. Short names in several styles,
// so some of them have fractional widths that whole-pixel metrics round down.
TEST(ElidedLabel, TextGivenItsPreferredWidthIsNeverCut) {
    std::vector<textfit::DrawnText> drawn;
    textfit::setRecorder([&](const textfit::DrawnText& text) { drawn.push_back(text); });
    for (TextStyle style : {TextStyle::body, TextStyle::callout, TextStyle::caption, TextStyle::headline,
                            TextStyle::subheadline, TextStyle::title3}) {
        for (const QString& text : {QStringLiteral("photos"), QStringLiteral("docs"), QStringLiteral("Music"),
                                    QStringLiteral("Holiday 2025.mov"), QStringLiteral("node_modules"),
                                    QStringLiteral("IMG_0003.jpg"), QStringLiteral("Interview raw.mp4")}) {
            for (Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideMiddle}) {
                ElidedLabel label(text, style);
                label.setElideMode(mode);
                label.resize(label.sizeHint());
                EXPECT_EQ(label.shownText(), text)
                    << static_cast<int>(style) << " " << text.toStdString() << " " << label.width();
                drawn.clear();
                (void)label.grab();
                ASSERT_EQ(drawn.size(), 1u);
                EXPECT_EQ(drawn[0].widget, &label);
                EXPECT_EQ(drawn[0].shown, text);
                EXPECT_EQ(drawn[0].room, label.width());
                EXPECT_LE(drawn[0].fullWidth, drawn[0].room);
            }
        }
    }
    textfit::setRecorder({});
}

TEST(TextFit, ElidesOnlyWhatIsWiderThanItsRoomAndReportsIt) {
    const QFont font = TextStyles::font(TextStyle::body);
    const QString full = QStringLiteral("Holiday 2025.mov");
    const qreal width = QFontMetricsF(font).horizontalAdvance(full);
    EXPECT_EQ(textfit::elide(nullptr, font, full, Qt::ElideMiddle, width), full);
    // Short of its room by a fraction of a pixel (a box of whole pixels): still whole.
    EXPECT_EQ(textfit::elide(nullptr, font, full, Qt::ElideMiddle, width - 0.5), full);
    EXPECT_FALSE(textfit::recording());
    std::vector<textfit::DrawnText> drawn;
    textfit::setRecorder([&](const textfit::DrawnText& text) { drawn.push_back(text); });
    const QString cut = textfit::elide(nullptr, font, full, Qt::ElideMiddle, width - 1);
    EXPECT_NE(cut, full);
    EXPECT_TRUE(cut.contains(QChar(0x2026)));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].full, full);
    EXPECT_EQ(drawn[0].shown, cut);
    EXPECT_DOUBLE_EQ(drawn[0].fullWidth, width);
    EXPECT_LE(drawn[0].shownWidth, width - 1);
    textfit::setRecorder({});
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

// The check finds cut and overflowing text in labels and in what painters report, and leaves
// alone what is hidden, wraps in time, or can be scrolled to.
TEST(ClippingCheck, FindsTextCutThoughItFitsAndTextRunningPastItsRoom) {
    using Kind = textfit::Finding::Kind;
    const QString longText = QStringLiteral("A label text that needs a good deal of room");
    const qreal longWidth = QFontMetricsF(QApplication::font()).horizontalAdvance(longText);
    struct Case {
        const char* what;
        std::function<void(QWidget& root)> build;
        std::vector<Kind> expected;
    };
    const Case cases[] = {
        {"a label that fits", [&](QWidget& root) { new QLabel(longText, &root); }, {}},
        {"a label narrower than its text",
         [&](QWidget& root) { (new QLabel(longText, &root))->setFixedWidth(int(longWidth / 2)); },
         {Kind::overflows}},
        {"a label wide enough but cut by its parent",
         [&](QWidget& root) {
             auto* box = new QWidget(&root);
             box->setGeometry(0, 0, int(longWidth / 2), 30);
             new QLabel(longText, box);
         },
         {Kind::overflows}},
        {"a right-aligned label that runs out on the left",
         [&](QWidget& root) {
             auto* label = new QLabel(longText, &root);
             label->setAlignment(Qt::AlignRight);
             label->setFixedWidth(int(longWidth / 2));
         },
         {Kind::overflows}},
        {"a hidden label",
         [&](QWidget& root) {
             auto* label = new QLabel(longText, &root);
             label->setFixedWidth(10);
             label->hide();
         },
         {}},
        {"a wrapped label with room below",
         [&](QWidget& root) {
             auto* label = new QLabel(longText, &root);
             label->setWordWrap(true);
             label->setGeometry(0, 0, int(longWidth / 2), 200);
         },
         {}},
        {"a wrapped label with a word longer than a line",
         [&](QWidget& root) {
             auto* label = new QLabel(QStringLiteral("Averyveryverylongwordwithoutanyplacetobreak"), &root);
             label->setWordWrap(true);
             label->setGeometry(0, 0, 60, 200);
         },
         {Kind::overflows}},
        {"a wrapped label too short for its lines",
         [&](QWidget& root) {
             auto* label = new QLabel(longText, &root);
             label->setWordWrap(true);
             label->setGeometry(0, 0, int(longWidth / 3), 16);
         },
         {Kind::overflows}},
        {"rich text that fits, its markup not counted",
         [&](QWidget& root) {
             auto* label = new QLabel(QStringLiteral("<b>bold</b> <a href=\"x\">and a link</a>"), &root);
             label->setFixedWidth(
                 QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("bold and a link")) + 20);
         },
         {}},
        {"a label in an area that scrolls sideways",
         [&](QWidget& root) {
             auto* area = new QScrollArea(&root);
             area->setGeometry(0, 0, int(longWidth / 2), 80);
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
             area->setWidget(new QLabel(longText));
         },
         {}},
        {"labels each narrower than a strip that scrolls only sideways, without a bar",
         [&](QWidget& root) {
             auto* area = new QScrollArea(&root);
             area->setGeometry(0, 0, int(longWidth / 2), 40);
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto* row = new QWidget;
             auto* layout = new QHBoxLayout(row);
             for (int i = 0; i < 3; ++i)
                 layout->addWidget(new QLabel(longText.left(longText.size() / 3)));
             area->setWidget(row);
         },
         {}},
        // Scrolled by the wheel alone, it never shows the text's start and end together.
        {"a label wider than a strip that scrolls only sideways, without a bar",
         [&](QWidget& root) {
             auto* area = new QScrollArea(&root);
             area->setGeometry(0, 0, int(longWidth / 2), 40);
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             area->setWidget(new QLabel(longText));
         },
         {Kind::overflows}},
        {"a label wider than an area that scrolls only down",
         [&](QWidget& root) {
             auto* area = new QScrollArea(&root);
             area->setGeometry(0, 0, int(longWidth / 2), 80);
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             area->setWidgetResizable(true);
             area->setWidget(new QLabel(longText));
         },
         {Kind::overflows}},
        {"a narrow label in a window of its own, checked with that window",
         [&](QWidget& root) {
             auto* dialog = new QDialog(&root);
             (new QLabel(longText, dialog))->setFixedWidth(int(longWidth / 2));
             dialog->show();
         },
         {}},
        {"an elided label that is too narrow",
         [&](QWidget& root) { (new ElidedLabel(longText, TextStyle::body, &root))->setFixedWidth(60); },
         {}},
        {"an elided label cut to fewer than four characters",
         [&](QWidget& root) {
             auto* label = new ElidedLabel(longText, TextStyle::body, &root);
             label->setFixedWidth(QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("Ab\u2026")) +
                                  1);
         },
         {Kind::tooFewCharacters}},
        {"a check box whose text runs past its edge, cut without an ellipsis",
         [&](QWidget& root) { (new QCheckBox(longText, &root))->setFixedWidth(int(longWidth / 2)); },
         {Kind::overflows}},
        {"a wrapping check box as tall as its rows",
         [&](QWidget& root) {
             auto* box = new WrappingCheckBox(longText, &root);
             box->setFixedSize(int(longWidth / 2), box->heightForWidth(int(longWidth / 2)));
         },
         {}},
        {"a wrapping check box shorter than its rows",
         [&](QWidget& root) {
             auto* box = new WrappingCheckBox(longText, &root);
             box->setFixedSize(int(longWidth / 2), box->fontMetrics().height() + 4);
         },
         {Kind::overflows}},
        {"an elided label cut by its parent",
         [&](QWidget& root) {
             auto* box = new QWidget(&root);
             box->setGeometry(0, 0, int(longWidth / 2), 30);
             auto* label = new ElidedLabel(longText, TextStyle::body, box);
             label->setGeometry(0, 0, int(longWidth) + 10, 20);
         },
         {Kind::overflows}},
    };
    for (const Case& c : cases) {
        QWidget root;
        root.resize(int(longWidth) + 100, 300);
        c.build(root);
        root.show();
        std::vector<Kind> found;
        for (const textfit::Finding& finding : textfit::check(root))
            found.push_back(finding.kind);
        EXPECT_EQ(found, c.expected) << c.what;
    }

    // A folder card's name at a large desktop font, as it was seen: "P…" for "Projects" is cut.
    {
        QWidget root;
        auto* name = new ElidedLabel(QStringLiteral("Projects"), TextStyle::callout, &root);
        name->setFixedWidth(QFontMetrics(name->font()).horizontalAdvance(QStringLiteral("P\u2026")) + 1);
        root.show();
        const std::vector<textfit::Finding> cut = textfit::check(root);
        ASSERT_EQ(cut.size(), 1u);
        EXPECT_EQ(cut[0].kind, Kind::tooFewCharacters);
        EXPECT_EQ(cut[0].shown, QStringLiteral("P\u2026"));
        EXPECT_TRUE(cut[0].describe().startsWith(
            QStringLiteral("cut to fewer than 4 characters: \"P\u2026\" for \"Projects\"")))
            << cut[0].describe().toStdString();
    }

    // A painter's report: cut with room to spare, and wider than its room.
    QWidget root;
    auto* chip = new QWidget(&root);
    const QFont font = TextStyles::font(TextStyle::callout);
    const qreal photos = QFontMetricsF(font).horizontalAdvance(QStringLiteral("photos"));
    const std::vector<textfit::DrawnText> drawn{
        {chip, QStringLiteral("p\u2026s"), QStringLiteral("photos"), photos + 0.4, photos, 20},
        // Short of its exact width by less than a pixel: its box was sized from a rounded width.
        {chip, QStringLiteral("ph\u2026s"), QStringLiteral("photos"), photos - 0.4, photos, 25},
        {chip, QStringLiteral("photos"), QStringLiteral("photos"), photos - 6, photos, photos},
        {chip, QStringLiteral("ph\u2026"), QStringLiteral("photos"), photos - 6, photos, photos - 8},
    };
    const std::vector<textfit::Finding> found = textfit::check(root, drawn);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].kind, Kind::elidedThoughItFits);
    EXPECT_EQ(found[1].kind, Kind::elidedThoughItFits);
    EXPECT_EQ(found[0].shown, QStringLiteral("p\u2026s"));
    EXPECT_TRUE(found[0].describe().contains(QStringLiteral("\"p\u2026s\" for \"photos\"")))
        << found[0].describe().toStdString();
    EXPECT_EQ(found[2].kind, Kind::overflows);
    // Cut within its room, but to two of its characters: a name no longer told apart.
    EXPECT_EQ(found[3].kind, Kind::tooFewCharacters);

    // A text that must stay inside a shape (the chart's centre disk): found when its glyphs leave
    // it by more than a pixel, whatever its room.
    QPainterPath disk;
    disk.addEllipse(QPointF(100, 100), 30, 30);
    const QRectF inside(80, 92, 40, 16), across(60, 92, 80, 16), justOver(70.5, 92, 59, 16);
    const std::vector<textfit::DrawnText> shaped{
        {chip, QStringLiteral("in"), QStringLiteral("in"), 100, 40, 40, inside, disk},
        {chip, QStringLiteral("across"), QStringLiteral("across"), 100, 80, 80, across, disk},
        {chip, QStringLiteral("edge"), QStringLiteral("edge"), 100, 59, 59, justOver, disk},
        {chip, QStringLiteral("free"), QStringLiteral("free"), 100, 80, 80, across, {}},
    };
    const std::vector<textfit::Finding> outside = textfit::check(root, shaped);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0].kind, Kind::outsideItsShape);
    EXPECT_EQ(outside[0].shown, QStringLiteral("across"));
    EXPECT_NEAR(outside[0].room, 2 * std::sqrt(30.0 * 30 - 7.0 * 7), 0.5);
    EXPECT_TRUE(outside[0].describe().startsWith(QStringLiteral("outside its shape: \"across\"")));
}

// What a painter reports with its shape: the glyphs placed as drawText centres a line.
TEST(TextFit, ReportsTheInkOfALineCentredInItsBox) {
    std::vector<textfit::DrawnText> drawn;
    textfit::setRecorder([&](const textfit::DrawnText& text) { drawn.push_back(text); });
    const QFont font = TextStyles::font(TextStyle::title2, QFont::Bold);
    QPainterPath disk;
    disk.addEllipse(QPointF(50, 50), 40, 40);
    const QRectF line(10, 40, 80, QFontMetricsF(font).height());
    textfit::reportInside(nullptr, font, QStringLiteral("HH"), QStringLiteral("HH"), line, line.width(),
                          disk);
    textfit::setRecorder({});
    ASSERT_EQ(drawn.size(), 1u);
    // Painted the way the centre label paints, the ink lands where it was reported.
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                         QStringLiteral("HH"));
    }
    QRect inked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                inked |= QRect(x, y, 1, 1);
    const QRectF ink = drawn[0].ink;
    EXPECT_NEAR(inked.left(), ink.left(), 1.5);
    EXPECT_NEAR(inked.right() + 1, ink.right(), 1.5);
    EXPECT_NEAR(inked.top(), ink.top(), 1.5);
    EXPECT_NEAR(inked.bottom() + 1, ink.bottom(), 1.5);
    EXPECT_EQ(drawn[0].inside, disk);
}

// The check reads the ink of each text it meets, in both directions: a one-line label exactly one
// font height tall cuts the underscore below the descent ("node_modules" reads "node modules"),
// and a text drawn past the left of its widget is cut across. A line as tall as lineHeight keeps
// it all.
TEST(ClippingCheck, FindsInkCutBelowAboveOrAcross) {
    using Kind = textfit::Finding::Kind;
    const QString name = QStringLiteral("node_modules_gjpqy");
    // DejaVu Sans inks its underscore below its descent, and a label one font height tall cuts it,
    // in the bold headline of 14 px and the caption of 10 px (Noto Sans keeps it within): picked
    // here, whatever font the machine prefers.
    const QFont application = QApplication::font();
    const struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{application};
    const auto screensFontAt = [&](int pixels) {
        QStringList families = application.families();
        families.insert(0, QStringLiteral("DejaVu Sans"));
        QFont font = application;
        font.setFamilies(families);
        font.setPixelSize(pixels);
        QApplication::setFont(font);
    };
    for (const auto& [style, applicationPixels] :
         {std::pair{TextStyle::headline, 14}, std::pair{TextStyle::caption, 13}}) {
        screensFontAt(applicationPixels);
        ASSERT_EQ(QFontInfo(TextStyles::font(style)).family(), QStringLiteral("DejaVu Sans"));
        const QFont font = TextStyles::font(style);
        const QFontMetricsF metrics(font);
        ASSERT_GT(textfit::renderedInkAt(font, QStringLiteral("_"), QPointF(0, 0), 1).bottom(),
                  metrics.descent())
            << "this font's underscore lies within its descent: the cut below cannot be shown with it";
        const int fontHeight = QFontMetrics(font).height();

        struct Case {
            const char* what;
            std::function<void(QWidget&)> build;
            std::vector<Kind> expected;
        };
        const Case cases[] = {
            {"an elided label at its preferred size",
             [&](QWidget& root) {
                 auto* label = new ElidedLabel(name, style, &root);
                 label->resize(label->sizeHint());
             },
             {}},
            {"an elided label cut to the font's height",
             [&](QWidget& root) {
                 auto* label = new ElidedLabel(name, style, &root);
                 label->resize(label->sizeHint().width(), fontHeight);
             },
             {Kind::inkCut}},
            {"a label cut to the font's height",
             [&](QWidget& root) {
                 auto* label = new QLabel(name, &root);
                 label->setFont(font);
                 label->setFixedSize(label->sizeHint().width(), fontHeight);
             },
             {Kind::inkCut}},
            {"a label with room for its ink",
             [&](QWidget& root) {
                 auto* label = new QLabel(name, &root);
                 label->setFont(font);
                 label->setFixedSize(label->sizeHint().width(), TextStyles::lineHeight(font));
             },
             {}},
        };
        for (const Case& c : cases) {
            QWidget root;
            root.resize(400, 100);
            c.build(root);
            root.show();
            std::vector<Kind> found;
            std::string all;
            for (const textfit::Finding& finding : textfit::check(root)) {
                found.push_back(finding.kind);
                all += finding.describe().toStdString() + "\n";
            }
            EXPECT_EQ(found, c.expected) << c.what << " at " << font.pixelSize() << " px\n" << all;
        }
        EXPECT_EQ(ElidedLabel(name, style).sizeHint().height(), TextStyles::lineHeight(font));
        EXPECT_GT(TextStyles::lineHeight(font), fontHeight);
    }

    // What a painter reports with its box: cut below in a box one font height tall, cut across where
    // the box starts left of its widget, whole in a box of lineHeight.
    QWidget root;
    root.resize(300, 100);
    auto* widget = new QWidget(&root);
    widget->setGeometry(0, 0, 300, 100);
    root.show();
    screensFontAt(14);
    const QFont font = TextStyles::font(TextStyle::headline);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int height = QFontMetrics(font).height();
    const auto drawn = [&](const QRectF& box) {
        textfit::DrawnText text{widget, name, name, 300, 100, 100};
        text.font = font;
        text.box = box;
        text.flags = flags;
        return text;
    };
    const std::vector<textfit::Finding> found =
        textfit::check(root, {drawn(QRectF(10, 10, 250, height)), drawn(QRectF(-6, 40, 250, 30)),
                              drawn(QRectF(10, 70, 250, TextStyles::lineHeight(font)))});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].kind, Kind::inkCut);
    EXPECT_TRUE(found[0].describe().startsWith(QStringLiteral("ink cut off: \"node_modules_gjpqy\" below")))
        << found[0].describe().toStdString();
    EXPECT_GT(found[0].ink.bottom(), found[0].clip.bottom());
    EXPECT_TRUE(found[1].describe().contains(QStringLiteral(" left ("))) << found[1].describe().toStdString();
}

// A push button narrower than its text shows it sliced at both ends, with no ellipsis (the tray
// panel's "Open Tarvenik" at a large font DPI): found, with and without an icon, alone and
// squeezed by its row; at its own size it is whole.
TEST(ClippingCheck, FindsAButtonSlicedByTooLittleRoom) {
    using Kind = textfit::Finding::Kind;
    const QString title = QStringLiteral("Open Tarvenik");
    const auto flat = [&](QWidget& parent) {
        auto* button = new QPushButton(title, &parent);
        button->setFlat(true);
        button->setDefault(true);
        return button;
    };
    struct Case {
        const char* what;
        std::function<void(QWidget&)> build;
        std::vector<Kind> expected;
    };
    const Case cases[] = {
        {"a flat default button at its own size",
         [&](QWidget& root) {
             QPushButton* button = flat(root);
             button->resize(button->sizeHint());
         },
         {}},
        {"a flat default button half as wide as its text",
         [&](QWidget& root) {
             QPushButton* button = flat(root);
             button->resize(button->fontMetrics().horizontalAdvance(title) / 2, button->sizeHint().height());
         },
         {Kind::overflows}},
        {"a button with a symbol, two thirds as wide as it wants",
         [&](QWidget& root) {
             auto* button = new QPushButton(Symbols::icon("gearshape", 16, Qt::black), title, &root);
             button->resize(button->sizeHint().width() * 2 / 3, button->sizeHint().height());
         },
         {Kind::overflows}},
        {"a button squeezed by a row of a fixed width",
         [&](QWidget& root) {
             auto* row = new QWidget(&root);
             auto* layout = new QHBoxLayout(row);
             layout->addWidget(flat(*row));
             layout->addStretch(1);
             for (int i = 0; i < 3; ++i) {
                 auto* tool = new QPushButton(QStringLiteral("Settings"), row);
                 tool->setMinimumWidth(tool->sizeHint().width());
                 layout->addWidget(tool);
             }
             row->setFixedWidth(layout->minimumSize().width() - 40);
         },
         {Kind::overflows}},
    };
    for (const Case& c : cases) {
        QWidget root;
        root.resize(600, 100);
        c.build(root);
        root.show();
        std::vector<Kind> found;
        std::string all;
        for (const textfit::Finding& finding : textfit::check(root)) {
            found.push_back(finding.kind);
            all += finding.describe().toStdString() + "\n";
        }
        EXPECT_EQ(found, c.expected) << c.what << "\n" << all;
    }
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

} // namespace
} // namespace tarvenik
