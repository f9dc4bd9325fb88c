// Sends N generated R-2010 events (one supplier each, all valid) through the engine to a
// receita-sim process with every wait at zero; prints the rate and the peak memory.
// usage: bench_engine [--events N]

#include "U_Eventos.h"
#include "enginetest.h"

#include <chrono>
#include <cstring>
#include <iostream>
#include <sys/resource.h>
#include <vector>

using namespace enginetest;

namespace {

// Valid CNPJs for the generated suppliers (the simulator checks the digits).
const char* FuncaoCnpj = R"(
create function pg_temp.cnpj(n bigint) returns text language plpgsql as $$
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

// One supplier, invoice, item, R-2010 event and link per g; event ids stay within the five
// digits of the event Id's sequence.
std::vector<std::string> gerar(int eventos) {
    const std::string serie = "generate_series(1, " + std::to_string(eventos) + ") g";
    return {"insert into orvix_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, "
            "cpf_cnpj, uf, id_pais) select 100000 + g, 100000 + g, 'J', 'PRESTADOR ' || g, "
            "pg_temp.cnpj(50000000 + g), 'SP', 105 from " +
                serie,
            "insert into orvix_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, "
            "previdencia_sobre_receita_bru) select 100000 + g, 100000 + g, 'PRESTADOR ' || g, "
            "pg_temp.cnpj(50000000 + g), 0 from " +
                serie,
            "insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
            "codigo_fornecedor, nota_entrada, serie, data_emissao, data_entrada, valor_total) "
            "select 100000 + g, 1, 100000 + g, g, 'A', '2026-10-15', '2026-10-15', 1000 from " +
                serie,
            "insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
            "item, codigo_material, quantidade, valor_unitario, valor_total, prev_base_calculo, "
            "prev_retencao_principal, prev_possui_contribuicao, codigo_tipo_servico) select "
            "100000 + g, 100000 + g, 1, (select codigo_material from orvix_mat.item_entrada "
            "where sequencial_item_entrada = 1), 1, 1000, 1000, 1000, 110, 1, 100000001 from " +
                serie,
            "insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, "
            "situacao_evento, situacao_rfb) select 20000 + g, 1, 'R2010', 'N', 'NE' from " +
                serie,
            "insert into orvix_fis.reinf_servicos_tomados (id_reinf_servicos_tomados, "
            "id_reinf_apuracao, id_reinf_evento, sequencial_item_entrada) select 100000 + g, 1, "
            "20000 + g, 100000 + g from " +
                serie};
}

} // namespace

int main(int argc, char** argv) {
    int eventos = 1000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--events") == 0)
            eventos = std::atoi(argv[i + 1]);
    if (eventos < 1 || eventos > 79999) {
        std::cerr << "--events must be between 1 and 79999\n";
        return 2;
    }
    try {
        EngineDatabase db;
        Simulator sim(0);
        db.useSimulator(sim);
        db.setSetting("espera_consulta_ms", "0");
        db.exec(FuncaoCnpj);
        for (const std::string& sql : gerar(eventos))
            db.exec(sql);
        // The contributor first: periodic events need an accepted R-1000.
        novoEvento(ApuracaoEmpresa1, teR1000);
        TTransmissor::getInstance().configurarTransmissor(ApuracaoEmpresa1);
        TEvento1000(ApuracaoEmpresa1).enviar();

        TEvento2010 servicos(ApuracaoEmpresa1);
        const auto inicio = std::chrono::steady_clock::now();
        servicos.enviar();
        const double segundos =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();

        const std::string sql = "select count(*) filter (where situacao_rfb = 'A') || ' ' || "
                                "count(*) filter (where situacao_rfb = 'P') || ' ' || "
                                "count(*) filter (where situacao_rfb = 'NE') from "
                                "orvix_fis.reinf_evento where tipo_evento = 'R2010'";
        rusage uso{};
        getrusage(RUSAGE_SELF, &uso);
        std::cout << "events sent and recorded: " << eventos << " in " << segundos
                  << " s = " << eventos / segundos
                  << " events/s (one event per batch, send + consultation)\n"
                  << "rows A P NE after the send: " << db.value(sql) << "\n"
                  << "peak memory (max RSS) of the process: " << uso.ru_maxrss / 1024 << " MB\n";
    } catch (const std::exception& e) {
        std::cerr << "bench_engine: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
