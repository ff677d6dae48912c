// The folder guide bar above the chart and its card.
#include "FontScale.h"
#include "SunburstFixture.h"
#include "Tarvenik/FolderGuideWording.h"
#include "Tarvenik/Presentation/Palette.h"
#include "Tarvenik/Views/FolderGuide/FolderGuideBar.h"
#include "Tarvenik/Views/FolderGuide/FolderGuideCard.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"

#include <algorithm>

namespace tarvenik::testing {
namespace {

class GuideTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        bar = std::make_unique<FolderGuideBar>(*model);
        bar->resize(900, 300);
        bar->show();
    }
    void TearDown() override {
        bar.reset();
        ChartTest::TearDown();
    }
    std::optional<FolderGuideBar::Subject> subject() const { return FolderGuideBar::subject(*model); }

    std::unique_ptr<FolderGuideBar> bar;
};

TEST_F(GuideTest, SubjectIsThePointedItemElseTheSelectedElseTheOpenFolder) {
    // Nothing recognised: the open folder has no entry either.
    EXPECT_FALSE(subject());
    EXPECT_FALSE(bar->card());
    EXPECT_EQ(bar->height(), 116);

    FileNode* modules = node("C/node_modules");
    model->setSelected(modules);
    ASSERT_TRUE(subject());
    EXPECT_EQ(subject()->node, modules);
    EXPECT_EQ(subject()->context, FolderGuideContext::selected);
    EXPECT_EQ(subject()->entry, *model->detailedGuide(modules));
    ASSERT_TRUE(bar->card());
    EXPECT_EQ(bar->card()->content().caption, QStringLiteral("Selected item"));
    EXPECT_EQ(bar->height(), 116);
    EXPECT_EQ(bar->card()->height(), 116);

    // A file is explained by its plain entry, inherited here, with the folder it lies in.
    FileNode* file = node("C/node_modules/index.js");
    model->setHovered(file);
    ASSERT_TRUE(subject());
    EXPECT_EQ(subject()->context, FolderGuideContext::pointed);
    EXPECT_EQ(subject()->entry, *model->guide(file));
    EXPECT_EQ(bar->card()->content().inside, QStringLiteral("Inside /data/chart/C/node_modules"));

    // A pointed node without an entry, or hidden space, falls to the open folder, never to the
    // selection: with an open folder that has no entry the slot is empty.
    model->setHovered(node("B"));
    EXPECT_FALSE(subject());
    fixtures::TreeBuilder other("/x", "x");
    model->setHovered(other.file(other.root(), "Hidden", 10, 0, FileNode::Kind::hidden));
    EXPECT_FALSE(subject());
    model->setHovered(nullptr);

    // Open the recognised folder: it is the fallback now, in its ring colour when in ring 1.
    model->focus(modules, false);
    model->setHovered(node("C/c.txt"));
    ASSERT_TRUE(subject());
    EXPECT_EQ(subject()->node, modules);
    EXPECT_EQ(subject()->context, FolderGuideContext::current);
    EXPECT_EQ(bar->card()->content().caption, QStringLiteral("Current folder"));
    EXPECT_FALSE(FolderGuideBar::accent(*model, modules));
}

TEST_F(GuideTest, CardDotTakesTheRingColourInTheFirstRingAndTheRoleColourElsewhere) {
    FileNode* modules = node("C/node_modules");
    model->setSelected(modules);
    const FolderGuideEntry entry = *model->detailedGuide(modules);
    const QColor role = FolderGuideCard::roleColour(entry.role());
    EXPECT_EQ(bar->card()->content().dot, role);
    EXPECT_EQ(bar->card()->content().role, roleLabel(entry.role()));
    EXPECT_EQ(bar->card()->content().title, guideTitle(entry));
    EXPECT_EQ(bar->card()->content().path, QStringLiteral("/data/chart/C/node_modules"));

    // Inside C, node_modules is in the first ring: the dot takes its segment's colour, the
    // role caption keeps the role's.
    model->focus(node("C"), false);
    model->setSelected(modules);
    const QColor ring = Palette::color(modules, model->hueByNode().at(modules), 1);
    EXPECT_EQ(FolderGuideBar::accent(*model, modules), ring);
    EXPECT_EQ(bar->card()->content().dot, ring);
    EXPECT_EQ(bar->card()->content().roleColour, role);
}

