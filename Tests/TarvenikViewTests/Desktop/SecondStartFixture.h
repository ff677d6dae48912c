#pragma once

// The program as `main` makes it (the one instance, answering other starts), and the user going
// elsewhere and starting it again: the fixture of the second-start and activation tests.

#include "DialogAnswersFixture.h"

#include "Tarvenik/Platform/DesktopWindows.h"
#include "Tarvenik/Shell/SingleInstance.h"

#include <chrono>
#include <future>
#include <memory>

namespace tarvenik::testing {

class SecondStart : public DialogAnswers {
protected:
    ~SecondStart() override { instance.reset(); }

    // The program as `main` makes it: the one instance, answering other starts.
    void followInstance() {
        folder = QString::fromStdString(platform.folders.programFolder());
        instance = std::make_unique<SingleInstance>(folder);
        ASSERT_TRUE(instance->claim()) << instance->error().toStdString();
        app->followInstance(*instance);
    }

    enum class Away { otherWindow, minimised };
    // The user goes elsewhere: another program's window takes the keyboard, or the program's
    // window is minimised (with its dialogs).
    void goAway(Away away) {
        if (away == Away::otherWindow) {
            elsewhere = std::make_unique<QWidget>();
            elsewhere->setWindowTitle(QStringLiteral("Elsewhere"));
            elsewhere->resize(300, 200);
            elsewhere->show();
            elsewhere->activateWindow();
            ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == elsewhere.get(); }))
                << "the other window did not take the keyboard";
        } else {
            xdotool({QStringLiteral("windowminimize"), QString::number(window().winId())});
            ASSERT_TRUE(waitFor([&] { return window().isMinimized() && !QApplication::activeWindow(); }))
                << "the window was not minimised: the active window is "
                << describe(QApplication::activeWindow());
        }
    }

    // A second start: asks the instance to come forward, as the program does, and waits for
    // the answer on a thread of its own while this one handles the instance's events.
    bool startAgain(StartupIds ids = {}) {
        // As the program's start: without a launcher's id, the server's time now.
        if (ids.startupId.isEmpty())
            ids.userTime = DesktopWindows::serverTime();
        SingleInstance second(folder);
        std::future<bool> answered =
            std::async(std::launch::async, [&] { return second.activateRunning(5000, ids); });
        waitFor([&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                15000);
        return answered.get();
    }

    // After a second start (or the tray's Open) since `mark`: `dialog` active with the keyboard
    // on `had` again, its ring shown, heard on the bus.
    void expectResumed(QWidget* dialog, QWidget* had, qsizetype mark) {
        ASSERT_TRUE(dialog && had);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog closed";
        expectBack(
            dialog, [had] { return had; }, mark);
        if (elsewhere)
            elsewhere->hide();
    }

    // The user goes `away`, then starts the program again: answered, and `dialog` resumed.
    void expectResumedAfterSecondStart(QWidget* dialog, QWidget* had, Away away) {
        goAway(away);
        const qsizetype mark = bus.mark();
        ASSERT_TRUE(startAgain());
        expectResumed(dialog, had, mark);
    }

    QString folder;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<QWidget> elsewhere;
};

} // namespace tarvenik::testing
