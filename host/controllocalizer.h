#pragma once

#include <QHash>
#include <QTranslator>

// Translates the built-in texts of the Qt controls (dialog buttons, context menus) from the
// optional control-translation file beside the host executable. The file is an INI file:
//   [Languages]  0=Portuguese  1=English ...        (names, in order)
//   [<language name>]  <source text>=<translation>   (one section per language)
class ControlLocalizer : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    // Loads the language at `index` of the file; false when the file or language is missing.
    bool loadFile(const QString& path, int index);
    bool isEmpty() const override { return m_texts.isEmpty(); }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;

private:
    QHash<QString, QString> m_texts;
};
