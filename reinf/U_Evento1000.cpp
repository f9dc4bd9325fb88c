// R-1000 (contributor information) and R-1070 (processes).

#include "reinf/U_ErroFluxo.h"
#include "reinf/U_Eventos.h"

using orvix::data::Query;

namespace {

// Software maker block of R-1000: product configuration.
const efdreinf::SoftHouse SoftHouseProduto{"11444777000161", "KELVARON SOFTWARE LTDA",
                                           "Suporte Kelvaron", "1933334444",
                                           "suporte@kelvaron.com.br"};

// Selects only the R-1000 rows of the assessment that are still unsent ('NE'), oldest id first.
// Each id returned here is what carregarDados later reads from the field id_reinf_evento.
const char* const SqlPendentes1000 = R"SQL(
select e.id_reinf_evento
  from orvix_fis.reinf_evento e
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R1000'
 order by e.id_reinf_evento)SQL";

// The contributor (CNPJ root, or full CNPJ of a public body) decides inclusion or alteration
// and the validity accepted before: the latest one recorded at an acceptance up to this
// assessment, this one included (as gerareventor1000 takes it), so an alteration sent again
// from the month that was accepted names the validity the Receita holds.
const char* const SqlCarregar1000 = R"SQL(
select ie.*,
       a.classificacao_tributaria, a.indicativo_escrituracao_ecd,
       a.indicativo_desoneracao_folha, a.possui_acordo_isencao_multa,
       a.situacao_pessoa_juridica, a.contato_nome, a.contato_cpf, a.contato_tel_fixo,
       a.contato_tel_celular, a.contato_email,
       a.validade_inicial_contribuinte, a.validade_final_contribuinte,
       exists (select 1 from orvix_fis.v_reinf_identificacao_evento x
                where x.tipo_evento = 'R1000' and x.situacao_rfb = 'A'
                  and x.contribuinte = ie.contribuinte) alteracao,
       p.validade_inicial_autorizada, p.validade_final_autorizada
  from orvix_fis.v_reinf_identificacao_evento ie
  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = ie.id_reinf_apuracao
  left join lateral (
       select pa.validade_inicial_autorizada, pa.validade_final_autorizada
         from orvix_fis.reinf_apuracao pa
        where pa.id_reinf_apuracao <= a.id_reinf_apuracao
          and pa.validade_inicial_autorizada is not null
          and exists (select 1 from orvix_fis.v_reinf_identificacao_evento pe
                       where pe.id_reinf_apuracao = pa.id_reinf_apuracao
                         and pe.tipo_evento = 'R1000' and pe.situacao_rfb = 'A'
                         and pe.contribuinte = ie.contribuinte)
        order by pa.id_reinf_apuracao desc
        limit 1) p on true
 where ie.id_reinf_evento = :id_reinf_evento
   and ie.tipo_evento = 'R1000'
   and ie.situacao_rfb = 'NE')SQL";

// The contributor has one R-1000 at the Receita, whichever month declares it: one of another
// month in processing is waited for, never raced by a second inclusion.
const char* const SqlOutro1000EmProcessamento = R"SQL(
select e.id_reinf_evento, e.id_reinf_apuracao, to_char(o.data_inicial, 'MM/YYYY') mes
  from orvix_fis.reinf_apuracao a
  join orvix_fis.reinf_apuracao o
    on o.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(a.codigo_empresa))
  join orvix_fis.reinf_evento e on e.id_reinf_apuracao = o.id_reinf_apuracao
 where a.id_reinf_apuracao = (select x.id_reinf_apuracao from orvix_fis.reinf_evento x
                               where x.id_reinf_evento = :id_reinf_evento)
   and e.tipo_evento = 'R1000' and e.situacao_rfb = 'P'
   and e.id_reinf_evento <> :id_reinf_evento
 order by e.id_reinf_evento
 limit 1)SQL";

