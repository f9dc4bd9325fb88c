/*
 * Supports the engine tests with a throw-away database, helpers that seed it and helpers that read
 * what the Receita simulator recorded. EngineDatabase copies a template and binds it as the
 * logical database "data_base", so code working on that name works on the copy; exec, value, row
 * and setSetting all go through that one connection. useSimulator writes the transmitter's
 * settings through setSetting, and gerarServicosTomados builds supplier data in bulk with
 * generate_series. The simulator readers parse its batch folder and its state text with regular
 * expressions, and aguardarTravasLiberadas polls pg_locks until the engine's advisory locks are
 * gone.
 */
#include "tests/reinf/enginetest.h"

#include "datalayer/query.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace enginetest {

EngineDatabase::EngineDatabase(const std::string& templateName) : m_db(templateName) {
    m_logical = std::make_unique<orvix::data::Database>("data_base");
    m_logical->setParams({"SERVER NAME=" + m_db.conninfo()});
    // Asks for the connection right away, so the link to the new database is made when the fixture
    // is built, before any test step needs it.
    m_logical->connection();
}

EngineDatabase::~EngineDatabase() {
    // Detaches while m_db still exists, so the logical database stops using the server database
    // before that is torn down.
    m_logical->detach();
}

void EngineDatabase::exec(const std::string& sql) {
    m_logical->connection().executeCommand(sql);
}

std::string EngineDatabase::value(const std::string& sql) {
    orvix::data::Query q(m_logical->connection(), sql);
    q.open();
    // eof right after open means there is no row, and the result is then empty text.
    return q.eof() ? std::string() : q.field(0).asString();
}

std::map<std::string, std::string> EngineDatabase::row(const std::string& sql) {
    orvix::data::Query q(m_logical->connection(), sql);
    q.open();
    std::map<std::string, std::string> r;
    // With no row the map stays empty; otherwise each column name maps to its text.
    if (!q.eof())
        for (int i = 0; i < q.fieldCount(); ++i)
            r[q.fieldName(i)] = q.field(i).asString();
    return r;
}

void EngineDatabase::setSetting(const std::string& key, const std::string& value) {
    // Both values are bound, so any text goes in as data; a key with no row in reinf_configuracao
    // updates nothing and raises no error.
    orvix::data::Query q(m_logical->connection(),
                         "update orvix_fis.reinf_configuracao set valor = :valor where chave = "
                         ":chave");
    q.bind("valor", value).bind("chave", key);
    q.execSql();
}

void EngineDatabase::useSimulator(const Simulator& simulator) {
    // The simulator's URL, the test CA bundle and the schema folder.
    setSetting("url_base_receita", simulator.url());
    setSetting("ca_bundle", certsDir() + "/ca.crt");
    setSetting("pasta_schemas", schemasDir());
    // With the simulator's delay at 0 a batch is processed before its reception answers (its
    // "sync" control), so the consultation that follows a send needs no pause.
    setSetting("espera_consulta_ms", "0");
    setSetting("espera_fechamento_ms", "0");
    setSetting("intervalo_tentativas_ms", "0");
}

IdReinf novoEvento(IdReinf apuracao, EnumTipoEvento tipo, IdReinf referencia) {
    // A referencia of 0 passes an empty reference; any other id is passed as its decimal text.
    return TGenericReinf::getInstance().novoEvento(
        apuracao, tipo, "", referencia ? std::to_string(referencia) : std::string());
}

namespace {

// Valid CNPJs for the generated suppliers (the simulator checks the digits).
const char* FuncaoCnpj = R"(
create or replace function pg_temp.cnpj(n bigint) returns text language plpgsql as $$
declare
    b text := lpad(n::text, 8, '0') || '0001';
    w1 int[] := '{5,4,3,2,9,8,7,6,5,4,3,2}';
    w2 int[] := '{6,5,4,3,2,9,8,7,6,5,4,3,2}';
    s int := 0;
begin
    for i in 1..12 loop s := s + substr(b, i, 1)::int * w1[i]; end loop;
    b := b || case when s % 11 < 2 then 0 else 11 - s % 11 end;
    s := 0;
    for i in 1..13 loop s := s + substr(b, i, 1)::int * w2[i]; end loop;
    return b || case when s % 11 < 2 then 0 else 11 - s % 11 end;
end $$)";

} // namespace