TEST_F(GuideTest, LookupsAreMemoisedPerNodeAndDroppedWithTheTree) {
    FileNode* modules = node("C/node_modules");
    model->setSelected(modules);
    const auto* first = &model->detailedGuide(modules);
    for (int i = 0; i < 5; ++i) {
        model->setHovered(i % 2 ? node("B") : nullptr);
        subject();
    }
    EXPECT_EQ(&model->detailedGuide(modules), first);
    // A remembered none stays the same object as well.
    const auto* none = &model->guide(node("B"));
    EXPECT_FALSE(*none);
    EXPECT_EQ(&model->guide(node("B")), none);

    // A new tree drops the card's subject with it.
    openTree(makeTree());
    EXPECT_FALSE(bar->card());
}

// The card draws its own texts and reports them, so the clipping check sees each: at about the
// narrowest the chart's column gets, a long name and explanation are cut, nothing else is.
TEST_F(GuideTest, TheCardReportsItsTextsCutOnlyWhereTheyDoNotFit) {
    model->setHovered(node("C/node_modules/index.js"));
    ASSERT_TRUE(bar->card());
    FolderGuideCard::Content content = bar->card()->content();
    ASSERT_TRUE(content.inside);
    // Too long in any common family (Noto Sans is narrower than DejaVu Sans).
    content.name = QStringLiteral("a name far too long to show whole beside the caption of the card, "
                                  "in DejaVu Sans as in Noto Sans.js");
    content.detail = QStringList(4, content.detail).join(QLatin1Char(' '));
    FolderGuideCard card;
    card.setContent(content);
    card.resize(564, 116);
    card.show();
    std::vector<textfit::DrawnText> drawn;
    textfit::setRecorder([&](const textfit::DrawnText& text) { drawn.push_back(text); });
    (void)card.grab();
    textfit::setRecorder({});

    auto reported = [&](const QString& full) -> const textfit::DrawnText* {
        auto found = std::find_if(drawn.begin(), drawn.end(), [&](const auto& t) { return t.full == full; });
        return found == drawn.end() ? nullptr : &*found;
    };
    for (const QString& whole : {content.caption, content.role, content.title, *content.inside}) {
        const textfit::DrawnText* text = reported(whole);
        ASSERT_TRUE(text) << whole.toStdString();
        EXPECT_EQ(text->shown, whole);
    }
    const textfit::DrawnText* name = reported(content.name);
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->shown.contains(QStringLiteral("\u2026"))) << name->shown.toStdString();
    std::vector<QString> detail;
    for (const textfit::DrawnText& text : drawn)
        if (content.detail.contains(text.full))
            detail.push_back(text.shown);
    ASSERT_EQ(detail.size(), 3u);
    EXPECT_TRUE(detail.back().endsWith(QStringLiteral("\u2026"))) << detail.back().toStdString();
    for (const textfit::Finding& finding : textfit::check(card))
        ADD_FAILURE() << finding.describe().toStdString();
}

// The bar's height follows the font: at a desktop's larger fonts (20 px; twice the size, as 192
// dpi makes it) a card as high as the bar shows its three lines of explanation whole.
TEST_F(GuideTest, TheBarHoldsTheCardsLinesAtLargerFonts) {
    model->setHovered(node("C/node_modules/index.js"));
    ASSERT_TRUE(bar->card());
    FolderGuideCard::Content content = bar->card()->content();
    content.detail = QStringList(4, content.detail).join(QLatin1Char(' '));
    for (const double factor : {1.0, 20 / 13.0, 2.0}) {
        FontScale scaled(factor);
        FolderGuideBar larger(*model);
        FolderGuideCard card;
        card.setContent(content);
        card.resize(FolderGuideBar::maximumCardWidth, larger.height());
        card.show();
        const FolderGuideCard::Layout layout = FolderGuideCard::layout(content, card.width());
        EXPECT_EQ(layout.detailLines.size(), 3) << factor;
        EXPECT_LE(layout.detail.bottom() + 12, larger.height()) << factor;
        for (const textfit::Finding& finding : textfit::check(card))
            ADD_FAILURE() << "at " << factor << " times the font: " << finding.describe().toStdString();
    }
}

} // namespace
} // namespace tarvenik::testing