// The process's R-1070 rows of every month: one in processing is waited for; while the latest
// accepted one holds the process (it is no exclusion), a later inclusion of the same process
// would be refused and goes as an alteration.
const char* const SqlOutros1070 = R"SQL(
select e.id_reinf_evento, e.id_reinf_apuracao, e.situacao_rfb,
       to_char(a.data_inicial, 'MM/YYYY') mes,
       exists (select 1 from orvix_fis.reinf_apuracao_processo x
                where x.id_reinf_evento = e.id_reinf_evento and x.tipo_operacao = 'E') exclusao
  from orvix_fis.reinf_evento e
  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao
 where e.tipo_evento = 'R1070' and e.situacao_rfb in ('P', 'A')
   and e.id_reinf_evento <> :id_reinf_evento
   and exists (select 1 from orvix_fis.reinf_apuracao_processo rap
                 join orvix_fis.reinf_processo_suspensao ps
                   on ps.id_reinf_processo_suspensao = rap.id_reinf_processo_suspensao
                where rap.id_reinf_evento = e.id_reinf_evento
                  and ps.id_reinf_processo = :id_reinf_processo)
 order by e.situacao_rfb desc, e.id_reinf_evento desc)SQL";

// Same selection for R-1070: only this assessment's unsent rows, in id order, without joining
// anything else.
const char* const SqlPendentes1070 = R"SQL(
select id_reinf_evento
  from orvix_fis.reinf_evento
 where id_reinf_apuracao = :id_reinf_apuracao
   and situacao_rfb = 'NE'
   and tipo_evento = 'R1070'
 order by id_reinf_evento)SQL";

// The process of the event (one row per process it reaches): an inclusion when one of its
// suspensions is new at the Receita, an exclusion when the process was withdrawn; the validity
// the process's last accepted R-1070 declared, which an alteration of the validity and an
// exclusion name as the one the Receita holds.
const char* const SqlCarregar1070 = R"SQL(
with processos as (
    select distinct ps.id_reinf_processo
      from orvix_fis.reinf_apuracao_processo rap
      join orvix_fis.reinf_processo_suspensao ps
        on ps.id_reinf_processo_suspensao = rap.id_reinf_processo_suspensao
     where rap.id_reinf_evento = :id_reinf_evento)
select ie.*,
       exists (select 1 from orvix_fis.reinf_apuracao_processo rap
                where rap.id_reinf_evento = ie.id_reinf_evento
                  and rap.tipo_operacao = 'I') inclusao,
       exists (select 1 from orvix_fis.reinf_apuracao_processo rap
                where rap.id_reinf_evento = ie.id_reinf_evento
                  and rap.tipo_operacao = 'E') exclusao,
       (select count(*) from processos) processos,
       pr.id_reinf_processo, pr.codigo_tipo_processo, pr.numero_processo,
       pr.inicio_validade, pr.fim_validade, pr.codigo_autoria_da_acao,
       pr.uf_vara, ci.codigo_municipio_ibge, pr.id_vara,
       ant.inicio_validade inicio_anterior, ant.fim_validade fim_anterior
  from orvix_fis.v_reinf_identificacao_evento ie
  join processos p on true
  join orvix_fis.reinf_processo pr on pr.id_reinf_processo = p.id_reinf_processo
  left join lateral (
       select rap.inicio_validade, rap.fim_validade
         from orvix_fis.reinf_apuracao_processo rap
         join orvix_fis.reinf_evento e on e.id_reinf_evento = rap.id_reinf_evento
         join orvix_fis.reinf_processo_suspensao ps
           on ps.id_reinf_processo_suspensao = rap.id_reinf_processo_suspensao
        where ps.id_reinf_processo = pr.id_reinf_processo
          and e.tipo_evento = 'R1070' and e.situacao_rfb = 'A'
          and e.id_reinf_evento <> ie.id_reinf_evento
          and rap.inicio_validade is not null and rap.tipo_operacao <> 'E'
        order by e.id_reinf_evento desc
        limit 1) ant on true
  left join orvix_fin.cidade ci on ci.id_cidade = pr.codigo_municipio
 where ie.id_reinf_evento = :id_reinf_evento
   and ie.tipo_evento = 'R1070'
   and ie.situacao_rfb = 'NE'
 order by pr.id_reinf_processo)SQL";

// Every suspension of the process not withdrawn, as the event's link rows declare it (as it
// stands now when the event has none): the Receita replaces the process's list with the one
// sent, so a withdrawn suspension leaves it.
const char* const SqlSuspensoes1070 = R"SQL(
select coalesce(rap.codigo_suspensao, ps.codigo_suspensao) codigo_suspensao,
       coalesce(rap.codigo_indicativo_suspensao, ps.codigo_indicativo_suspensao)
           codigo_indicativo_suspensao,
       coalesce(rap.data_decisao, ps.data_decisao) data_decisao,
       coalesce(rap.codigo_indicativo_deposito, ps.codigo_indicativo_deposito)
           codigo_indicativo_deposito
  from orvix_fis.reinf_processo_suspensao ps
  left join orvix_fis.reinf_apuracao_processo rap
    on rap.id_reinf_processo_suspensao = ps.id_reinf_processo_suspensao
   and rap.id_reinf_evento = :id_reinf_evento
 where ps.id_reinf_processo = :id_reinf_processo
   and not ps.excluida
 order by 1)SQL";

