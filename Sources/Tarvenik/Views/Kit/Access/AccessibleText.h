#pragma once

// Labels drawn by hand (ElidedLabel, SymbolLabel) are read by screen readers as static text: the
// whole text, even where the label shows it shortened. The description is the widget's own,
// never its tooltip (which is markup).

namespace tarvenik::AccessibleText {

// Call from such a label's constructor: makes Qt ask for their interfaces.
void install();

} // namespace tarvenik::AccessibleText
