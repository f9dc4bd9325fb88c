#include "enginetest.h"

#include "query.h"
#include "testenv.h"

namespace enginetest {

EngineDatabase::EngineDatabase(const std::string& templateName) : m_db(templateName) {
    m_logical = std::make_unique<orvix::data::Database>("data_base");
    m_logical->setParams({"SERVER NAME=" + m_db.conninfo()});
    m_logical->connection();
}

EngineDatabase::~EngineDatabase() {
    m_logical->detach();
}

void EngineDatabase::exec(const std::string& sql) {
    m_logical->connection().executeCommand(sql);
}

std::string EngineDatabase::value(const std::string& sql) {
    orvix::data::Query q(m_logical->connection(), sql);
    q.open();
    return q.eof() ? std::string() : q.field(0).asString();
}

std::map<std::string, std::string> EngineDatabase::row(const std::string& sql) {
    orvix::data::Query q(m_logical->connection(), sql);
    q.open();
    std::map<std::string, std::string> r;
    if (!q.eof())
        for (int i = 0; i < q.fieldCount(); ++i)
            r[q.fieldName(i)] = q.field(i).asString();
    return r;
}

void EngineDatabase::setSetting(const std::string& key, const std::string& value) {
    orvix::data::Query q(m_logical->connection(),
                         "update orvix_fis.reinf_configuracao set valor = :valor where chave = "
                         ":chave");
    q.bind("valor", value).bind("chave", key);
    q.execSql();
}

void EngineDatabase::useSimulator(const Simulator& simulator) {
    setSetting("url_base_receita", simulator.url());
    setSetting("ca_bundle", certsDir() + "/ca.crt");
    setSetting("pasta_schemas", schemasDir());
    // The simulator processes a batch on its own thread; a short wait lets the consultation
    // that follows a send see the result.
    setSetting("espera_consulta_ms", "300");
    setSetting("espera_fechamento_ms", "0");
    setSetting("intervalo_tentativas_ms", "0");
}

IdReinf novoEvento(IdReinf apuracao, EnumTipoEvento tipo, IdReinf referencia) {
    return TGenericReinf::getInstance().novoEvento(
        apuracao, tipo, "", referencia ? std::to_string(referencia) : std::string());
}

} // namespace enginetest
