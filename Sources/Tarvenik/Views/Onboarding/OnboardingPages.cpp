/*
 * Builds the tour's pages as widget trees, a new tree for each call of make(), with no state kept
 * between calls. Every page is a column with a stretch at each end, and pieces go in between them,
 * which holds the content in the vertical middle. The pages on scanning, the chart and cleaning
 * share pageLayout(); the welcome and ready pages fill their columns themselves. The model is read
 * only while the ready page is built, so that page has to be made again to show a changed access
 * flag.
 */
#include "Tarvenik/Views/Onboarding/OnboardingPages.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Home/SunburstGlyph.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/KeyText.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/Onboarding/Illustration.h"
#include "Tarvenik/Wording.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvenik {

namespace {

// Gives the free functions below a tr() whose translation context is the tour view's. Translations
// are looked up by that context, so another name here would lose them.
class OnboardingPage {
    Q_DECLARE_TR_FUNCTIONS(tarvenik::OnboardingView)
};

// The text colour is taken from the parent's palette once, here, and set on the label itself, so
// the parent needs its palette before the label is made. Plain text format keeps any markup
// characters in a translation as they are.
QLabel* label(const QString& text, TextStyle style, std::optional<QFont::Weight> weight, QWidget* parent,
              double opacity = 0.85, bool wrap = true) {
    auto* shown = new QLabel(text, parent);
    shown->setTextFormat(Qt::PlainText);
    shown->setFont(TextStyles::font(style, weight));
    shown->setWordWrap(wrap);
    shown->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText,
                     Theme::withOpacity(parent->palette().color(QPalette::WindowText), opacity));
    shown->setPalette(palette);
    return shown;
}

QWidget* glyph(int side, QWidget* parent) {
    auto* shown = new SunburstGlyph(parent);
    shown->setFixedSize(side, side);
    return shown;
}

// Puts in only the two stretches. It must run before the first addCentred(), which counts on the
// last item being the lower stretch.
QWidget* centred(QWidget* page, QVBoxLayout* column) {
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addStretch(1);
    return page;
}

// Labels take the whole width (their text is centred, and wrapping needs the width); other
// pieces keep their own size, centred.
void addCentred(QVBoxLayout* column, QWidget* widget) {
    const bool fill = qobject_cast<QLabel*>(widget) != nullptr;
    // Inserts just above the lower stretch: a column with only its two stretches has count 2, so
    // the first piece goes to index 1, the next to 2, and the pieces stay in call order.
    column->insertWidget(column->count() - 1, widget, 0, fill ? Qt::Alignment() : Qt::AlignHCenter);
}

// The three texts step down in strength, from the default 0.85 for the title to 0.5 and then 0.26.
QWidget* welcome(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(18);
    centred(page, column);
    addCentred(column, glyph(110, page));
    addCentred(column,
               label(OnboardingPage::tr("Welcome to Tarvenik"), TextStyle::largeTitle, QFont::Bold, page));
    addCentred(column,
               label(OnboardingPage::tr("Tarvenik draws your disk as a map of rings, so you can see what "
                                        "takes up space and clean it up safely."),
                     TextStyle::title3, std::nullopt, page, 0.5));
    addCentred(column, label(OnboardingPage::tr("This short tour shows the basics."), TextStyle::body,
                             std::nullopt, page, 0.26));
    return page;
}

// `symbol` is a bare pointer that owns nothing; the string literals passed below live as long as
// the program.
struct Point {
    const char* symbol;
    QString text;
};

// Art, title and three points with their symbols.
QWidget* pageLayout(QWidget* art, const QString& title, const std::vector<Point>& points, QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setSpacing(22);
    centred(page, column);
    addCentred(column, art);
    addCentred(column, label(title, TextStyle::title, QFont::Bold, page));
    auto* list = new QWidget(page);
    // A fixed width lets each text wrap at a known place: 480 less the 26 of the symbol column and
    // the spacing of 12 leaves 442 for the text.
    list->setFixedWidth(480);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(14);
    // pixelSize() is -1 for a font set in points, so this relies on the style's font being set in
    // pixels.
    const double symbolSize = TextStyles::font(TextStyle::title3).pixelSize();
    for (const Point& point : points) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* symbol = new QLabel(list);
        symbol->setPixmap(Symbols::pixmap(point.symbol, symbolSize, Theme::accent(page->palette())));
        // One width for all symbols, however wide each is drawn, so the texts of the rows start at
        // the same edge.
        symbol->setFixedWidth(26);
        symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        row->addWidget(symbol, 0, Qt::AlignTop);
        QLabel* text = label(point.text, TextStyle::body, std::nullopt, list);
        // Replaces the centring that label() sets, as a wrapped point reads from the left beside
        // its symbol.
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->addWidget(text, 1);
        rows->addLayout(row);
    }
    // Centred by stretches, not by alignment: an aligned item would lose the wrapped height.
    auto* band = new QHBoxLayout;
    band->addStretch(1);
    band->addWidget(list);
    band->addStretch(1);
    // The same place addCentred() would use, above the lower stretch; that helper takes widgets
    // only, so the layout is put in by hand.
    column->insertLayout(column->count() - 1, band);
    return page;
}

