#pragma once

// The warning shown while the program lacks Full Disk Access, with a button to the settings.

#include "Tarvenik/Views/Home/TintedPanel.h"

namespace tarvenik {

class AppModel;
class CardButton;

class FullDiskAccessBanner final : public TintedPanel {
    Q_OBJECT
public:
    explicit FullDiskAccessBanner(AppModel& model, QWidget* parent = nullptr);
    CardButton* settingsButton() const { return settings_; }

private:
    CardButton* settings_;
};

} // namespace tarvenik
