// Names and paths in tooltips read as named, never as markup, wherever a widget shows them.
#include "SidebarFixture.h"

#include "Tarvenik/Views/Cleanup/ItemRow.h"
#include "Tarvenik/Views/Explorer/DeleteListChip.h"
#include "Tarvenik/Views/Home/FolderCard.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"

namespace tarvenik::testing {
namespace {

TEST_F(SidebarTest, NamesThatLookLikeMarkupShowAsNamedInEveryTooltip) {
    TreeBuilder b("/g", "g");
    b.file(b.root(), "<b>bold.txt", 40);
    AppModel& m = open(b.finish());
    FileNode* bold = node("<b>bold.txt");
    ASSERT_TRUE(bold);
    const QString path = QStringLiteral("/g/<b>bold.txt");

    DeleteListChip chip(m, bold);
    ItemRow row(m, bold);
    SavedFolder saved;
    saved.path = "/g/<b>bold.txt";
    saved.name = "<b>bold.txt";
    FolderCard card(m, saved);
    ElidedLabel label(path, TextStyle::body);
    label.resize(30, label.sizeHint().height());
    label.grab(); // elides, and so takes its whole text as tooltip

    const std::pair<const char*, QWidget*> widgets[] = {
        {"chip", &chip}, {"cleanup item", &row}, {"folder card", &card}, {"cut label", &label}};
    for (const auto& [what, widget] : widgets)
        EXPECT_EQ(shownRichText(widget->toolTip()), path) << what;
}

} // namespace
} // namespace tarvenik::testing
