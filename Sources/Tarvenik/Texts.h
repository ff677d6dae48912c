#pragma once

// The program's text catalogue: the translation of the user's language when there is one, else
// the English catalogue (its plural forms; every other English text is its own key).

class QCoreApplication;

namespace tarvenik {

// Installs the catalogue into `application`; returns whether one was found.
bool installTranslations(QCoreApplication& application);

} // namespace tarvenik
