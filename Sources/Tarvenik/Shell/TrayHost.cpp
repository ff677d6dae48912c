/*
 * Keeps a tray icon present while both the setting and the desktop allow it, and opens a small
 * popup panel from it. The icon is made in update(), which runs at construction, when the setting
 * changes and when a caller asks again. The context menu is built once and outlives the icon,
 * while a popup deletes itself on closing and so clears the guarded pointer to it. Choices made in
 * the menu or panel leave as signals, and whoever is connected carries them out.
 */
#include "Tarvenik/Shell/TrayHost.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Kit/Access/AccessibleWindows.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/MenuBar/MenuBarLabel.h"
#include "Tarvenik/Views/MenuBar/MenuBarPanel.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace tarvenik {

TrayHost::TrayHost(AppModel& model, std::function<bool()> trayAvailable, QObject* parent)
    : QObject(parent), model_(model), trayAvailable_(std::move(trayAvailable)) {
    AccessibleWindows::install(); // the panel and the menu are read as the program's windows
    connect(model_.services().settings.get(), &SettingsStore::valueChanged, this, [this](const QString& key) {
        if (key == SettingsKey::showMenuBarExtra)
            update();
    });
    connect(&model_, &AppModel::startupAvailableChanged, this, &TrayHost::refreshToolTip);
    update();
}

// None of the three has a QObject parent, so they are deleted by hand. The panel goes first
// because its callbacks capture this object, and the icon goes before the menu it points to
// without owning.
TrayHost::~TrayHost() {
    delete panel_.data();
    delete icon_;
    delete menu_;
}

bool TrayHost::isVisible() const {
    return icon_ && icon_->isVisible();
}

QString TrayHost::toolTip(const std::optional<std::int64_t>& available) {
    if (!available)
        return tr("Tarvenik");
    return ByteCount::format(*available);
}

void TrayHost::update() {
    // A setting never stored counts as on, and an empty callback counts as no tray. The desktop is
    // asked only when the setting is on.
    const bool wanted = model_.services().settings->boolValue(SettingsKey::showMenuBarExtra, true) &&
                        trayAvailable_ && trayAvailable_();
    if (!wanted) {
        delete panel_.data();
        delete icon_;
        icon_ = nullptr;
        return;
    }
    if (icon_)
        return;
    if (!menu_) {
        menu_ = new QMenu;
        connect(menu_->addAction(tr("Open Tarvenik")), &QAction::triggered, this, [this] {
            closePanel();
            emit openRequested();
        });
        connect(menu_->addAction(tr("Quit Tarvenik")), &QAction::triggered, this, &TrayHost::quitRequested);
    }
    icon_ = new QSystemTrayIcon;
    icon_->setIcon(MenuBarLabel::icon());
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            showPanel();
    });
    refreshToolTip();
    icon_->show();
}

void TrayHost::refreshToolTip() {
    if (icon_)
        icon_->setToolTip(toolTip(model_.startupAvailable()));
}

void TrayHost::closePanel() {
    if (panel_)
        panel_->close();
}

void TrayHost::showPanel() {
    // A second click closes the open popup. Its deletion on close resets panel_, which lets a
    // later click build a new one.
    if (panel_) {
        panel_->close();
        return;
    }
    auto* popup = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("trayPanel"));
    // A window of the program's own for a screen reader, named as the panel is.
    AccessibleWindows::setRole(popup, QAccessible::Window);
    popup->setAccessibleName(tr("Tarvenik"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new MenuBarPanel(model_, popup);
    // The program closes the panel once its window has the keyboard.
    panel->setOpenWindow([this] { emit openRequested(); });
    panel->setOpenSettings([this] { emit settingsRequested(); });
    panel->setQuit([this] { emit quitRequested(); });
    layout->addWidget(panel);
    popup->setMinimumSize(280, 120);
    // Beside the icon when the desktop tells where it is, else at the pointer; on screen.
    QRect anchor = icon_ ? icon_->geometry() : QRect();
    if (!anchor.isValid())
        anchor = QRect(QCursor::pos(), QSize(1, 1));
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // The popup is not shown yet, so its layout must settle the size here before the position is
    // worked out from it.
    popup->adjustSize();
    popup->move(area.isValid() ? ScreenFit::hangingOrigin(anchor, popup->size(), area, 4)
                               : anchor.bottomLeft());
    panel_ = popup;
    panel->setFocus(Qt::PopupFocusReason); // Return is "Open Tarvenik" from the start
    popup->show();
}

} // namespace tarvenik
