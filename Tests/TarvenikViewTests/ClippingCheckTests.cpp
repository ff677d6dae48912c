// The clipping check: text cut though it fits, running past its room, leaving its shape or with
// its ink cut, in labels, buttons and painters' reports; and what it leaves alone.
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Text/WrappingCheckBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace tarvenik {
namespace {

// What the check finds in a root of `size` that `build` filled, once shown: the kinds, and each
// finding described for a failure's message.
struct Checked {
    std::vector<textfit::Finding::Kind> kinds;
    std::string described;
};

Checked checkBuilt(const QSize& size, const std::function<void(QWidget&)>& build) {
    QWidget root;
    root.resize(size);
    build(root);
    root.show();
    Checked checked;
    for (const textfit::Finding& finding : textfit::check(root)) {
        checked.kinds.push_back(finding.kind);
        checked.described += finding.describe().toStdString() + "\n";
    }
    return checked;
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
        const auto [found, all] = checkBuilt(QSize(int(longWidth) + 100, 300), c.build);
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
            const auto [found, all] = checkBuilt(QSize(400, 100), c.build);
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
        const auto [found, all] = checkBuilt(QSize(600, 100), c.build);
        EXPECT_EQ(found, c.expected) << c.what << "\n" << all;
    }
}

} // namespace
} // namespace tarvenik