// The bound that exigirLimite checks, at the end of TEvento1070::carregarDados, against the
// suspension codes gathered for the event's single process. The labels name the event, the item
// counted and the infoSusp group in its message.
const campos::Limite SuspensoesPorProcesso{"R-1070", 50, "suspensões por processo", "infoSusp",
                                           "códigos "};

// Reads two month columns of the row through campos::mes into a validity pair. The same helper
// serves the requested validity, the authorised one and the one the last accepted event declared.
efdreinf::Validade validade(const Query& q, std::string_view inicio, std::string_view fim) {
    return {campos::mes(q, inicio), campos::mes(q, fim)};
}

// The Receita refuses table information whose validity starts or ends after the month it is
// sent in; an open end (empty) is the way to say "until further notice".
void exigirValidadeNaoFutura(const std::string& evento, IdReinf idEvento,
                             const efdreinf::Validade& v, const std::string& grupo) {
    // The comparison below is a plain string comparison, so it orders months only when both sides
    // use this same zero-padded year-month form.
    const std::string atual = orvix::DateTime::today().format("yyyy-mm");
    // Pairs each month with its tag name, so that the error can name the element at fault, for
    // example idePeriodo/fimValid.
    const std::pair<const std::string*, const char*> datas[] = {{&v.iniValid, "iniValid"},
                                                                {&v.fimValid, "fimValid"}};
    // An empty month is skipped, so an open end never counts as future. The first future field
    // throws, so only one is reported per call.
    for (const auto& [data, campo] : datas)
        if (!data->empty() && *data > atual)
            throw EventoInvalido(evento + ": o evento " + std::to_string(idEvento) + " informa " +
                                     grupo + "/" + campo + " " + *data +
                                     ", posterior ao mês do envio (" + atual +
                                     "); a Receita não aceita validade futura. Deixe o fim da "
                                     "validade em branco ou informe um mês já iniciado.",
                                 grupo + "/" + campo);
}

// Never returns: it always throws, so the caller's loading stops at this point. The message is
// built from the row `outro`, which must carry the columns id_reinf_evento, id_reinf_apuracao and
// mes.
void aguardar(const std::string& evento, IdReinf idEvento, const Query& outro) {
    // Thrown as an ErroFluxo of kind Aguardando, not as EventoInvalido. This keeps "wait for the
    // other event" apart from the content errors this file raises elsewhere.
    throw ErroFluxo(ErroFluxo::Tipo::Aguardando,
                    evento + " (registro " + std::to_string(idEvento) + "): aguarda o " + evento +
                        " registro " + campos::texto(outro, "id_reinf_evento") + " da apuração " +
                        campos::texto(outro, "id_reinf_apuracao") + " (" +
                        campos::texto(outro, "mes") +
                        "), ainda em processamento na Receita: consulte essa apuração e envie "
                        "novamente.");
}

} // namespace

// ---- R-1000 ---------------------------------------------------------------------------------

std::string TEvento1000::sqlPendentes() const {
    // Returns the pending-row selection; its only bind parameter is :id_reinf_apuracao.
    return SqlPendentes1000;
}

