#pragma once

// Shared fixtures of the engine tests: a throw-away database bound to the logical database
// "data_base", and the Receita simulator running as a process on a free loopback port.

#include "U_CReinfApuracao.h"
#include "database.h"
#include "testdatabase.h"

#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace enginetest {

std::string certsDir();
std::string schemasDir();
std::string pfxPassword();

// receita-sim in a child process; stopped (by its pid) when the object goes away.
class Simulator {
public:
    explicit Simulator(int delayMs = 0, const std::vector<std::string>& faults = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    std::string url() const { return "https://127.0.0.1:" + std::to_string(m_port); }
    // Control interface: POST/DELETE on /_control/<path>.
    std::string control(const std::string& method, const std::string& path,
                        const std::string& body = {}) const;
    std::string state() const; // GET /_control/state

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_stateDir;
};

// A database made from a template and adopted as "data_base" for the engine.
class EngineDatabase {
public:
    explicit EngineDatabase(const std::string& templateName = "orvix_tmpl_demo");
    ~EngineDatabase();

    const std::string& name() const { return m_db.name(); }
    std::string conninfo() const { return m_db.conninfo(); }
    void exec(const std::string& sql);
    // First column of the first row ("" for NULL or no row).
    std::string value(const std::string& sql);
    // The first row, column name to text.
    std::map<std::string, std::string> row(const std::string& sql);
    // Points the transmitter at the simulator, with every wait set to zero.
    void useSimulator(const Simulator& simulator);
    void setSetting(const std::string& key, const std::string& value);

private:
    orvix::test::TestDatabase m_db;
    std::unique_ptr<orvix::data::Database> m_logical;
};

// The demo's October assessments: company 1 (CNPJ 11222333000181) and company 3.
inline constexpr IdReinf ApuracaoEmpresa1 = 1;
inline constexpr IdReinf ApuracaoEmpresa3 = 2;

// A new event row in "NE" through the registry.
IdReinf novoEvento(IdReinf apuracao, EnumTipoEvento tipo, IdReinf referencia = 0);

} // namespace enginetest
