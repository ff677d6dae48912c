// The settings window's General tab and its danger switch.
#include "AppModelTests.h"
#include "Tarvenik/Views/MenuBar/GeneralSettingsView.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace tarvenik::testing {
namespace {

// Checks that the switches of the General tab and the settings store agree, by clicking the
// switches and by writing to the store directly. Most of this goes straight through, but turning
// on the deletion of system folders first opens a question, and only its Allow button leads to a
// stored value. Each test calls makeModel() first, because the view is built on the model and
// shares its store with the test.
class SettingsViewTest : public ModelTest {
protected:
    // Matches the whole text exactly and returns null when no button has it; the callers click the
    // result unchecked.
    QPushButton* button(QMessageBox* box, const QString& text) {
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == text)
                return qobject_cast<QPushButton*>(candidate);
        return nullptr;
    }
};

TEST_F(SettingsViewTest, SwitchesFollowTheStoreBothWays) {
    makeModel();
    // With no stored value the switch has to show its default, which is off.
    platform.settings->remove(SettingsKey::allowSystemFolderDeletion);
    SettingsView view(*model);
    GeneralSettingsView& general = *view.general();
    EXPECT_EQ(view.tabs()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(general.menuBarSwitch()->text(), QStringLiteral("Show free space in the system tray"));
    EXPECT_TRUE(general.menuBarSwitch()->isChecked());
    EXPECT_TRUE(general.lowSpaceSwitch()->isChecked());
    EXPECT_FALSE(general.systemDeletionSwitch()->isChecked());

    view.show();
    QTest::mouseClick(general.menuBarSwitch(), Qt::LeftButton);
    // The fallback is true, so false can only come from a value the click stored.
    EXPECT_FALSE(platform.settings->boolValue(SettingsKey::showMenuBarExtra, true));
    platform.settings->setValue(SettingsKey::lowSpaceWarning, false);
    // The other direction: a value written to the store reaches the switch without a click.
    EXPECT_FALSE(general.lowSpaceSwitch()->isChecked());
}

TEST_F(SettingsViewTest, TheDangerSwitchAsksFirst) {
    makeModel();
    SettingsView view(*model);
    view.show();
    GeneralSettingsView& general = *view.general();
    QCheckBox* danger = general.systemDeletionSwitch();

    // Cancel: the switch stays off and nothing is stored.
    QTest::mouseClick(danger, Qt::LeftButton);
    // The click returns while the question is still open, so the box can be examined and answered
    // from here.
    ASSERT_TRUE(general.confirmation());
    // The switch must not show on while the answer is pending.
    EXPECT_FALSE(danger->isChecked());
    EXPECT_EQ(general.confirmation()->informativeText(),
              QStringLiteral(
                  "Tarvenik will let you collect and trash folders that the operating system and your apps "
                  "need. A mistake can leave your computer unable to start. Items still go to the Trash "
                  "first."));
    button(general.confirmation(), QStringLiteral("Cancel"))->click();
    // Checks for the key itself, since a stored false would also read as off.
    EXPECT_FALSE(platform.settings->contains(SettingsKey::allowSystemFolderDeletion));
    EXPECT_FALSE(danger->isChecked());

    // Allow: stored, and the label turns red.
    QTest::mouseClick(danger, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return general.confirmation() != nullptr; }));
    button(general.confirmation(), QStringLiteral("Allow"))->click();
    EXPECT_TRUE(platform.settings->boolValue(SettingsKey::allowSystemFolderDeletion));
    EXPECT_TRUE(danger->isChecked());
    EXPECT_EQ(danger->palette().color(QPalette::WindowText), QColor(0xFF, 0x3B, 0x30));

    // Off: written at once, without asking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(danger, Qt::LeftButton);
    // Deletions still pending from the answered box were carried out just before the click, so a
    // box found here would be a new question.
    EXPECT_FALSE(general.confirmation());
    EXPECT_TRUE(platform.settings->contains(SettingsKey::allowSystemFolderDeletion));
    // Read with the fallback true, so turning the switch off must have stored false and not just
    // removed the key.
    EXPECT_FALSE(platform.settings->boolValue(SettingsKey::allowSystemFolderDeletion, true));
}

} // namespace
} // namespace tarvenik::testing
