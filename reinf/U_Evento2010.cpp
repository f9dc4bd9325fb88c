// R-2010: services taken with social-security withholding, one event per supplier and
// establishment. Every list of the event is restricted to the items the event carries.

#include "reinf/U_Eventos.h"

#include <map>
#include <utility>

using orvix::data::Query;

namespace {

// One row per event, in supplier order: an event carries one provider's CNPJ, whatever
// supplier records hold it.
const char* const SqlPendentes = R"SQL(
select e.id_reinf_evento
  from orvix_fis.reinf_evento e
  join orvix_fis.reinf_servicos_tomados st on st.id_reinf_evento = e.id_reinf_evento
  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R2010'
 group by e.id_reinf_evento
 order by min(n.codigo_fornecedor), e.id_reinf_evento)SQL";

// Every query loads the events of :ids (an array of event ids) at once, keyed by the event.

// The first establishment of each event is the one it declares. The totals are not read here:
// they are the sums of what the event details, computed once the detail is loaded.
const char* const SqlCabecalho = R"SQL(
select ie.id_reinf_evento, ie.per_apur, ie.ver_proc, ie.nr_insc, ie.nat_jur,
       orvix.so_numero(est.cgc) nr_insc_estab,
       lpad(coalesce(orvix.so_numero(f.cgc), ''), 14, '0') cnpj_prestador,
       max(f.previdencia_sobre_receita_bru) ind_cprb
  from orvix_fis.v_reinf_identificacao_evento ie
  join orvix_fis.reinf_servicos_tomados st on st.id_reinf_evento = ie.id_reinf_evento
  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
  join orvix_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor
  join orvix_fis.empresa est on est.codigo_empresa = n.codigo_empresa
 where ie.id_reinf_evento = any(cast(:ids as bigint[]))
   and ie.tipo_evento = 'R2010'
   and ie.situacao_rfb = 'NE'
 group by ie.id_reinf_evento, ie.per_apur, ie.ver_proc, ie.nr_insc, ie.nat_jur, est.cgc,
          orvix.so_numero(f.cgc)
 order by ie.id_reinf_evento, est.cgc)SQL";

// One nfs entry per invoice of the event. vlr_bruto sums only the items linked to this event, not
// the whole invoice. Invoices are ordered by number within each event.
const char* const SqlNotas = R"SQL(
select st.id_reinf_evento, n.serie, n.nota_entrada num_docto, n.data_emissao dt_emissao_nf,
       sum(i.valor_total) vlr_bruto, n.sequencial_nota_entrada
  from orvix_fis.reinf_servicos_tomados st
  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
 where st.id_reinf_evento = any(cast(:ids as bigint[]))
 group by st.id_reinf_evento, n.serie, n.nota_entrada, n.data_emissao, n.sequencial_nota_entrada
 order by st.id_reinf_evento, n.nota_entrada)SQL";

// Each item's additional contribution is rounded to cents before the sum. A suspension with
// indicator 92 (final decision for the contributor) is listed with its process but is no
// withholding left undone, so it stays out of the amounts not withheld.
const char* const SqlTiposServico = R"SQL(
select st.id_reinf_evento, i.sequencial_nota_entrada, i.codigo_tipo_servico tp_servico,
       sum(i.prev_base_calculo) vlr_base_ret,
       sum(i.prev_retencao_principal) vlr_retencao,
       sum(i.prev_retencao_subcontratado) vlr_ret_sub,
       sum(pp.valor_p) vlr_nret_princ,
       sum(i.prev_base_15_anos) vlr_servicos15,
       sum(i.prev_base_20_anos) vlr_servicos20,
       sum(i.prev_base_25_anos) vlr_servicos25,
       sum(round(coalesce(i.prev_base_15_anos * i.prev_aliquota_15_anos / 100, 0)
               + coalesce(i.prev_base_20_anos * i.prev_aliquota_20_anos / 100, 0)
               + coalesce(i.prev_base_25_anos * i.prev_aliquota_25_anos / 100, 0), 2)) vlr_adicional,
       sum(pp.valor_a) vlr_nret_adic
  from orvix_fis.reinf_servicos_tomados st
  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
  left join lateral (
       select sum(case when p.tipo = 'P' then p.valor end) valor_p,
              sum(case when p.tipo = 'A' then p.valor end) valor_a
         from orvix_mat.item_entrada_processo p
         join orvix_fis.reinf_processo_suspensao ps
           on ps.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
         join orvix_fis.reinf_processo pr on pr.id_reinf_processo = ps.id_reinf_processo
        where p.sequencial_item_entrada = i.sequencial_item_entrada
          and ps.codigo_indicativo_suspensao is distinct from 92) pp on true
 where st.id_reinf_evento = any(cast(:ids as bigint[]))
   and i.prev_possui_contribuicao = 1
   and i.codigo_tipo_servico in (select codigo from orvix_fis.v_reinf_classificacao_servicos)
 group by st.id_reinf_evento, i.sequencial_nota_entrada, i.codigo_tipo_servico
 order by st.id_reinf_evento, i.sequencial_nota_entrada, i.codigo_tipo_servico)SQL";

