#pragma once

#include "datalayer/database.h"
#include "host/controllocalizer.h"
#include "host/languagedispatcher.h"

#include <QObject>
#include <QString>
#include <vector>

// The one non-visual container every screen shares: the module's database "Data_Base", the
// language dispatcher and the localizer of the controls' built-in texts.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    orvix::data::Database Database1{"Data_Base"};
    LanguageDispatcher siLangDispatcher_Main;
    ControlLocalizer cxLocalizer;

    bool localizerActive() const { return m_localizerActive; }

    // The parameter lines Database1 holds until the host's session replaces them: the
    // Oracle-era settings plus server, user and password from the deployment's settings.
    static std::vector<std::string> configuredParameters();
    // "DEFAULT COMPANY" as a number; 1 when missing or not numeric.
    static double defaultCompany(const std::string& text);
    // Folder of the host's executable (not of this library).
    static QString hostExecutableDir();

private:
    void DataModuleCreate();
    void Database1AfterConnect(orvix::data::Connection& connection);

    bool m_localizerActive = false;
};

extern TDataModule_Library* DataModule_Library;
