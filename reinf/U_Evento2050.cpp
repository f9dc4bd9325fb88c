// R-2050 (commercialization of own rural production), R-2055 (acquisition of rural
// production) and R-2060 (CPRB): one event per top detail row.

#include "reinf/U_Eventos.h"

#include <stdexcept>

using orvix::data::Query;

namespace {

// Suspensions with indicator 92 (no suspension of enforceability) are listed but suspend
// nothing. Every statement takes the top row as :chave and its event as :id_reinf_evento.

const char* const SqlPendentes2050 = R"SQL(
select d.id_reinf_2050 chave, e.id_reinf_evento
  from orvix_fis.reinf_2050 d
  join orvix_fis.reinf_evento e on e.id_reinf_evento = d.id_reinf_evento
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R2050'
 order by e.id_reinf_evento, d.id_reinf_2050)SQL";

// Header of one R-2050 event. The gross revenue total sums every commercialization row of the top
// row and is 0 when there is none. The three suspended totals come from the lateral sum over the
// processes of those rows, leaving out indicator 92, and are 0 when no process counts. The filter
// on situacao_rfb 'NE' returns no row for an event whose status has moved on.
const char* const SqlCabecalho2050 = R"SQL(
select ie.*, orvix.so_numero(est.cgc) nr_insc_estab,
       d.valor_contribuicao, d.valor_contribuicao_gilrat, d.valor_contribuicao_senar,
       (select coalesce(sum(c.valor_receita_bruta), 0)
          from orvix_fis.reinf_2050_comercializacao c
         where c.id_reinf_2050 = d.id_reinf_2050) vlr_rec_bruta_total,
       coalesce(susp.cp, 0) vlr_cp_susp_total,
       coalesce(susp.rat, 0) vlr_rat_susp_total,
       coalesce(susp.senar, 0) vlr_senar_susp_total
  from orvix_fis.reinf_2050 d
  join orvix_fis.v_reinf_identificacao_evento ie on ie.id_reinf_evento = d.id_reinf_evento
  join orvix_fis.empresa est on est.codigo_empresa = d.codigo_empresa
  left join lateral (
       select sum(p.valor_contrib_suspensa) cp, sum(p.valor_contrib_suspensa_gilrat) rat,
              sum(p.valor_contrib_suspensa_senar) senar
         from orvix_fis.reinf_2050_comercializacao c
         join orvix_fis.reinf_2050_processo p
           on p.id_reinf_2050_comercializacao = c.id_reinf_2050_comercializacao
         join orvix_fis.reinf_processo_suspensao ps
           on ps.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
        where c.id_reinf_2050 = d.id_reinf_2050
          and ps.codigo_indicativo_suspensao <> 92) susp on true
 where d.id_reinf_2050 = :chave
   and ie.id_reinf_evento = :id_reinf_evento
   and ie.situacao_rfb = 'NE')SQL";

// One tipoCom per indicator: the layout's codes go out as stored, any other code as 1.
const char* const SqlComercializacoes = R"SQL(
select case when c.indicativo_comercializacao in (1, 7, 8, 9)
            then c.indicativo_comercializacao else 1 end ind_com,
       sum(c.valor_receita_bruta) vlr_rec_bruta
  from orvix_fis.reinf_2050_comercializacao c
 where c.id_reinf_2050 = :chave
 group by 1
 order by 1)SQL";

// One infoProc per process and suspension of each indicator, its amounts summed.
const char* const SqlProcessos2050 = R"SQL(
select case when c.indicativo_comercializacao in (1, 7, 8, 9)
            then c.indicativo_comercializacao else 1 end ind_com,
       pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao,
       sum(p.valor_contrib_suspensa) valor_contrib_suspensa,
       sum(p.valor_contrib_suspensa_gilrat) valor_contrib_suspensa_gilrat,
       sum(p.valor_contrib_suspensa_senar) valor_contrib_suspensa_senar
  from orvix_fis.reinf_2050_comercializacao c
  join orvix_fis.reinf_2050_processo p
    on p.id_reinf_2050_comercializacao = c.id_reinf_2050_comercializacao
  join orvix_fis.reinf_processo_suspensao ps
    on ps.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
  join orvix_fis.reinf_processo pr on pr.id_reinf_processo = ps.id_reinf_processo
 where c.id_reinf_2050 = :chave
 group by 1, pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao
 order by 1, pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao)SQL";

