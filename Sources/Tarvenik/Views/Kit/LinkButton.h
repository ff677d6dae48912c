#pragma once

// A button drawn as a link: flat, in the accent colour, with the pointing hand; never the
// dialog's default.

#include <QPushButton>

namespace tarvenik {

QPushButton* makeLinkButton(const QString& text, QWidget* parent);

} // namespace tarvenik
