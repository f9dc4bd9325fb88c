#pragma once

#include <QObject>
#include <QTranslator>
#include <memory>

// Switches the module's screens between Portuguese (1, the source texts), Spanish (2) and
// English (3): installs the translation of the chosen language, and Qt sends every widget a
// LanguageChange event so it retranslates at once.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int Portuguese = 1;
    static constexpr int Spanish = 2;
    static constexpr int English = 3;

    explicit LanguageDispatcher(QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    int activeLanguage() const { return m_active; }
    // Values outside 1..3 select Portuguese.
    void setActiveLanguage(int language);
    static QString languageName(int language);

private:
    void removeTranslators();

    int m_active = Portuguese;
    std::unique_ptr<QTranslator> m_module;
    std::unique_ptr<QTranslator> m_qt;
};