// Caps tipoCom at 4 per event. It is checked in carregarDados against the indCom values read.
// Because SqlComercializacoes maps every code to 1, 7, 8 or 9 before grouping, it can yield at
// most four rows.
const campos::Limite TiposComercializacao{"R-2050", 4, "tipos de comercialização por evento",
                                          "tipoCom", "indCom "};
// Caps infoProc at 50 within each tipoCom. It is checked per indCom against labels of the form
// number/suspension code, one per process row.
const campos::Limite ProcessosPorTipo{"R-2050", 50, "processos por tipo de comercialização",
                                      "infoProc", "processos "};

// Same shape as SqlPendentes2050, one row per R-2055 top row of a pending event in the apuração.
// Ordering by event, then row, keeps the rows of one event together.
const char* const SqlPendentes2055 = R"SQL(
select d.id_reinf_2055 chave, e.id_reinf_evento
  from orvix_fis.reinf_2055 d
  join orvix_fis.reinf_evento e on e.id_reinf_evento = d.id_reinf_evento
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R2055'
 order by e.id_reinf_evento, d.id_reinf_2055)SQL";

// tp_insc_prod is the stored type plus one, with null counted as 0: stored 1 gives 2, null gives
// 1. ind_opc_cp comes only from the acquisition with the lowest id. The event has a single
// indOpcCP, so later acquisitions do not change it, and no acquisition gives no value.
const char* const SqlCabecalho2055 = R"SQL(
select ie.*, orvix.so_numero(est.cgc) nr_insc_estab,
       coalesce(d.tipo_inscricao, 0) + 1 tp_insc_prod,
       orvix.so_numero(d.numero_inscricao) nr_insc_prod,
       (select q.indopccp from orvix_fis.reinf_2055_aquisicao q
         where q.id_reinf_2055 = d.id_reinf_2055
         order by q.id_reinf_2055_aquisicao limit 1) ind_opc_cp
  from orvix_fis.reinf_2055 d
  join orvix_fis.v_reinf_identificacao_evento ie on ie.id_reinf_evento = d.id_reinf_evento
  join orvix_fis.empresa est on est.codigo_empresa = d.codigo_empresa
 where d.id_reinf_2055 = :chave
   and ie.id_reinf_evento = :id_reinf_evento
   and ie.situacao_rfb = 'NE')SQL";

// One detAquis per acquisition row, not summed, in id order. Its id is bound as :id to
// SqlProcessos2055 for that row's processes.
const char* const SqlAquisicoes = R"SQL(
select q.id_reinf_2055_aquisicao, q.ind_aquisicao, q.valor_receita_bruta,
       q.valor_contribuicao, q.valor_contribuicao_gilrat, q.valor_contribuicao_senar
  from orvix_fis.reinf_2055_aquisicao q
 where q.id_reinf_2055 = :chave
 order by q.id_reinf_2055_aquisicao)SQL";

// The process links of one acquisition, one infoProcJud each, in link order. Unlike R-2050 and
// R-2060 they are neither grouped nor filtered on indicator 92.
const char* const SqlProcessos2055 = R"SQL(
select pr.numero_processo, ps.codigo_suspensao, p.valor_contrib_suspensa,
       p.valor_contrib_suspensa_gilrat, p.valor_contrib_suspensa_senar
  from orvix_fis.reinf_2055_processo p
  join orvix_fis.reinf_processo_suspensao ps
    on ps.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
  join orvix_fis.reinf_processo pr on pr.id_reinf_processo = ps.id_reinf_processo
 where p.id_reinf_2055_aquisicao = :id
 order by p.id_reinf_2055_processo)SQL";

