#pragma once

// Shared fixtures of the engine tests: a throw-away database bound to the logical database
// "data_base", and the Receita simulator running as a process on a free loopback port.

#include "datalayer/database.h"
#include "reinf/U_CReinfApuracao.h"
#include "tests/support/simulatorprocess.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace enginetest {

using orvix::test::certsDir;
using orvix::test::pfxPassword;
using orvix::test::schemasDir;
using Simulator = orvix::test::SimulatorProcess;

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

// Suppliers with one service invoice each for company 1 in October 2026 (valid CNPJs): the
// assessment makes one R-2010 per supplier. The supplier `recusado` (1-based, 0: none)
// retains more than the Receita admits. `comEventos` also writes the R-2010 rows (ids
// 20000 + n) and their links, without the assessment.
void gerarServicosTomados(EngineDatabase& db, int prestadores, int recusado = 0,
                          bool comEventos = false);

// Waits until no session holds an assessment's lock: a killed process's backend ends a moment
// after the process, taking the lock with it.
void aguardarTravasLiberadas(EngineDatabase& db);

// A batch the simulator received: its events' Ids with the content of each, in order.
struct LoteRecebido {
    std::vector<std::pair<std::string, std::string>> eventos;
};
std::vector<LoteRecebido> lotesDoSimulador(const Simulator& sim);
// The receipt the simulator gave each event Id.
std::map<std::string, std::string> recibosDoSimulador(const Simulator& sim);
// Batches the simulator has processed.
int lotesProcessados(const Simulator& sim);

} // namespace enginetest
