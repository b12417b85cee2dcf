/*
 * Makes Chinese (China) the default locale, then loads Qt's qtbase translation for it from Qt's
 * translation folder and installs it.
 */
#include "common/platform/chineseui.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tamsel::platform {

bool installChineseUi(QCoreApplication& app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(&app);
    // When the translation is missing, the translator is deleted, but the default locale stays
    // Chinese.
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace tamsel::platform