// Same shape as SqlPendentes2050 and SqlPendentes2055, for R-2060 top rows.
const char* const SqlPendentes2060 = R"SQL(
select d.id_reinf_2060 chave, e.id_reinf_evento
  from orvix_fis.reinf_2060 d
  join orvix_fis.reinf_evento e on e.id_reinf_evento = d.id_reinf_evento
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R2060'
 order by e.id_reinf_evento, d.id_reinf_2060)SQL";

// nr_insc_estab is the company CNPJ digits unless tipo_inscricao is 4. In that case it is the
// row's own number, zero-padded on the left to 12 digits when shorter, e.g. digits 12345 become
// 000000012345. Both totals span every activity row of the top row; the suspended one leaves out
// indicator 92 and is 0 when nothing counts.
const char* const SqlCabecalho2060 = R"SQL(
select ie.*, d.tipo_inscricao,
       -- a work site (CNO) is declared by its own number, never by the company's CNPJ
       case when d.tipo_inscricao <> 4 then orvix.so_numero(est.cgc)
            when length(orvix.so_numero(d.numero_inscricao)) < 12
            then lpad(orvix.so_numero(d.numero_inscricao), 12, '0')
            else orvix.so_numero(d.numero_inscricao) end nr_insc_estab,
       (select coalesce(sum(t.valor_receita_atividade), 0)
          from orvix_fis.reinf_2060_atividade t
         where t.id_reinf_2060 = d.id_reinf_2060) vlr_rec_bruta_total,
       (select coalesce(sum(p.valor_contribuicao_suspensa), 0)
          from orvix_fis.reinf_2060_atividade t
          join orvix_fis.reinf_2060_processo p
            on p.id_reinf_2060_atividade = t.id_reinf_2060_atividade
          join orvix_fis.reinf_processo_suspensao ps
            on ps.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
         where t.id_reinf_2060 = d.id_reinf_2060
           and ps.codigo_indicativo_suspensao <> 92) vlr_cprb_susp_total
  from orvix_fis.reinf_2060 d
  join orvix_fis.v_reinf_identificacao_evento ie on ie.id_reinf_evento = d.id_reinf_evento
  join orvix_fis.empresa est on est.codigo_empresa = d.codigo_empresa
 where d.id_reinf_2060 = :chave
   and ie.id_reinf_evento = :id_reinf_evento
   and ie.situacao_rfb = 'NE')SQL";

// One tipoCod per activity code, the Receita's key inside the establishment: rows of one code
// are summed, with their adjustments and their processes (one infoProc per process and
// suspension).
const char* const SqlAtividades = R"SQL(
select t.codigo_atividade_economica,
       sum(t.valor_receita_atividade) valor_receita_atividade,
       sum(t.valor_contrib_receita_bruta) valor_contrib_receita_bruta,
       coalesce((select sum(aj.valor_ajuste)
                   from orvix_fis.reinf_2060_atividade x
                   join orvix_fis.reinf_2060_ajuste aj
                     on aj.id_reinf_2060_atividade = x.id_reinf_2060_atividade
                  where x.id_reinf_2060 = :chave
                    and x.codigo_atividade_economica = t.codigo_atividade_economica
                    and aj.tipo_ajuste = 0), 0) vlr_exc,
       coalesce((select sum(aj.valor_ajuste)
                   from orvix_fis.reinf_2060_atividade x
                   join orvix_fis.reinf_2060_ajuste aj
                     on aj.id_reinf_2060_atividade = x.id_reinf_2060_atividade
                  where x.id_reinf_2060 = :chave
                    and x.codigo_atividade_economica = t.codigo_atividade_economica
                    and aj.tipo_ajuste = 1), 0) vlr_adic
  from orvix_fis.reinf_2060_atividade t
 where t.id_reinf_2060 = :chave
 group by t.codigo_atividade_economica
 order by min(t.id_reinf_2060_atividade))SQL";

