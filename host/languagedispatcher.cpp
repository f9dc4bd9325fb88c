#include "host/languagedispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {}

LanguageDispatcher::~LanguageDispatcher() {
    removeTranslators();
}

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
    if (language == Portuguese || !QCoreApplication::instance())
        return;
    const QString code = language == Spanish ? QStringLiteral("es") : QStringLiteral("en");
    m_module = std::make_unique<QTranslator>();
    if (m_module->load(QStringLiteral(":/i18n/orvix_") + code))
        QCoreApplication::installTranslator(m_module.get());
    m_qt = std::make_unique<QTranslator>();
    if (m_qt->load(QStringLiteral("qtbase_") + code,
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qt.get());
}