// infoProcRetPr (tipo 'P') and infoProcRetAd (tipo 'A').
const char* const SqlProcessos = R"SQL(
select st.id_reinf_evento, p.tipo, pr.codigo_tipo_processo tp_proc, pr.numero_processo nr_proc,
       ps.codigo_suspensao cod_susp, sum(p.valor) valor
  from orvix_fis.reinf_servicos_tomados st
  join orvix_mat.item_entrada_processo p
    on p.sequencial_item_entrada = st.sequencial_item_entrada
  join orvix_fis.reinf_processo_suspensao ps
    on ps.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
  join orvix_fis.reinf_processo pr on pr.id_reinf_processo = ps.id_reinf_processo
 where st.id_reinf_evento = any(cast(:ids as bigint[]))
   and p.tipo in ('P', 'A')
 group by st.id_reinf_evento, p.tipo, pr.codigo_tipo_processo, pr.numero_processo,
          ps.codigo_suspensao
 order by st.id_reinf_evento, p.tipo, pr.codigo_tipo_processo, pr.numero_processo,
          ps.codigo_suspensao)SQL";

// "{1,2,3}": the ids as one array parameter.
std::string listaDeIds(const std::vector<IdReinf>& ids) {
    // For example, {7, 9} gives "{7,9}". An empty list gives "{}", which matches no event.
    std::string texto = "{";
    for (std::size_t i = 0; i < ids.size(); ++i)
        texto += (i ? "," : "") + std::to_string(ids[i]);
    return texto + "}";
}

// Maps one SqlTiposServico row. Base and retention are always read through valor; the other
// amounts go through seInformado and may stay absent.
efdreinf::InfoTpServ tipoServico(const Query& q) {
    efdreinf::InfoTpServ t;
    t.tpServico = campos::texto(q, "tp_servico");
    t.vlrBaseRet = campos::valor(q, "vlr_base_ret");
    t.vlrRetencao = campos::valor(q, "vlr_retencao");
    t.vlrRetSub = campos::seInformado(q, "vlr_ret_sub");
    t.vlrNRetPrinc = campos::seInformado(q, "vlr_nret_princ");
    t.vlrServicos15 = campos::seInformado(q, "vlr_servicos15");
    t.vlrServicos20 = campos::seInformado(q, "vlr_servicos20");
    t.vlrServicos25 = campos::seInformado(q, "vlr_servicos25");
    t.vlrAdicional = campos::seInformado(q, "vlr_adicional");
    t.vlrNRetAdic = campos::seInformado(q, "vlr_nret_adic");
    return t;
}

// A missing b leaves a as it is, possibly still empty. A present b turns an empty a into zero plus
// b. For example, empty + 5 gives 5, and 3 + empty gives 3.
efdreinf::OptAmount soma(const efdreinf::OptAmount& a, const efdreinf::OptAmount& b) {
    if (!b)
        return a;
    return a.value_or(orvix::Decimal()) + *b;
}

// Every total of the event is the sum of what it details, as the Receita checks it.
void totalizar(efdreinf::R2010& r) {
    // Starts from zero, or from empty for the optional totals, so every total depends only on the
    // details summed below.
    r.vlrTotalBruto = r.vlrTotalBaseRet = r.vlrTotalRetPrinc = orvix::Decimal();
    r.vlrTotalRetAdic = r.vlrTotalNRetPrinc = r.vlrTotalNRetAdic = std::nullopt;
    for (const efdreinf::Nfs& nf : r.nfs) {
        r.vlrTotalBruto += nf.vlrBruto;
        for (const efdreinf::InfoTpServ& t : nf.infoTpServ) {
            r.vlrTotalBaseRet += t.vlrBaseRet;
            // Principal retention is net of the subcontractor retention. For example, vlrRetencao
            // 100 with vlrRetSub 30 adds 70; an absent vlrRetSub counts as zero.
            r.vlrTotalRetPrinc += t.vlrRetencao - t.vlrRetSub.value_or(orvix::Decimal());
            r.vlrTotalRetAdic = soma(r.vlrTotalRetAdic, t.vlrAdicional);
            r.vlrTotalNRetPrinc = soma(r.vlrTotalNRetPrinc, t.vlrNRetPrinc);
            r.vlrTotalNRetAdic = soma(r.vlrTotalNRetAdic, t.vlrNRetAdic);
        }
    }
    // An optional total that ends at exactly zero is dropped, so it is left out instead of being
    // sent as zero.
    for (efdreinf::OptAmount* total :
         {&r.vlrTotalRetAdic, &r.vlrTotalNRetPrinc, &r.vlrTotalNRetAdic})
        if (total->has_value() && **total == orvix::Decimal())
            total->reset();
}

} // namespace