// Every adjustment of the rows carrying one activity code, unsummed, in adjustment order. They are
// the same rows whose values SqlAtividades sums into vlr_exc (tipo_ajuste 0) and vlr_adic
// (tipo_ajuste 1).
const char* const SqlAjustes = R"SQL(
select aj.tipo_ajuste, aj.codigo_ajuste, aj.valor_ajuste, aj.descricao_ajuste, aj.data_ajuste
  from orvix_fis.reinf_2060_atividade t
  join orvix_fis.reinf_2060_ajuste aj on aj.id_reinf_2060_atividade = t.id_reinf_2060_atividade
 where t.id_reinf_2060 = :chave
   and t.codigo_atividade_economica = :codigo
 order by aj.id_reinf_2060_ajuste)SQL";

// Processes of one activity code across all its rows, one per process and suspension with the
// amount summed. They are ordered by their first link row, and indicator 92 is kept here, unlike
// in the header total.
const char* const SqlProcessos2060 = R"SQL(
select pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao,
       sum(p.valor_contribuicao_suspensa) valor_contribuicao_suspensa
  from orvix_fis.reinf_2060_atividade t
  join orvix_fis.reinf_2060_processo p on p.id_reinf_2060_atividade = t.id_reinf_2060_atividade
  join orvix_fis.reinf_processo_suspensao ps
    on ps.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
  join orvix_fis.reinf_processo pr on pr.id_reinf_processo = ps.id_reinf_processo
 where t.id_reinf_2060 = :chave
   and t.codigo_atividade_economica = :codigo
 group by pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao
 order by min(p.id_reinf_2060_processo))SQL";

// Keys of one pending row: the event to open and the top detail row bound as :chave.
struct Linha {
    IdReinf idEvento;
    std::int64_t chave;
};

// Reads the two columns every SqlPendentes query above returns; the three carregarDados call it
// first.
Linha linha(const Query& pendente) {
    return {pendente.field("id_reinf_evento").asInteger(), pendente.field("chave").asInteger()};
}

} // namespace

// ---- R-2050 ---------------------------------------------------------------------------------

std::string TEvento2050::sqlPendentes() const {
    // Its rows carry chave and id_reinf_evento, the columns linha reads.
    return SqlPendentes2050;
}

