#include "Tarvenik/Texts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace tarvenik {

bool installTranslations(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    // The compiled catalogues live in the resources under /i18n, named tarvenik_<language>.
    if (translator->load(QLocale(), QStringLiteral("tarvenik"), QStringLiteral("_"), QStringLiteral(":/i18n")) ||
        translator->load(QStringLiteral("tarvenik_en"), QStringLiteral(":/i18n"))) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

} // namespace tarvenik