// Takes over both widgets: the callers make them without a parent, and from here on they are
// deleted along with `art`, which belongs to `parent`.
QWidget* pair(QWidget* first, QWidget* second, QWidget* parent) {
    auto* art = new QWidget(parent);
    auto* row = new QHBoxLayout(art);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    first->setParent(art);
    second->setParent(art);
    row->addWidget(first);
    row->addWidget(second);
    return art;
}

QWidget* scanPage(QWidget* parent) {
    // The page comes first because the art needs it as a parent before pageLayout() arranges
    // anything.
    auto* page = new QWidget(parent);
    return pageLayout(
        pair(new Illustration("internaldrive.fill", Theme::blue()),
             new Illustration("folder.fill", Theme::teal()), page),
        OnboardingPage::tr("Scan a disk or a folder"),
        {{"internaldrive",
          OnboardingPage::tr("Scan a disk from the home screen. Results are saved, so next time "
                             "they open instantly.")},
         {"folder.badge.plus",
          OnboardingPage::tr("Add folders you check often with Add Folder… or by dropping them "
                             "onto the window.")},
         {"hand.tap",
          OnboardingPage::tr("Click a card to open its last result, and Rescan whenever you want fresh "
                             "numbers.")}},
        page);
}

QWidget* explorePage(QWidget* parent) {
    auto* page = new QWidget(parent);
    return pageLayout(
        glyph(120, page), OnboardingPage::tr("Explore the chart"),
        {{"circle.circle",
          OnboardingPage::tr("Each ring is one folder level. Big pieces are where your space went.")},
         {"cursorarrow.click",
          OnboardingPage::tr("Click a piece to open it; click the center to go back up.")},
         {"text.magnifyingglass",
          withKeyText(OnboardingPage::tr("Hover to see the path, press Space to preview, and ⌘F to search."),
                      QStringLiteral("⌘F"), QKeySequence(Qt::CTRL | Qt::Key_F))}},
        page);
}

QWidget* cleanPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    return pageLayout(
        pair(new Illustration("trash.fill", Theme::red()), new Illustration("sparkles", Theme::purple()),
             page),
        OnboardingPage::tr("Collect, then clean up"),
        {{"trash",
          OnboardingPage::tr("Drag what you don't need to the Delete List, or click the trash button next "
                             "to it.")},
         {"trash",
          OnboardingPage::tr("Check the total and move everything to the Trash at once. Undo right after "
                             "if you change your mind.")},
         {"sparkles",
          OnboardingPage::tr("Cleanup Suggestions finds caches, build folders and old installers that "
                             "are safe to remove.")}},
        page);
}

// The access flag picks the symbol, the title and the text, and the settings button exists only
// when access is lacking. The tour view makes this page again when the flag changes while it is
// shown.
QWidget* readyPage(AppModel& model, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(18);
    centred(page, column);
    const bool access = model.hasFullDiskAccess();
    addCentred(column, access ? new Illustration("checkmark.seal.fill", Theme::green(), page)
                              : new Illustration("lock.shield.fill", Theme::orange(), page));
    if (access) {
        addCentred(column, label(OnboardingPage::tr("You're all set"), TextStyle::title, QFont::Bold, page));
        addCentred(column,
                   label(linuxWording(OnboardingPage::tr("Tarvenik can read your whole disk. Start with your "
                                                         "startup disk to get the full picture.")),
                         TextStyle::body, std::nullopt, page, 0.5));
    } else {
        addCentred(column, label(OnboardingPage::tr("One more step: Full Disk Access"), TextStyle::title,
                                 QFont::Bold, page));
        addCentred(column,
                   label(OnboardingPage::tr("macOS protects some folders. Without Full Disk Access they show "
                                            "up as “Hidden Space”. Turn on Tarvenik in System Settings, then "
                                            "relaunch the app."),
                         TextStyle::body, std::nullopt, page, 0.5));
        auto* open = new QPushButton(OnboardingPage::tr("Open System Settings"), page);
        // An auto-default button in a dialog becomes the default while it has the focus; this
        // leaves that role with the tour's primary button.
        open->setAutoDefault(false);
        open->setMinimumHeight(32);
        FocusRing::attach(open);
        // With `page` as the context, the connection ends when the page is deleted. The model is
        // captured by reference, so it must outlive the page.
        QObject::connect(open, &QPushButton::clicked, page, [&model] { model.openFullDiskAccessSettings(); });
        addCentred(column, open);
    }
    // Outside the branches, so it closes the page with or without access.
    addCentred(column, label(OnboardingPage::tr("You can see this tour again from Help ▸ Tarvenik Tour."),
                             TextStyle::callout, std::nullopt, page, 0.26));
    return page;
}

} // namespace

// The new page is a child of `parent` but in no layout yet; the caller adds it. The caller may
// also delete it before the parent goes, as the tour does at each turn.
QWidget* OnboardingPages::make(int index, AppModel& model, QWidget* parent) {
    switch (index) {
    case 0:
        return welcome(parent);
    case 1:
        return scanPage(parent);
    case 2:
        return explorePage(parent);
    case 3:
        return cleanPage(parent);
    default:
        return readyPage(model, parent);
    }
}

} // namespace tarvenik
