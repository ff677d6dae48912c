#include "Tarvenik/Shell/RootSheets.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Shell/ApplicationQuit.h"
#include "Tarvenik/Shell/NoticeText.h"
#include "Tarvenik/Shell/ShortcutsView.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"

#include <QAction>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvenik {

LockedSheet::LockedSheet(QWidget* parent) : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    // No close button where the window manager honours the hint.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~Qt::WindowCloseButtonHint);
    // Locked against dismissal, never against quitting: the window's Quit key works here too.
    ApplicationQuit::watch();
    if (parent)
        for (QAction* action : parent->window()->actions())
            if (action->menuRole() == QAction::QuitRole)
                addAction(action);
}

void LockedSheet::dismiss() {
    dismissing_ = true;
    done(QDialog::Accepted);
}

void LockedSheet::reject() {
    if (dismissing_ || ApplicationQuit::inProgress())
        QDialog::reject();
}

void LockedSheet::closeEvent(QCloseEvent* event) {
    if (dismissing_ || !event->spontaneous() || ApplicationQuit::inProgress())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

RootSheets::RootSheets(AppModel& model, QWidget* host) : QObject(host), model_(model), host_(host) {
    connect(&model_, &AppModel::showOnboardingChanged, this, &RootSheets::followOnboarding);
    connect(&model_, &AppModel::showShortcutsChanged, this, &RootSheets::followShortcuts);
    connect(&model_, &AppModel::alertMessageChanged, this, &RootSheets::followAlert);
    // What is due already opens once the window is up.
    QTimer::singleShot(0, this, [this] {
        followOnboarding();
        followShortcuts();
        followAlert();
    });
}

RootSheets::~RootSheets() {
    // The sheets are children of the host's window and go with it; nothing is written back.
    for (QDialog* dialog : {static_cast<QDialog*>(onboarding_.data()),
                            static_cast<QDialog*>(shortcuts_.data()), static_cast<QDialog*>(notice_.data())})
        if (dialog)
            dialog->disconnect(this);
}

void RootSheets::followOnboarding() {
    if (model_.showOnboarding()) {
        if (onboarding_)
            return;
        // A new tour every time, at its first page.
        onboarding_ = new LockedSheet(host_);
        onboarding_->setAttribute(Qt::WA_DeleteOnClose);
        onboarding_->setWindowTitle(tr("Tarvenik Tour"));
        auto* layout = new QVBoxLayout(onboarding_);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* tour = new OnboardingView(model_, onboarding_);
        layout->addWidget(tour);
        ScreenFit::fit(*onboarding_, tour->sizeHint());
        onboarding_->open();
    } else if (onboarding_) {
        onboarding_->dismiss();
        // A notice that waited for the tour opens once the tour has gone.
        QTimer::singleShot(0, this, &RootSheets::followAlert);
    }
}

void RootSheets::followShortcuts() {
    if (model_.showShortcuts()) {
        if (shortcuts_)
            return;
        shortcuts_ = new ShortcutsView(host_);
        shortcuts_->setAttribute(Qt::WA_DeleteOnClose);
        shortcuts_->setWindowModality(Qt::WindowModal);
        connect(shortcuts_, &QDialog::finished, this, [this] { model_.setShowShortcuts(false); });
        shortcuts_->open();
    } else if (shortcuts_) {
        shortcuts_->accept();
    }
}

void RootSheets::followAlert() {
    const std::optional<QString>& message = model_.alertMessage();
    if (!message) {
        if (notice_)
            notice_->done(QMessageBox::Ok);
        return;
    }
    if (notice_) { // the model replaced the message while one shows: the alert shows the new text
        if (auto* text = notice_->findChild<NoticeText*>())
            text->setMessage(*message);
        notice_->setText(*message); // sizes the box again
        return;
    }
    // Never over the tour: two sheets at once leave neither with the keyboard. It waits.
    if (model_.showOnboarding() || onboarding_)
        return;
    auto* box = new FittingMessageBox(host_);
    notice_ = box;
    notice_->setAttribute(Qt::WA_DeleteOnClose);
    notice_->setWindowModality(Qt::WindowModal);
    notice_->setIcon(QMessageBox::Warning);
    notice_->setWindowTitle(tr("Notice"));
    // The message can hold file names: never read as markup.
    notice_->setTextFormat(Qt::PlainText);
    notice_->setText(*message);
    // Shown by a text that breaks a name too long for a line inside it, never cuts it.
    auto* text = new NoticeText(notice_);
    text->setAccessibleName(notice_->windowTitle());
    text->setMessage(*message);
    box->setTextWidget(text);
    QPushButton* ok = notice_->addButton(tr("OK"), QMessageBox::RejectRole);
    notice_->setDefaultButton(ok);
    FocusRing::attach(ok); // a default button looks the same with and without the focus
    notice_->setEscapeButton(ok);
    // Any dismissal clears the message; the next message, also one that was waiting, opens
    // the alert again (this one is closing: it is forgotten first).
    connect(notice_, &QDialog::finished, this, [this] {
        notice_ = nullptr;
        model_.setAlertMessage(std::nullopt);
    });
    notice_->open();
}

} // namespace tarvenik