// Builds the R-1000 for one pending row. It first refuses to go on while another R-1000 of the
// same group of establishments is in processing. It then chooses inclusion or alteration, and
// which validity goes in idePeriodo and which in novaValidade.
efdreinf::Event TEvento1000::carregarDados(const Query& pendente) {
    {
        // Kept in its own block, so this dataset exists only for the in-processing check.
        auto outro = TGenericReinf::getInstance().getDataSet(SqlOutro1000EmProcessamento);
        outro->bind("id_reinf_evento", pendente.field("id_reinf_evento").asInteger());
        outro->open();
        // A row means that another R-1000 is 'P' in an assessment of an establishment that
        // pkg_reinf_apuracao.estabelecimentos relates to this one. aguardar throws, so nothing
        // below runs.
        if (!outro->eof())
            aguardar("R-1000", pendente.field("id_reinf_evento").asInteger(), *outro);
    }
    auto q = campos::abrirEvento(SqlCarregar1000, pendente.field("id_reinf_evento").asInteger());
    efdreinf::R1000 r;
    campos::identificacao(r, *q);
    r.ideEvento.perApur.clear(); // table events carry no period
    // Alteration as soon as any R-1000 of the same contributor is accepted ('A') in any month,
    // this one included; otherwise an inclusion.
    r.operacao = q->field("alteracao").asBoolean() ? efdreinf::Operacao::Alteracao
                                                   : efdreinf::Operacao::Inclusao;
    // The validity this assessment asks for now.
    const efdreinf::Validade pedida =
        validade(*q, "validade_inicial_contribuinte", "validade_final_contribuinte");
    // The validity last authorised at an acceptance in this assessment or an earlier one (lower
    // id). Both fields are empty when no such acceptance exists.
    const efdreinf::Validade anterior =
        validade(*q, "validade_inicial_autorizada", "validade_final_autorizada");
    // A different authorised validity moves to idePeriodo and the requested one becomes
    // novaValidade. For example, authorised {A, open} and requested {A, B} give idePeriodo {A,
    // open} and novaValidade {A, B}. With nothing authorised, or the same validity, only the
    // requested one is sent.
    if (!anterior.iniValid.empty() &&
        (anterior.iniValid != pedida.iniValid || anterior.fimValid != pedida.fimValid)) {
        r.idePeriodo = anterior;
        r.novaValidade = pedida;
    } else {
        r.idePeriodo = pedida;
    }
    // Both validities that will actually be sent are checked; novaValidade is checked only when it
    // was set above.
    const IdReinf idEvento = pendente.field("id_reinf_evento").asInteger();
    exigirValidadeNaoFutura("R-1000", idEvento, r.idePeriodo, "idePeriodo");
    if (r.novaValidade)
        exigirValidadeNaoFutura("R-1000", idEvento, *r.novaValidade, "novaValidade");
    // The registration block comes straight from the assessment's columns. Only the tax
    // classification goes through TTransmissor, to turn the stored text into its enumerated value.
    auto& cad = r.infoCadastro;
    cad.classTrib =
        TTransmissor::tipoClassificacaoTributaria(campos::texto(*q, "classificacao_tributaria"));
    cad.indEscrituracao = campos::inteiro(*q, "indicativo_escrituracao_ecd");
    cad.indDesoneracao = campos::inteiro(*q, "indicativo_desoneracao_folha");
    cad.indAcordoIsenMulta = campos::inteiro(*q, "possui_acordo_isencao_multa");
    cad.indSitPJ = campos::inteiro(*q, "situacao_pessoa_juridica");
    cad.contato = {campos::texto(*q, "contato_nome"), campos::texto(*q, "contato_cpf"),
                   campos::texto(*q, "contato_tel_fixo"), campos::texto(*q, "contato_tel_celular"),
                   campos::texto(*q, "contato_email")};
    // Every R-1000 carries the same fixed software maker block, as a one-element list.
    cad.softHouse = {SoftHouseProduto};
    return r;
}

// ---- R-1070 ---------------------------------------------------------------------------------

std::string TEvento1070::sqlPendentes() const {
    return SqlPendentes1070;
}

