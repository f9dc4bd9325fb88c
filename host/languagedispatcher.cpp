/*
 * Keeps up to two translators installed on the application, one for the module's own texts and one
 * for Qt's base texts, and rebuilds both on each language change. setActiveLanguage clamps the
 * code, removes the previous translators, sets the default QLocale, and only when an application
 * object exists loads and installs new ones. The destructor removes them too, so the application
 * is never left pointing at a deleted translator.
 */
#include "host/languagedispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {}

LanguageDispatcher::~LanguageDispatcher() {
    removeTranslators();
}

// Any code other than 2 or 3 is named Portuguese, including out-of-range values, which matches the
// clamp in setActiveLanguage.
QString LanguageDispatcher::languageName(int language) {
    switch (language) {
    case Spanish:
        return QStringLiteral("Spanish");
    case English:
        return QStringLiteral("English");
    default:
        return QStringLiteral("Portuguese");
    }
}

// Removal is skipped without an application object, because translators are only installed when
// one exists. The reset afterwards deletes each translator only after the application has let go
// of it.
void LanguageDispatcher::removeTranslators() {
    for (auto* t : {m_module.get(), m_qt.get()})
        if (t && QCoreApplication::instance())
            QCoreApplication::removeTranslator(t);
    m_module.reset();
    m_qt.reset();
}

void LanguageDispatcher::setActiveLanguage(int language) {
    if (language < Portuguese || language > English)
        language = Portuguese;
    removeTranslators();
    m_active = language;
    // Numbers the screens compose (not the data formats) follow the language.
    const QLocale locale = language == Spanish   ? QLocale(QLocale::Spanish, QLocale::Spain)
                           : language == English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                 : QLocale(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(locale);
    if (!QCoreApplication::instance())
        return;
    const QString code = language == Spanish   ? QStringLiteral("es")
                         : language == English ? QStringLiteral("en")
                                               : QStringLiteral("pt");
    // Portuguese is the module's source language, but Qt's own dialogs (printing) are English.
    if (language != Portuguese) {
        m_module = std::make_unique<QTranslator>();
        // A failed load leaves the translator owned but not installed, and removeTranslators still
        // handles it.
        if (m_module->load(QStringLiteral(":/i18n/orvix_") + code))
            QCoreApplication::installTranslator(m_module.get());
    }
    m_qt = std::make_unique<QTranslator>();
    if (m_qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qt.get());
}
