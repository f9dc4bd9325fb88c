/*
 * Loads control texts from an ini file and serves them as a translator: loadFile picks a language
 * section by index, and translate looks up the source text.
 */
#include "host/controllocalizer.h"

#include <QFileInfo>
#include <QSettings>

bool ControlLocalizer::loadFile(const QString& path, int index) {
    if (!QFileInfo::exists(path))
        return false;
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Languages"));
    // The Languages group maps an index to the name of the section that holds that language's
    // texts.
    const QString language = file.value(QString::number(index)).toString();
    file.endGroup();
    if (language.isEmpty())
        return false;
    file.beginGroup(language);
    for (const QString& key : file.childKeys())
        m_texts.insert(key, file.value(key).toString());
    file.endGroup();
    // Keys are added to any earlier load; success means at least one text is held.
    return !m_texts.isEmpty();
}

QString ControlLocalizer::translate(const char*, const char* sourceText, const char*, int) const {
    // An unknown text returns an empty string, which Qt treats as no translation.
    return m_texts.value(QString::fromUtf8(sourceText));
}