// Builds the R-1070 for the single process the pending row reaches. It refuses rows that reach
// several processes and waits for any R-1070 of that process still in processing. It then chooses
// exclusion, inclusion or alteration and loads the suspension list the Receita will replace.
efdreinf::Event TEvento1070::carregarDados(const Query& pendente) {
    const IdReinf idEvento = pendente.field("id_reinf_evento").asInteger();
    auto q = campos::abrirEvento(SqlCarregar1070, idEvento);
    // processos counts the distinct processes linked to the event, and the query yields one row
    // per process. With more than one, the event is refused instead of sending only the first
    // process.
    if (campos::inteiro(*q, "processos") > 1)
        throw EventoInvalido("R-1070: o evento " + std::to_string(idEvento) +
                                 " reúne suspensões de " + campos::texto(*q, "processos") +
                                 " processos; cada processo vai num evento próprio.",
                             "ideProcesso");
    efdreinf::R1070 r;
    campos::identificacao(r, *q);
    // Table events carry no period, as in R-1000.
    r.ideEvento.perApur.clear();
    // First choice: an inclusion when any link row of this event has tipo_operacao 'I'. The check
    // against other months below can override it.
    bool inclusao = q->field("inclusao").asBoolean();
    {
        // Rows come 'P' before 'A' (situacao_rfb descending), newest first. So the first row is an
        // in-processing event whenever one exists.
        auto outros = TGenericReinf::getInstance().getDataSet(SqlOutros1070);
        outros->bind("id_reinf_evento", idEvento)
            .bind("id_reinf_processo", q->field("id_reinf_processo").asInteger());
        outros->open();
        // An R-1070 of the same process in processing in any month makes this one wait; aguardar
        // throws.
        if (!outros->eof() &&
            campos::texto(*outros, "situacao_rfb") == SituacaoRfb::EmProcessamento)
            aguardar("R-1070", idEvento, *outros);
        // Here the first row is the latest accepted R-1070 of the process. If that row excluded
        // the process, this event must include it again; otherwise the Receita already holds it
        // and this event becomes an alteration.
        if (!outros->eof())
            // declared by another month since this one was assessed
            inclusao = outros->field("exclusao").asBoolean();
    }
    r.tpProc = campos::inteiro(*q, "codigo_tipo_processo");
    r.nrProc = campos::texto(*q, "numero_processo");
    // The validity as the process stands now.
    r.validade = validade(*q, "inicio_validade", "fim_validade");
    // The validity that the latest other accepted, non-exclusion R-1070 of the process declared.
    // Both fields are empty when there is none.
    const efdreinf::Validade anterior = validade(*q, "inicio_anterior", "fim_anterior");
    // An exclusion takes priority over the inclusion/alteration choice. It returns before the
    // future-validity check, the suspension list and the court data.
    if (q->field("exclusao").asBoolean()) {
        // The Receita removes the record it holds: the validity it was last given.
        r.operacao = efdreinf::Operacao::Exclusao;
        // Without an earlier accepted validity, the current one is sent.
        if (!anterior.iniValid.empty())
            r.validade = anterior;
        return r;
    }
    // An alteration with a changed validity names the accepted one in validade and the new one in
    // novaValidade. For example, accepted {X, open} and now {X, Y} give validade {X, open} and
    // novaValidade {X, Y}. An inclusion sends the current validity alone.
    r.operacao = inclusao ? efdreinf::Operacao::Inclusao : efdreinf::Operacao::Alteracao;
    if (r.operacao == efdreinf::Operacao::Alteracao && !anterior.iniValid.empty() &&
        (anterior.iniValid != r.validade.iniValid || anterior.fimValid != r.validade.fimValid)) {
        r.novaValidade = r.validade;
        r.validade = anterior;
        exigirValidadeNaoFutura("R-1070", idEvento, *r.novaValidade, "novaValidade");
    }
    // Runs after any swap, so it tests the validity actually sent as idePeriodo.
    exigirValidadeNaoFutura("R-1070", idEvento, r.validade, "idePeriodo");
    // indAutoria stays unset when the column is null.
    if (!q->field("codigo_autoria_da_acao").isNull())
        r.indAutoria = campos::inteiro(*q, "codigo_autoria_da_acao");
    std::vector<std::string> codigos;
    // Adds one infoSusp per suspension of the process that is not withdrawn, ordered by code, and
    // collects the codes for the limit check.
    campos::paraCada(SqlSuspensoes1070,
                     {{"id_reinf_evento", idEvento},
                      {"id_reinf_processo", q->field("id_reinf_processo").asInteger()}},
                     [&](const Query& s) {
                         r.infoSusp.push_back({campos::texto(s, "codigo_suspensao"),
                                               TTransmissor::indicativoDeSuspencao(campos::inteiro(
                                                   s, "codigo_indicativo_suspensao")),
                                               campos::data(s, "data_decisao"),
                                               campos::texto(s, "codigo_indicativo_deposito")});
                         codigos.push_back(r.infoSusp.back().codSusp);
                     });
    // Runs after the whole list is loaded, so it sees every code of the process.
    campos::exigirLimite(SuspensoesPorProcesso, idEvento, codigos);
    // Only process type 2 gets DadosProcJud: state, municipality code reduced to digits, and court
    // id.
    if (r.tpProc == 2)
        r.dadosProcJud = efdreinf::DadosProcJud{campos::texto(*q, "uf_vara"),
                                                campos::digitos(*q, "codigo_municipio_ibge"),
                                                campos::texto(*q, "id_vara")};
    return r;
}