// Builds one R-2050 from its header, then its tipoCom list, then the processes of each. The
// commercialization query must run before the process query, so that each process's indCom, mapped
// by the same CASE, finds the tipoCom built for it. The limits are checked only once each list is
// complete.
efdreinf::Event TEvento2050::carregarDados(const Query& pendente) {
    const Linha l = linha(pendente);
    auto q = campos::abrirEvento(SqlCabecalho2050, l.idEvento, {{"chave", l.chave}});
    efdreinf::R2050 r;
    campos::identificacao(r, *q);
    // Always type 1, since nr_insc_estab here is the company's CNPJ digits.
    r.tpInscEstab = 1;
    r.nrInscEstab = campos::texto(*q, "nr_insc_estab");
    r.vlrRecBrutaTotal = campos::valor(*q, "vlr_rec_bruta_total");
    r.vlrCPApur = campos::valor(*q, "valor_contribuicao");
    r.vlrRatApur = campos::valor(*q, "valor_contribuicao_gilrat");
    r.vlrSenarApur = campos::valor(*q, "valor_contribuicao_senar");
    // These totals exclude indicator 92 while infoProc lists those processes. With a 100
    // suspension at indicator 92 and 40 at another, infoProc shows both but vlrCPSuspTotal is 40.
    r.vlrCPSuspTotal = campos::valor(*q, "vlr_cp_susp_total");
    r.vlrRatSuspTotal = campos::valor(*q, "vlr_rat_susp_total");
    r.vlrSenarSuspTotal = campos::valor(*q, "vlr_senar_susp_total");
    // The indCom of each tipoCom as text, the entries the tipoCom limit counts.
    std::vector<std::string> indicativos;
    campos::paraCada(SqlComercializacoes, {{"chave", l.chave}}, [&](const Query& c) {
        r.tipoCom.push_back({campos::inteiro(c, "ind_com"), campos::valor(c, "vlr_rec_bruta"), {}});
        indicativos.push_back(campos::texto(c, "ind_com"));
    });
    campos::exigirLimite(TiposComercializacao, l.idEvento, indicativos);
    campos::paraCada(SqlProcessos2050, {{"chave", l.chave}}, [&](const Query& p) {
        const int indicativo = campos::inteiro(p, "ind_com");
        // Attaches the process to the tipoCom whose indCom matches the process row's mapped code.
        campos::grupo(r.tipoCom, &efdreinf::TipoCom::indCom, indicativo)
            .infoProc.push_back(
                {campos::inteiro(p, "codigo_tipo_processo"), campos::texto(p, "numero_processo"),
                 campos::texto(p, "codigo_suspensao"), campos::valor(p, "valor_contrib_suspensa"),
                 campos::valor(p, "valor_contrib_suspensa_gilrat"),
                 campos::valor(p, "valor_contrib_suspensa_senar")});
    });
    // Each tipoCom is checked on its own, so one with too many processes fails the event even when
    // the others are within the cap.
    for (const efdreinf::TipoCom& com : r.tipoCom) {
        std::vector<std::string> processos;
        for (const auto& proc : com.infoProc)
            processos.push_back(proc.nrProc + "/" + proc.codSusp);
        // The suffix names the offending code, e.g. " no indCom 7".
        campos::exigirLimite(ProcessosPorTipo, l.idEvento, processos,
                             " no indCom " + std::to_string(com.indCom));
    }
    return r;
}

// ---- R-2055 ---------------------------------------------------------------------------------

std::string TEvento2055::sqlPendentes() const {
    return SqlPendentes2055;
}

// Builds one R-2055. Header fields come first, then one detAquis per acquisition with its own
// process query run inside the acquisition loop. A bad acquisition indicator throws and stops the
// whole event.
efdreinf::Event TEvento2055::carregarDados(const Query& pendente) {
    const Linha l = linha(pendente);
    auto q = campos::abrirEvento(SqlCabecalho2055, l.idEvento, {{"chave", l.chave}});
    efdreinf::R2055 r;
    campos::identificacao(r, *q);
    // The acquirer is always the company, type 1 with its CNPJ digits.
    r.tpInscAdq = 1;
    r.nrInscAdq = campos::texto(*q, "nr_insc_estab");
    r.tpInscProd = campos::inteiro(*q, "tp_insc_prod");
    r.nrInscProd = campos::digitos(*q, "nr_insc_prod");
    // Only "S" is copied; any other value, or no acquisition, leaves indOpcCP as R2055 sets it.
    if (campos::texto(*q, "ind_opc_cp") == "S")
        r.indOpcCP = "S";
    campos::paraCada(SqlAquisicoes, {{"chave", l.chave}}, [&](const Query& a) {
        efdreinf::DetAquis det;
        det.indAquis = campos::inteiro(a, "ind_aquisicao");
        // Accepts indicators 1 to 7 only. The message names the acquisition id and the event, so
        // the source row can be found.
        if (det.indAquis < 1 || det.indAquis > 7)
            throw std::runtime_error("Indicativo de aquisição " + std::to_string(det.indAquis) +
                                     " inválido na aquisição " +
                                     campos::texto(a, "id_reinf_2055_aquisicao") +
                                     " do evento R-2055 " + std::to_string(l.idEvento) + ".");
        det.vlrBruto = campos::valor(a, "valor_receita_bruta");
        det.vlrCPDescPR = campos::valor(a, "valor_contribuicao");
        det.vlrRatDescPR = campos::valor(a, "valor_contribuicao_gilrat");
        det.vlrSenarDesc = campos::valor(a, "valor_contribuicao_senar");
        // Runs once per acquisition, keyed by that row's id, not by :chave.
        campos::paraCada(SqlProcessos2055, {{"id", a.field("id_reinf_2055_aquisicao").asInteger()}},
                         [&](const Query& p) {
                             det.infoProcJud.push_back(
                                 {campos::texto(p, "numero_processo"),
                                  campos::texto(p, "codigo_suspensao"),
                                  campos::valor(p, "valor_contrib_suspensa"),
                                  campos::valor(p, "valor_contrib_suspensa_gilrat"),
                                  campos::valor(p, "valor_contrib_suspensa_senar")});
                         });
        // Moved only after its processes are filled, since the lambda above writes into det.
        r.detAquis.push_back(std::move(det));
    });
    return r;
}

