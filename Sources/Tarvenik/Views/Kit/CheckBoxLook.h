#pragma once

// The check boxes of the settings window drawn like the cleanup screens' own: a square symbol,
// tinted with the accent colour while on. The platform style's box has almost no edge on a
// dark window, so an unchecked box could not be seen.

class QCheckBox;

namespace tarvenik::CheckBoxLook {

void apply(QCheckBox& box);

} // namespace tarvenik::CheckBoxLook