// Makes suppliers 1 to prestadores with ids offset by 100000 and CNPJ roots 50000000 + n, each
// with one invoice of 1000 and a base of 1000. For example, prestadores = 3 and recusado = 2 give
// suppliers 100001 to 100003, and only the item of 100002 retains 200 instead of 110; with
// recusado at 0 no row matches, since the series starts at 1.
void gerarServicosTomados(EngineDatabase& db, int prestadores, int recusado, bool comEventos) {
    const std::string serie = "generate_series(1, " + std::to_string(prestadores) + ") g";
    // pg_temp.cnpj exists only in this session, so it is created on the same connection as the
    // inserts and before them. It pads the root to 8 digits, appends 0001, and gets each of the
    // two check digits as 11 minus the weighted sum mod 11, or 0 when that remainder is under 2.
    db.exec(FuncaoCnpj);
    db.exec("insert into orvix_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, "
            "cpf_cnpj, uf, id_pais) select 100000 + g, 100000 + g, 'J', 'PRESTADOR ' || g, "
            "pg_temp.cnpj(50000000 + g), 'SP', 105 from " +
            serie);
    db.exec("insert into orvix_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, "
            "previdencia_sobre_receita_bru) select 100000 + g, 100000 + g, 'PRESTADOR ' || g, "
            "pg_temp.cnpj(50000000 + g), 0 from " +
            serie);
    db.exec("insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
            "codigo_fornecedor, nota_entrada, serie, data_emissao, data_entrada, valor_total) "
            "select 100000 + g, 1, 100000 + g, g, 'A', '2026-10-15', '2026-10-15', 1000 from " +
            serie);
    // 11 % of the base is the most the Receita admits.
    db.exec("insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
            "item, codigo_material, quantidade, valor_unitario, valor_total, prev_base_calculo, "
            "prev_retencao_principal, prev_possui_contribuicao, codigo_tipo_servico) select "
            "100000 + g, 100000 + g, 1, (select codigo_material from orvix_mat.item_entrada "
            "where sequencial_item_entrada = 1), 1, 1000, 1000, 1000, case when g = " +
            std::to_string(recusado) + " then 200 else 110 end, 1, 100000001 from " + serie);
    // Without comEventos only the source data exists, and building the R-2010 events is left to
    // the assessment.
    if (!comEventos)
        return;
    // Events 20000 + n of assessment 1 in state 'N' and 'NE', each linked below to its supplier's
    // item 100000 + n.
    db.exec("insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, "
            "situacao_evento, situacao_rfb) select 20000 + g, 1, 'R2010', 'N', 'NE' from " +
            serie);
    db.exec("insert into orvix_fis.reinf_servicos_tomados (id_reinf_servicos_tomados, "
            "id_reinf_apuracao, id_reinf_evento, sequencial_item_entrada) select 100000 + g, 1, "
            "20000 + g, 100000 + g from " +
            serie);
}

namespace {

std::string lerArquivo(const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

std::vector<LoteRecebido> lotesDoSimulador(const Simulator& sim) {
    std::vector<LoteRecebido> lotes;
    // The match is non-greedy and uses [\s\S], so each event body, newlines included, stops at its
    // own closing tag.
    static const std::regex evento(R"re(<evento Id="([^"]+)">([\s\S]*?)</evento>)re");
    const std::filesystem::path pasta = std::filesystem::path(sim.stateDir()) / "batches";
    // The folder does not exist until the simulator receives a batch, and the result is then
    // empty.
    if (!std::filesystem::exists(pasta))
        return lotes;
    // directory_iterator yields the batch folders in no specified order, so the list is not in
    // arrival order.
    for (const auto& lote : std::filesystem::directory_iterator(pasta)) {
        const std::string pedido = lerArquivo(lote.path() / "request.xml");
        LoteRecebido recebido;
        for (std::sregex_iterator it(pedido.begin(), pedido.end(), evento), fim; it != fim; ++it)
            recebido.eventos.emplace_back((*it)[1], (*it)[2]);
        lotes.push_back(std::move(recebido));
    }
    return lotes;
}

// The receipt the simulator gave each event Id.
std::map<std::string, std::string> recibosDoSimulador(const Simulator& sim) {
    std::map<std::string, std::string> recibos;
    const std::string estado = sim.state();
    // Matches each receipt object whose receipt key comes before eventId within the same braces; a
    // later match for the same Id overwrites an earlier one.
    static const std::regex recibo(R"re(\{"receipt":"([^"]+)"[^}]*"eventId":"([^"]+)")re");
    for (std::sregex_iterator it(estado.begin(), estado.end(), recibo), fim; it != fim; ++it)
        recibos[(*it)[2]] = (*it)[1];
    return recibos;
}

int lotesProcessados(const Simulator& sim) {
    const std::string estado = sim.state();
    int n = 0;
    // Counts the exact text "processed":true, so it relies on the state being written without
    // spaces around the colon.
    for (auto at = estado.find("\"processed\":true"); at != std::string::npos;
         at = estado.find("\"processed\":true", at + 1))
        ++n;
    return n;
}

void aguardarTravasLiberadas(EngineDatabase& db) {
    orvix::test::waitUntil(
        [&] {
            // Done when no session holds an advisory lock of classid 7305; value returns the count
            // as text, so it is compared with "0".
            return db.value("select count(*) from pg_locks where locktype = 'advisory' "
                            "and classid = 7305") == "0";
        },
        "the assessment locks released by the server");
}

} // namespace enginetest