// True when TGenericReinf reports a positive count for R-2010 in this assessment.
bool TEvento2010::EventoAutorizado() const {
    return TGenericReinf::getInstance().eventoAutorizadoNaReceita(m_idReinfApuracao, teR2010) > 0;
}

std::string TEvento2010::sqlPendentes() const {
    return SqlPendentes;
}

efdreinf::Event TEvento2010::carregarDados(const Query& pendente) {
    // A single event uses the block path with a one-id list; front() is its only element.
    return std::move(carregarBloco({pendente.field("id_reinf_evento").asInteger()}).front());
}

// Each of the four queries runs once for all the ids, and the results are stitched together
// through maps keyed by event id. The header goes first because every later step ignores events it
// did not create.
std::vector<efdreinf::Event> TEvento2010::carregarBloco(const std::vector<IdReinf>& ids) {
    const campos::Parametros porIds{{"ids", listaDeIds(ids)}};
    std::map<IdReinf, efdreinf::R2010> eventos;
    campos::paraCada(SqlCabecalho, porIds, [&](const Query& q) {
        const IdReinf idEvento = q.field("id_reinf_evento").asInteger();
        // The header is grouped by establishment and provider CNPJ and ordered by establishment.
        // An event whose items span several establishments or providers therefore yields several
        // rows, and only the first is kept.
        if (eventos.count(idEvento))
            return;
        efdreinf::R2010& r = eventos[idEvento];
        campos::identificacao(r, q);
        // Establishment inscription type 1 and indObra 0 are fixed for every event.
        r.tpInscEstab = 1;
        r.nrInscEstab = campos::texto(q, "nr_insc_estab");
        r.indObra = 0;
        r.cnpjPrestador = campos::texto(q, "cnpj_prestador");
        r.indCPRB = campos::inteiro(q, "ind_cprb");
    });
    // Each invoice's position in its event, so that its service types find it.
    std::map<std::pair<IdReinf, long long>, std::size_t> posicaoDaNota;
    // Invoice rows of an event that has no header are ignored.
    campos::paraCada(SqlNotas, porIds, [&](const Query& n) {
        const IdReinf idEvento = n.field("id_reinf_evento").asInteger();
        const auto it = eventos.find(idEvento);
        if (it == eventos.end())
            return;
        // The index is taken before push_back, so size() is the position the new invoice will get.
        posicaoDaNota[{idEvento, n.field("sequencial_nota_entrada").asInteger()}] =
            it->second.nfs.size();
        it->second.nfs.push_back({campos::texto(n, "serie"),
                                  campos::texto(n, "num_docto"),
                                  campos::data(n, "dt_emissao_nf"),
                                  campos::valor(n, "vlr_bruto"),
                                  "",
                                  {}});
    });
    // A service type whose invoice was not registered is dropped. eventos[idEvento] finds an
    // existing entry, because posicaoDaNota holds only events already in eventos.
    campos::paraCada(SqlTiposServico, porIds, [&](const Query& t) {
        const IdReinf idEvento = t.field("id_reinf_evento").asInteger();
        const auto it =
            posicaoDaNota.find({idEvento, t.field("sequencial_nota_entrada").asInteger()});
        if (it != posicaoDaNota.end())
            eventos[idEvento].nfs[it->second].infoTpServ.push_back(tipoServico(t));
    });
    campos::paraCada(SqlProcessos, porIds, [&](const Query& p) {
        const auto it = eventos.find(p.field("id_reinf_evento").asInteger());
        if (it == eventos.end())
            return;
        // 'P' goes to infoProcRetPr. Otherwise the row is 'A', the only other value selected, and
        // goes to infoProcRetAd.
        auto& lista =
            campos::texto(p, "tipo") == "P" ? it->second.infoProcRetPr : it->second.infoProcRetAd;
        lista.push_back({campos::inteiro(p, "tp_proc"), campos::texto(p, "nr_proc"),
                         campos::texto(p, "cod_susp"), campos::valor(p, "valor")});
    });
    std::vector<efdreinf::Event> carregados;
    carregados.reserve(ids.size());
    // The result follows the order of ids, not the map's order.
    for (IdReinf idEvento : ids) {
        const auto it = eventos.find(idEvento);
        // An id without a header row, such as one no longer pending as R-2010, goes to
        // campos::eventoNaoPendente.
        if (it == eventos.end())
            campos::eventoNaoPendente(idEvento);
        // Totals are computed only after every invoice and service type is attached.
        totalizar(it->second);
        carregados.push_back(std::move(it->second));
    }
    return carregados;
}
