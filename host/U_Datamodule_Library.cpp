/*
 * Builds the shared data module. The database's parameter lines come from environment variables or
 * from an ini file beside the host executable. Each connection made by Database1 runs the role,
 * session-settings and company calls. The control localizer is installed as an application
 * translator when its file loads. The static helpers run in the constructor before any connection
 * exists, and the destructor removes the translator only if DataModuleCreate installed it.
 */
#include "host/U_Datamodule_Library.h"

#include "datalayer/query.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <cstdlib>

using orvix::data::Connection;
using orvix::data::Query;

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// Deployment settings: environment first, then orvix_reinf.ini beside the host executable.
QString setting(const char* envName, const QString& iniKey) {
    // An unset or empty variable falls through to the ini key. If both are missing, the text after
    // '=' in that parameter line is empty.
    if (const char* v = std::getenv(envName); v && *v)
        return QString::fromUtf8(v);
    QSettings ini(TDataModule_Library::hostExecutableDir() + QStringLiteral("/orvix_reinf.ini"),
                  QSettings::IniFormat);
    return ini.value(iniKey).toString();
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
    Database1.setParams(configuredParameters());
    Database1.setAfterConnect([this](Connection& c) { Database1AfterConnect(c); });
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    if (m_localizerActive && QCoreApplication::instance())
        QCoreApplication::removeTranslator(&cxLocalizer);
}

QString TDataModule_Library::hostExecutableDir() {
    // Resolves the /proc/self/exe link to the running program and drops the last path component.
    // This needs a procfs system, and the result is an empty string when the link cannot be
    // resolved.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

std::vector<std::string> TDataModule_Library::configuredParameters() {
    std::vector<std::string> lines = {
        "SERVER NAME=" + setting("ORVIX_DB_SERVER", "Database/ServerName").toStdString(),
        "USER NAME=" + setting("ORVIX_DB_USER", "Database/UserName").toStdString(),
        "PASSWORD=" + setting("ORVIX_DB_PASSWORD", "Database/Password").toStdString(),
        "NET PROTOCOL=TNS",
        "OPEN MODE=READ/WRITE",
        "SQLQRYMODE=SERVER",
        "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
        "LANGDRIVER=BLLT1PT0",
        "SCHEMA CACHE SIZE=8",
        "SCHEMA CACHE TIME=-1",
        "ENABLE SCHEMA CACHE=FALSE",
        "MAX ROWS=-1",
        "BATCH COUNT=200",
        "ENABLE BCD=FALSE",
        "ENABLE INTEGERS=FALSE",
        "LIST SYNONYMS=NONE",
        "ROWSET SIZE=20",
        "BLOBS TO CACHE=6144",
        "BLOB SIZE=8192",
        "DEFAULT COMPANY=1"};
    return lines;
}

double TDataModule_Library::defaultCompany(const std::string& text) {
    const auto value = orvix::Decimal::tryParse(text);
    // Any text that tryParse refuses falls back to company 1.
    return value ? value->toDouble() : 1.0;
}

void TDataModule_Library::DataModuleCreate() {
    const QString file = hostExecutableDir() + QStringLiteral("/traducaodevexpress.ini");
    // Without a QCoreApplication no translator can be installed. A missing file, or one that
    // yields no texts, leaves m_localizerActive false, so the destructor skips the removal.
    if (!QCoreApplication::instance() || !cxLocalizer.loadFile(file, 1))
        return;
    QCoreApplication::installTranslator(&cxLocalizer);
    m_localizerActive = true;
}

void TDataModule_Library::Database1AfterConnect(Connection& connection) {
    // The role password is an Oracle-era setting (ORVIX_ROLE_PASSWORD); PostgreSQL enables a
    // granted role without one.
    Query q(connection);
    // The role is set first, so the two calls that follow run with it already active.
    q.setSql("SET ROLE orvix_user");
    q.execSql();
    q.setSql("CALL ORVIX.SET_NLS_PARAMETERS()");
    q.execSql();
    q.setSql("CALL PKG_ORVIX.SET_EMPRESA(:empresa)");
    // The company comes from the DEFAULT COMPANY parameter line, so replacing the parameters
    // changes it. defaultCompany turns a non-numeric value into 1.
    q.bind("empresa", defaultCompany(Database1.param("DEFAULT COMPANY")));
    q.execSql();
}