// ---- R-2060 ---------------------------------------------------------------------------------

std::string TEvento2060::sqlPendentes() const {
    return SqlPendentes2060;
}

// Builds one R-2060. It reads the header totals, then one tipoCod per activity code, each with its
// adjustment list and process list fetched by the same :chave and :codigo. The apurated total is
// accumulated over the codes.
efdreinf::Event TEvento2060::carregarDados(const Query& pendente) {
    const Linha l = linha(pendente);
    auto q = campos::abrirEvento(SqlCabecalho2060, l.idEvento, {{"chave", l.chave}});
    efdreinf::R2060 r;
    campos::identificacao(r, *q);
    const int tipoInscricao = campos::inteiro(*q, "tipo_inscricao");
    // Type 4 whenever the header took the row's own number; every other type is sent as 1 with the
    // CNPJ.
    r.tpInscEstab = tipoInscricao == 4 ? 4 : 1;
    r.nrInscEstab = campos::texto(*q, "nr_insc_estab");
    r.vlrRecBrutaTotal = campos::valor(*q, "vlr_rec_bruta_total");

    r.vlrCPRBSuspTotal = campos::valor(*q, "vlr_cprb_susp_total");
    campos::paraCada(SqlAtividades, {{"chave", l.chave}}, [&](const Query& t) {
        efdreinf::TipoCod cod;
        cod.codAtivEcon = campos::texto(t, "codigo_atividade_economica");
        cod.vlrRecBrutaAtiv = campos::valor(t, "valor_receita_atividade");
        cod.vlrExcRecBruta = campos::valor(t, "vlr_exc");
        cod.vlrAdicRecBruta = campos::valor(t, "vlr_adic");
        // Base is revenue plus additions minus exclusions, e.g. 1000 + 50 - 200 = 850.
        cod.vlrBcCPRB = cod.vlrRecBrutaAtiv + cod.vlrAdicRecBruta - cod.vlrExcRecBruta;
        cod.vlrCPRBapur = campos::valor(t, "valor_contrib_receita_bruta");
        // Lists the individual adjustments whose sums already went into vlr_exc and vlr_adic
        // above.
        campos::paraCada(
            SqlAjustes, {{"chave", l.chave}, {"codigo", cod.codAtivEcon}}, [&](const Query& a) {
                cod.tipoAjuste.push_back(
                    {campos::inteiro(a, "tipo_ajuste"), campos::inteiro(a, "codigo_ajuste"),
                     campos::valor(a, "valor_ajuste"), campos::texto(a, "descricao_ajuste"),
                     campos::texto(a, "data_ajuste")});
            });
        campos::paraCada(SqlProcessos2060, {{"chave", l.chave}, {"codigo", cod.codAtivEcon}},
                         [&](const Query& p) {
                             cod.infoProc.push_back(
                                 {campos::inteiro(p, "codigo_tipo_processo"),
                                  campos::texto(p, "numero_processo"),
                                  campos::texto(p, "codigo_suspensao"),
                                  campos::valor(p, "valor_contribuicao_suspensa")});
                         });
        // A code with no apurated amount adds zero to the event total.
        r.vlrCPApurTotal += cod.vlrCPRBapur.value_or(orvix::Decimal());
        r.tipoCod.push_back(std::move(cod));
    });
    return r;
}
