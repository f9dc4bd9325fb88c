/*
 * Runs each operation on a monthly REINF assessment: creation, assessment of documents, closing,
 * sending, consultation, reopening, event exclusion, check, contributor update and deletion. Most
 * operations run through executarComTrava, which turns failures into ErroFluxo and holds a
 * per-assessment PostgreSQL advisory lock, counted in levels so nested operations such as apurar
 * calling excluir share it. Each operation then checks the situation with exigirSituacao and makes
 * database changes inside ExecutarEmTransacao. Transmissions are refused inside an open
 * transaction and run under a TTransmissor::Sessao with an Acompanhamento reporting to the
 * observer. They end in concluirTransmissao, where TEstadoFechamento settles the situation and
 * reports acceptance duties still pending.
 */
#include "reinf/U_FluxoApuracao.h"

#include "datalayer/connection.h"
#include "datalayer/database.h"
#include "datalayer/databaseerror.h"
#include "efdreinf/client.h"
#include "efdreinf/error.h"
#include "reinf/U_CReinfApuracao.h"
#include "reinf/U_EstadoFechamento.h"
#include "reinf/U_Eventos.h"
#include "reinf/U_TiposEvento.h"
#include "reinf/U_Totalizadores.h"
#include "routines/U_Orvix.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

using orvix::data::Query;
using Tipo = ErroFluxo::Tipo;

// ---- New assessments ------------------------------------------------------------------------

const char* const SqlValoresIniciaisApuracao = R"SQL(select coalesce(u.ambiente, 0) as ambiente,
       case when u.id_reinf_apuracao is null then '06' else u.classificacao_tributaria end
         as classificacao_tributaria,
       coalesce(u.indicativo_escrituracao_ecd, 0) as indicativo_escrituracao_ecd,
       coalesce(u.indicativo_desoneracao_folha, 0) as indicativo_desoneracao_folha,
       coalesce(u.possui_acordo_isencao_multa, 0) as possui_acordo_isencao_multa,
       coalesce(u.situacao_pessoa_juridica, 0) as situacao_pessoa_juridica,
       u.contato_nome, u.contato_cpf, u.contato_tel_fixo, u.contato_tel_celular, u.contato_email,
       case when u.id_reinf_apuracao is null then date_trunc('month', localtimestamp)::date
            else coalesce(u.validade_inicial_contribuinte, u.data_inicial) end
         as validade_inicial_contribuinte,
       u.validade_final_contribuinte
  from (select 1) p
  left join lateral (select * from orvix_fis.reinf_apuracao a
                      where a.codigo_empresa = :codigo_empresa
                      order by a.id_reinf_apuracao desc limit 1) u on true)SQL";

// Opens a read whose only parameter is the assessment id, through TGenericReinf::abrirDaApuracao.
std::unique_ptr<Query> ConsultaApuracao(const std::string& sql, IdReinf idApuracao) {
    return TGenericReinf::getInstance().abrirDaApuracao(sql, idApuracao);
}

namespace {

// The totals of returns recorded a batch at a time; a return that cannot be read is reported
// by the reconciliation, never by the send that recorded it.
void lerTotaisRecebidos(IdReinf idApuracao) {
    // Every std::exception is dropped. It runs before concluirTransmissao, so a totals failure
    // never hides the transmission's own result or pending duties.
    try {
        TTotalizadores::atualizarDaApuracao(idApuracao);
    } catch (const std::exception&) {
    }
}

// A new "AB" assessment with the defaults of SqlValoresIniciaisApuracao, which closes it.
constexpr const char* SqlNovaApuracao = R"SQL(insert into orvix_fis.reinf_apuracao
  (id_reinf_apuracao, codigo_empresa, data_inicial, situacao, ambiente,
   classificacao_tributaria, indicativo_escrituracao_ecd, indicativo_desoneracao_folha,
   possui_acordo_isencao_multa, situacao_pessoa_juridica, contato_nome, contato_cpf,
   contato_tel_fixo, contato_tel_celular, contato_email, validade_inicial_contribuinte,
   validade_final_contribuinte)
select cast(:id as bigint), cast(:codigo_empresa as bigint), cast(:data_inicial as date), 'AB',
       d.ambiente, d.classificacao_tributaria, d.indicativo_escrituracao_ecd,
       d.indicativo_desoneracao_folha, d.possui_acordo_isencao_multa, d.situacao_pessoa_juridica,
       d.contato_nome, d.contato_cpf, d.contato_tel_fixo, d.contato_tel_celular, d.contato_email,
       d.validade_inicial_contribuinte, d.validade_final_contribuinte
  from ()SQL";

// Keys of the month whose accepted (or in processing: its documents are equally left out of a
// new assessment), not excluded event no longer matches the documents the assessment reads:
// one row per change. R-2010 by establishment and supplier (invoices issued
// in the month with a retention item), R-4010/R-4020 by establishment and beneficiary (invoices
// paid in the month, pairs of invoice and nature of income), R-2055 by establishment and
// producer (acquisition totals by type: gross and each contribution). A late invoice would
// otherwise become a second inclusion of the key, which the Receita refuses, or (R-2055) be left
// out.
const char* const SqlChavesDesatualizadas = R"SQL(
with ap as materialized (
    select a.id_reinf_apuracao, a.data_inicial,
           (a.data_inicial + interval '1 month')::date as data_final,
           array(select pkg_reinf_apuracao.estabelecimentos(a.codigo_empresa)) as estabelecimentos
      from orvix_fis.reinf_apuracao a
     where a.id_reinf_apuracao = :id_reinf_apuracao
), vivos as materialized (
    select e.id_reinf_evento, e.tipo_evento, coalesce(e.numero_recibo, '') as numero_recibo
      from orvix_fis.reinf_evento e
     where e.id_reinf_apuracao = :id_reinf_apuracao and e.situacao_rfb in ('A', 'P')
       and e.tipo_evento in ('R2010', 'R2055', 'R4010', 'R4020')
       and not exists (select 1 from orvix_fis.reinf_evento x
                        where x.id_reinf_evento_referencia = e.id_reinf_evento
                          and x.tipo_evento = 'R9000' and x.situacao_rfb = 'A')
), chaves_2010 as (
    select distinct v.id_reinf_evento, v.numero_recibo, n.codigo_empresa, n.codigo_fornecedor
      from vivos v
      join orvix_fis.reinf_servicos_tomados st on st.id_reinf_evento = v.id_reinf_evento
      join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
      join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
     where v.tipo_evento = 'R2010'
), mudancas_2010 as (
    select c.id_reinf_evento, c.numero_recibo, c.codigo_empresa, c.codigo_fornecedor,
           n.nota_entrada, 'lançada depois do envio' as mudanca
      from chaves_2010 c
      cross join ap
      join orvix_mat.nota_entrada n on n.codigo_empresa = c.codigo_empresa
                                   and n.codigo_fornecedor = c.codigo_fornecedor
     where n.data_emissao >= ap.data_inicial and n.data_emissao < ap.data_final
       and n.situacao = 'N'
       and exists (select 1 from orvix_mat.item_entrada r
                    where r.sequencial_nota_entrada = n.sequencial_nota_entrada
                      and r.prev_possui_contribuicao = 1)
       and exists (select 1 from orvix_mat.item_entrada i
                    where i.sequencial_nota_entrada = n.sequencial_nota_entrada
                      and not exists (select 1 from orvix_fis.reinf_servicos_tomados st
                                        join vivos v on v.id_reinf_evento = st.id_reinf_evento
                                       where st.sequencial_item_entrada = i.sequencial_item_entrada))
    union all
    select distinct c.id_reinf_evento, c.numero_recibo, c.codigo_empresa, c.codigo_fornecedor,
           n.nota_entrada, 'cancelada depois do envio'
      from chaves_2010 c
      join orvix_fis.reinf_servicos_tomados st on st.id_reinf_evento = c.id_reinf_evento
      join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
      join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
     where n.situacao <> 'N'
), linhas_40xx as (
    select v.id_reinf_evento, v.tipo_evento, v.numero_recibo, r.codigo_empresa,
           r.codigo_fornecedor, r.sequencial_nota_entrada, r.codigo_natureza_rendimento
      from vivos v
      join orvix_fis.reinf_4010 r on r.id_reinf_evento = v.id_reinf_evento
    union all
    select v.id_reinf_evento, v.tipo_evento, v.numero_recibo, r.codigo_empresa,
           r.codigo_fornecedor, r.sequencial_nota_entrada, r.codigo_natureza_rendimento
      from vivos v
      join orvix_fis.reinf_4020 r on r.id_reinf_evento = v.id_reinf_evento
), chaves_40xx as (
    select distinct id_reinf_evento, tipo_evento, numero_recibo, codigo_empresa, codigo_fornecedor
      from linhas_40xx
), mudancas_40xx as (
    select distinct c.id_reinf_evento, c.tipo_evento, c.numero_recibo, c.codigo_empresa,
           c.codigo_fornecedor, n.nota_entrada, 'paga depois do envio' as mudanca
      from chaves_40xx c
      cross join ap
      join orvix_mat.nota_entrada n on n.codigo_empresa = c.codigo_empresa
                                   and n.codigo_fornecedor = c.codigo_fornecedor
      join orvix_mat.tributacao_entrada t on t.sequencial_nota_entrada = n.sequencial_nota_entrada
      join orvix_fis.tipo_imposto ti on ti.codigo_tipo_imposto = t.codigo_tipo_imposto
     where n.data_pagamento >= ap.data_inicial and n.data_pagamento < ap.data_final
       and n.situacao = 'N'
       and ti.retencao_fonte = 1
       and (ti.tributo_reinf = 'IR' or (c.tipo_evento = 'R4020' and ti.tributo_reinf is not null))
       and not exists (select 1 from linhas_40xx l
                        where l.sequencial_nota_entrada = n.sequencial_nota_entrada
                          and l.codigo_natureza_rendimento
                              is not distinct from t.codigo_natureza_rendimento)
    union all
    select distinct l.id_reinf_evento, l.tipo_evento, l.numero_recibo, l.codigo_empresa,
           l.codigo_fornecedor, n.nota_entrada, 'cancelada depois do envio'
      from linhas_40xx l
      join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = l.sequencial_nota_entrada
     where n.situacao <> 'N'
), chaves_2055 as (
    select v.id_reinf_evento, v.numero_recibo, r.codigo_empresa, r.numero_inscricao,
           r.id_reinf_2055
      from vivos v
      join orvix_fis.reinf_2055 r on r.id_reinf_evento = v.id_reinf_evento
     where v.tipo_evento = 'R2055'
), documentos_2055 as (
    select n.codigo_empresa, orvix.so_numero(coalesce(en.cpf_cnpj, f.cgc)) as numero_inscricao,
           i.rural_ind_aquisicao as ind_aquisicao, sum(i.valor_total) as valor,
           coalesce(sum(i.rural_valor_contribuicao), 0) as contribuicao,
           coalesce(sum(i.rural_valor_gilrat), 0) as gilrat,
           coalesce(sum(i.rural_valor_senar), 0) as senar
      from ap
      join orvix_mat.nota_entrada n on n.codigo_empresa = any (ap.estabelecimentos)
      join orvix_mat.item_entrada i on i.sequencial_nota_entrada = n.sequencial_nota_entrada
      join orvix_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor
      join orvix_ven.entidade en on en.id_entidade = f.id_entidade
     where n.data_emissao >= ap.data_inicial and n.data_emissao < ap.data_final
       and n.situacao = 'N'
       and i.rural_ind_aquisicao is not null
     group by 1, 2, 3
), declarado_2055 as (
    select c.id_reinf_evento, c.numero_recibo, c.codigo_empresa, c.numero_inscricao,
           q.ind_aquisicao, q.valor_receita_bruta as valor, q.valor_contribuicao as contribuicao,
           q.valor_contribuicao_gilrat as gilrat, q.valor_contribuicao_senar as senar
      from chaves_2055 c
      join orvix_fis.reinf_2055_aquisicao q on q.id_reinf_2055 = c.id_reinf_2055
), documentado_2055 as (
    select c.id_reinf_evento, c.numero_recibo, c.codigo_empresa, c.numero_inscricao,
           d.ind_aquisicao, d.valor, d.contribuicao, d.gilrat, d.senar
      from chaves_2055 c
      join documentos_2055 d on d.codigo_empresa = c.codigo_empresa
                            and d.numero_inscricao is not distinct from c.numero_inscricao
), mudancas_2055 as (
    select coalesce(x.id_reinf_evento, y.id_reinf_evento) as id_reinf_evento,
           coalesce(x.numero_recibo, y.numero_recibo) as numero_recibo,
           coalesce(x.codigo_empresa, y.codigo_empresa) as codigo_empresa,
           coalesce(x.numero_inscricao, y.numero_inscricao) as numero_inscricao,
           'aquisição tipo ' || coalesce(x.ind_aquisicao, y.ind_aquisicao) ||
           case when coalesce(x.valor, 0) <> coalesce(y.valor, 0)
                then ': declarado ' || coalesce(x.valor, 0) || ', documentos ' || coalesce(y.valor, 0)
                else ': contribuições (previdência/GILRAT/SENAR) declaradas ' ||
                     x.contribuicao || '/' || x.gilrat || '/' || x.senar || ', documentos ' ||
                     y.contribuicao || '/' || y.gilrat || '/' || y.senar
           end as mudanca
      from declarado_2055 x
      full join documentado_2055 y on y.id_reinf_evento = x.id_reinf_evento
                                  and y.ind_aquisicao = x.ind_aquisicao
     where (coalesce(x.valor, 0), coalesce(x.contribuicao, 0), coalesce(x.gilrat, 0),
            coalesce(x.senar, 0))
           <> (coalesce(y.valor, 0), coalesce(y.contribuicao, 0), coalesce(y.gilrat, 0),
               coalesce(y.senar, 0))
)
select 'R2010' as tipo_evento, m.id_reinf_evento, m.numero_recibo,
       'estabelecimento ' || m.codigo_empresa || ', prestador ' ||
           coalesce(orvix.so_numero(coalesce(en.cpf_cnpj, f.cgc)), en.nome) as chave,
       'nota ' || m.nota_entrada || ' ' || m.mudanca as mudanca
  from mudancas_2010 m
  join orvix_mat.fornecedor f on f.codigo_fornecedor = m.codigo_fornecedor
  join orvix_ven.entidade en on en.id_entidade = f.id_entidade
union all
select m.tipo_evento, m.id_reinf_evento, m.numero_recibo,
       'estabelecimento ' || m.codigo_empresa || ', beneficiário ' ||
           coalesce(orvix.so_numero(coalesce(en.cpf_cnpj, f.cgc)), en.nome),
       'nota ' || m.nota_entrada || ' ' || m.mudanca
  from mudancas_40xx m
  join orvix_mat.fornecedor f on f.codigo_fornecedor = m.codigo_fornecedor
  join orvix_ven.entidade en on en.id_entidade = f.id_entidade
union all
select 'R2055', m.id_reinf_evento, m.numero_recibo,
       'estabelecimento ' || m.codigo_empresa || ', produtor ' || coalesce(m.numero_inscricao, '?'),
       m.mudanca
  from mudancas_2055 m
 order by 1, 2, 5)SQL";

} // namespace

namespace {

// ---- Helpers --------------------------------------------------------------------------------

orvix::data::Connection& conexao() {
    // The connection of the "data_base" database, used here only to ask whether a transaction is
    // open.
    return orvix::data::Database::get("data_base").connection();
}

// An event, or its withdrawal, still in processing: nothing of it may change until consulted.
void recusarEmProcessamento(IdReinf evento, const std::string& situacao,
                            const std::string& situacaoExclusao) {
    // Either state blocks the event. For example, an accepted event whose R-9000 is "P" is refused
    // until a consultation settles the exclusion.
    if (situacao == SituacaoRfb::EmProcessamento ||
        situacaoExclusao == SituacaoRfb::EmProcessamento)
        throw ErroFluxo(Tipo::Situacao, "O evento " + std::to_string(evento) +
                                            " está em processamento na Receita: consulte-o antes "
                                            "de excluí-lo.");
}

// Binds only id_reinf_apuracao, so the SQL passed in may use no other parameter, though it may
// repeat that one.
void executarSql(const std::string& sql, IdReinf idApuracao) {
    auto q = TGenericReinf::getInstance().getDataSet(sql);
    q->bind("id_reinf_apuracao", idApuracao);
    q->execSql();
}

// Package work and local changes: one transaction of its own (joined when the caller has one).
// Answers of the Receita are never recorded inside a transaction someone else may roll back.
void recusarDentroDeTransacao() {
    // The check runs right before each transmission. The rows written with the Receita's answers
    // then commit on their own and cannot be lost with a caller's rollback.
    if (conexao().inTransaction())
        throw ErroFluxo(Tipo::Situacao,
                        "A transmissão não pode ser feita dentro de uma transação aberta.");
}

// Every failure leaves as an ErroFluxo of its type, with its message as it stands.
void executar(const std::function<void()>& operacao) {
    // An ErroFluxo passes unchanged. Any other std::exception is classified by
    // ErroFluxo::classificar and keeps its message. Exceptions not derived from std::exception
    // pass through untouched.
    try {
        operacao();
    } catch (const ErroFluxo&) {
        throw;
    } catch (const std::exception& e) {
        throw ErroFluxo(ErroFluxo::classificar(std::current_exception()), e.what());
    }
}

// One workstation per assessment. The hold is a session advisory lock, which PostgreSQL
// releases however the holder's session ends (even a killed process, or a workstation that lost
// power: the server's keepalives find its connection dead within about two minutes); the row
// only names the holder, ERP user and workstation, for the others. Nested operations of this
// process share the hold, and the session is not replaced behind it (Database::SessionHold).
class TravaApuracao {
public:
    // niveis counts, per assessment and within this process, how many TravaApuracao objects are
    // alive. The mutex is held through obter, including its up-to-one-second retry, so other
    // threads of the process wait.
    explicit TravaApuracao(IdReinf idApuracao) : m_idApuracao(idApuracao) {
        std::lock_guard protecao(mutexNiveis());
        int& nivel = niveis()[idApuracao];
        // Only the first level touches the database. For example, excluir called from inside
        // apurar finds level 1, raises it to 2 and returns, reusing apurar's hold.
        if (nivel++ > 0)
            return;
        try {
            obter();
        } catch (...) {
            // A failed acquisition undoes the count, so the next TravaApuracao tries the lock
            // again instead of assuming it is held.
            m_sessao.reset();
            --nivel;
            throw;
        }
    }

    // Ends this level of the hold; the outermost lets the assessment go. A failure to let it
    // go is raised: the operation itself was done, but the month stays held by this session.
    void liberar() {
        // m_liberada makes this run once per object, since executarComTrava calls it explicitly
        // and the destructor calls it again.
        std::lock_guard protecao(mutexNiveis());
        if (m_liberada)
            return;
        m_liberada = true;
        // Only the level that brings the count to zero releases; nested objects never set
        // m_sessao.
        if (--niveis()[m_idApuracao] > 0)
            return;
        // Integrity is read before the hold is dropped. A session the server already ended took
        // its lock with it, so there is nothing to release.
        const bool sessaoIntacta = m_sessao->intact();
        m_sessao.reset();
        if (!sessaoIntacta)
            return; // the server ended the lost session, and its lock with it
        // This default cause stands when soltar answers false, meaning the lock was not held by
        // this session.
        std::string causa = "o servidor não a tinha como reservada a esta sessão";
        try {
            if (soltar())
                return;
        } catch (const std::exception& e) {
            causa = e.what();
        }
        throw ErroFluxo(Tipo::Banco, "A operação foi concluída, mas a apuração " +
                                         std::to_string(m_idApuracao) + " não pôde ser liberada (" +
                                         causa +
                                         "). Outras estações a verão em uso até que este "
                                         "programa seja fechado.");
    }

    // On the normal path liberar has already run and this does nothing. When the operation threw,
    // it releases here and only logs a release failure, so no second exception leaves during
    // unwinding.
    ~TravaApuracao() {
        try {
            liberar();
        } catch (const std::exception& e) {
            // The operation's own failure is on its way to the user; this one goes to the log.
            std::fprintf(stderr, "orvix_reinf: %s\n", e.what());
        }
    }

    TravaApuracao(const TravaApuracao&) = delete;
    TravaApuracao& operator=(const TravaApuracao&) = delete;

private:
    // 7305: first key of the advisory locks of this module's assessments.
    static constexpr const char* ObterSql =
        "select pg_try_advisory_lock(7305, cast(:id_reinf_apuracao as integer)) obtida";

    // The server's own keepalives on this session: the sessions of a workstation that vanished
    // (power, network) end after 60 s idle + 6 probes 10 s apart, and the month with them.
    static constexpr const char* NomearSql = R"SQL(
insert into orvix_fis.reinf_apuracao_uso (id_reinf_apuracao, usuario, estacao, desde, pid)
select id_reinf_apuracao, :usuario, :estacao, localtimestamp, pg_backend_pid()
  from orvix_fis.reinf_apuracao
 cross join lateral (select set_config('tcp_keepalives_idle', '60', false),
                            set_config('tcp_keepalives_interval', '10', false),
                            set_config('tcp_keepalives_count', '6', false)) vivos
 where id_reinf_apuracao = :id_reinf_apuracao
on conflict (id_reinf_apuracao) do update set usuario = excluded.usuario,
       estacao = excluded.estacao, desde = excluded.desde, pid = excluded.pid)SQL";

    // PostgreSQL executes the data-modifying CTE even though the select does not read it. The name
    // row of this backend is deleted whether or not the unlock succeeds. The cast requires the id
    // to fit an integer.
    static constexpr const char* LiberarSql = R"SQL(
with nome as (delete from orvix_fis.reinf_apuracao_uso
               where id_reinf_apuracao = :id_reinf_apuracao and pid = pg_backend_pid())
select pg_advisory_unlock(7305, cast(:id_reinf_apuracao as integer)) liberada)SQL";

    // Deletes this session's name row and lets the lock go; false when it held no lock.
    bool soltar() const {
        auto q = TGenericReinf::getInstance().getDataSet(LiberarSql);
        q->bind("id_reinf_apuracao", m_idApuracao);
        q->open();
        return q->field("liberada").asBoolean();
    }

    // pg_try_advisory_lock does not wait; it returns false at once while another session holds the
    // key.
    bool tentarObter() const {
        auto q = TGenericReinf::getInstance().getDataSet(ObterSql);
        q->bind("id_reinf_apuracao", m_idApuracao);
        q->open();
        return q->field("obtida").asBoolean();
    }

    // A refused lock with no holder named: the holder is between taking the lock and writing
    // its row, or has just let the month go. Both settle within moments, so the lock is tried
    // again rather than the user told of a holder that is not there.
    void aguardarOuObter() const {
        // Up to 20 attempts 50 ms apart, about one second, before the generic message. A named
        // holder ends the wait at once with its name.
        for (int tentativa = 0; tentativa < 20; ++tentativa) {
            if (tentarObter())
                return;
            if (auto dono = donoAtual(m_idApuracao))
                throw ErroFluxo(Tipo::Situacao, *dono);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        throw ErroFluxo(Tipo::Situacao, "Apuração em uso por outra estação.");
    }

    void obter() {
        aguardarOuObter();
        // The session is pinned right after the lock is taken on it. The connection that owns the
        // lock then stays the one in use until the outermost liberar.
        m_sessao.emplace(orvix::data::Database::get("data_base"));
        try {
            auto nome = TGenericReinf::getInstance().getDataSet(NomearSql);
            nome->bind("usuario", UsuarioErp())
                .bind("estacao", EstacaoTrabalho())
                .bind("id_reinf_apuracao", m_idApuracao);
            nome->execSql();
        } catch (...) {
            // Not held without a name: the others could not say who holds it.
            try {
                // A lock without a name row is let go, and the naming failure is raised, not a
                // release failure.
                soltar();
            } catch (const std::exception&) {
                // the session is gone, and the lock with it
            }
            throw;
        }
    }

    // Function-local statics, shared by every TravaApuracao of the process and created on first
    // use.
    static std::mutex& mutexNiveis() {
        static std::mutex mutex;
        return mutex;
    }

    static std::map<IdReinf, int>& niveis() {
        static std::map<IdReinf, int> porApuracao;
        return porApuracao;
    }

    // The holder's row, only while its session holds the lock (a stale row of a session that
    // died names nobody).
    static constexpr const char* DonoSql = R"SQL(
select u.usuario, u.estacao, to_char(u.desde, 'hh24:mi') desde
  from orvix_fis.reinf_apuracao_uso u
  join pg_locks l on l.pid = u.pid and l.locktype = 'advisory' and l.granted
                 and l.classid = 7305 and l.objid = u.id_reinf_apuracao
 where u.id_reinf_apuracao = :id_reinf_apuracao)SQL";

    // "Apuração em uso por …" naming the holder; nothing when no session holds the month now.
    static std::optional<std::string> donoAtual(IdReinf idApuracao) {
        // DonoSql joins pg_locks, so a row left by a dead session gives eof here. The text reads
        // "Apuração em uso por <usuario> na estação <estacao> desde hh:mi", and the station part
        // is omitted when empty.
        auto q = ConsultaApuracao(DonoSql, idApuracao);
        if (q->eof())
            return std::nullopt;
        const std::string estacao = q->field("estacao").asString();
        return "Apuração em uso por " + q->field("usuario").asString() +
               (estacao.empty() ? "" : " na estação " + estacao) + " desde " +
               q->field("desde").asString();
    }

    IdReinf m_idApuracao;
    // Set only at the outermost level, where the lock was actually taken.
    std::optional<orvix::data::Database::SessionHold> m_sessao;
    bool m_liberada = false;
};

// The lock is taken inside executar, so a refused or failed lock also leaves as ErroFluxo. liberar
// is called after a successful operation so that a release failure reaches the caller; if the
// operation throws, the destructor releases.
void executarComTrava(IdReinf idApuracao, const std::function<void()>& operacao) {
    executar([&] {
        TravaApuracao trava(idApuracao);
        operacao();
        trava.liberar();
    });
}

// For example, teR2010 gives "R-2010". An empty type text stays empty.
std::string tipoComHifen(EnumTipoEvento tipo) {
    const std::string texto = TipoEventoTexto(tipo);
    return texto.empty() ? texto : texto.substr(0, 1) + "-" + texto.substr(1);
}

// A null observer makes every report a no-op.
void avisar(ObservadorFluxo* observador, ProgressoFluxo passo) {
    if (observador)
        observador->progresso(passo);
}

void avisarTexto(ObservadorFluxo* observador, ProgressoFluxo::Etapa etapa, std::string texto) {
    ProgressoFluxo passo;
    passo.etapa = etapa;
    passo.texto = std::move(texto);
    avisar(observador, passo);
}

// The stamp name is joined into the column names usuario_<carimbo> and data_<carimbo>. Callers
// here pass the literals "apuracao", "fechamento" and "alteracao". The user is UsuarioBanco and
// the time DataHoraServidor, with the situation written in the same statement.
void atualizarCarimbo(IdReinf idApuracao, const char* situacao, const std::string& carimbo) {
    auto q = TGenericReinf::getInstance().getDataSet(
        "update orvix_fis.reinf_apuracao set situacao = :situacao, usuario_" + carimbo +
        " = :usuario, data_" + carimbo + " = :data where id_reinf_apuracao = :id_reinf_apuracao");
    q->bind("situacao", std::string(situacao))
        .bind("usuario", UsuarioBanco())
        .bind("data", DataHoraServidor())
        .bind("id_reinf_apuracao", idApuracao);
    q->execSql();
}

// Ends a send or a consultation: the closings already answered decide the situation, and every
// duty of an acceptance still pending is told to the observer, one line each. The operation's
// own failure is raised first; else pending duties raise ErroFluxo Banco naming each (a
// closing's failed duty is also why the situation could not move), so a duty that could not be
// done is never reported as success; the next send or consultation does it.
void concluirTransmissao(IdReinf idApuracao, ObservadorFluxo* observador,
                         std::exception_ptr falha) {
    // A failure to move the situation is held, not raised, so the pending duties are still listed
    // and reported.
    std::exception_ptr situacaoFalhou;
    try {
        TEstadoFechamento::atualizarSituacaoPelosFechamentos(idApuracao);
    } catch (...) {
        situacaoFalhou = std::current_exception();
    }
    std::string pendentes;
    for (const TEstadoFechamento::DeverPendente& dever :
         TEstadoFechamento::deveresPendentes(idApuracao)) {
        // A duty with its own failure text is shown as that text; one without gets a generic line
        // naming the event.
        const std::string linha = dever.falha.empty()
                                      ? "Evento " + std::to_string(dever.idEvento) +
                                            ": aceito pela Receita, tarefa do aceite pendente."
                                      : dever.falha;
        avisarTexto(observador, ProgressoFluxo::Etapa::Mensagem, linha);
        pendentes += "\n" + linha;
    }
    // The order of what is raised: the operation's failure, then pending duties, then the
    // situation failure. For example, a send that failed with one duty pending tells the observer
    // of the duty and raises the send's failure.
    if (falha)
        std::rethrow_exception(falha);
    if (!pendentes.empty())
        throw ErroFluxo(Tipo::Banco, "Eventos aceitos pela Receita com tarefas pendentes "
                                     "(refeitas no próximo envio ou consulta):" +
                                         pendentes);
    if (situacaoFalhou)
        std::rethrow_exception(situacaoFalhou);
}

// Follows the transmitter for one operation: counts the events, reports every wait and every
// finished event, and answers the cancel request.
class Acompanhamento : public AcompanhamentoTransmissao {
public:
    // The total is an estimate from the caller. It can be 0 when the count is not known
    // beforehand.
    Acompanhamento(ObservadorFluxo* observador, int total)
        : m_observador(observador), m_total(total) {}

    // Cancellation comes only from the observer, so with no observer an operation never cancels.
    bool cancelado() const override { return m_observador && m_observador->cancelado(); }

    void esperando(long milissegundos) override {
        ProgressoFluxo passo;
        passo.etapa = ProgressoFluxo::Etapa::Espera;
        passo.esperaMs = milissegundos;
        passo.texto = "Aguardando " + std::to_string(milissegundos) + " ms pela Receita...";
        avisar(m_observador, passo);
    }

    void eventoConcluido(IdReinf idEvento) override {
        if (!m_observador)
            return; // nobody to tell: no need to read the row
        auto q = TGenericReinf::getInstance().getDataSet(
            "select tipo_evento, situacao_rfb from orvix_fis.reinf_evento\n"
            " where id_reinf_evento = :id_reinf_evento");
        q->bind("id_reinf_evento", idEvento);
        q->open();
        if (q->eof())
            return;
        ProgressoFluxo passo;
        passo.etapa = ProgressoFluxo::Etapa::Evento;
        passo.atual = ++m_feitos;
        // The total grows with the count when more events finish than estimated. With total 0, the
        // third event reads "Evento 3 de 3".
        passo.total = std::max(m_total, m_feitos);
        passo.tipo = TipoEventoDeTexto(q->field("tipo_evento").asString());
        passo.idEvento = idEvento;
        passo.situacao = q->field("situacao_rfb").asString();
        passo.texto = "Evento " + std::to_string(passo.atual) + " de " +
                      std::to_string(passo.total) + ": " + tipoComHifen(passo.tipo) +
                      " (registro " + std::to_string(idEvento) + ") " + passo.situacao;
        avisar(m_observador, passo);
    }

    // Checked between units of work, so a cancel never interrupts an event already under way.
    void pararSeCancelado() const {
        if (cancelado())
            throw ErroFluxo(Tipo::Cancelado, ErroFluxo::MensagemCancelado);
    }

private:
    ObservadorFluxo* m_observador;
    int m_total;
    int m_feitos = 0;
};

// Rows a send of the assessment takes now (closings included; reopenings are no part of it).
int eventosAEnviar(IdReinf idApuracao) {
    // Counts unsent rows other than R-2098, R-9000 and reopenings, which a send does not take. It
    // only sizes the progress total.
    auto q =
        ConsultaApuracao("select count(*) n from orvix_fis.reinf_evento\n"
                         " where id_reinf_apuracao = :id_reinf_apuracao and situacao_rfb = 'NE'\n"
                         "   and tipo_evento not in ('R2098', 'R9000')\n"
                         "   and coalesce(referencia, '') <> '" +
                             std::string(ReferenciaReabertura) + "'",
                         idApuracao);
    return static_cast<int>(q->field("n").asInteger());
}

// The reopening event of each series: R2000 gives "R-2098", and any other series gives "R-4099".
const char* nomeSerie(SerieFechamento serie) {
    return serie == SerieFechamento::R2000 ? "R-2098" : "R-4099";
}

// ---- Exclusion ------------------------------------------------------------------------------

struct EventoAExcluir {
    IdReinf id = 0;
    std::string situacao;
    // 0 when no R-9000 row refers to the event.
    IdReinf exclusao = 0; // its R-9000 row, when it has one
    std::string situacaoExclusao;
};

std::vector<EventoAExcluir> eventosAExcluir(IdReinf idApuracao, EnumTipoEvento tipo,
                                            IdReinf idEvento) {
    // idEvento 0 selects every event of the type. The same value is bound under two names because
    // the SQL uses two placeholders. The left join yields one row per R-9000 that refers to the
    // event, so an event withdrawn twice appears twice.
    auto q = TGenericReinf::getInstance().getDataSet(
        "select e.id_reinf_evento, e.situacao_rfb, x.id_reinf_evento id_exclusao,\n"
        "       coalesce(x.situacao_rfb, '') situacao_exclusao\n"
        "  from orvix_fis.reinf_evento e\n"
        "  left join orvix_fis.reinf_evento x\n"
        "    on x.id_reinf_evento_referencia = e.id_reinf_evento and x.tipo_evento = 'R9000'\n"
        " where e.id_reinf_apuracao = :id_reinf_apuracao and e.tipo_evento = :tipo_evento\n"
        "   and (:id_reinf_evento = 0 or e.id_reinf_evento = :id_evento)\n"
        " order by e.id_reinf_evento");
    q->bind("id_reinf_apuracao", idApuracao)
        .bind("tipo_evento", TipoEventoTexto(tipo))
        .bind("id_reinf_evento", idEvento)
        .bind("id_evento", idEvento);
    q->open();
    std::vector<EventoAExcluir> eventos;
    for (; !q->eof(); q->next())
        eventos.push_back(
            {q->field("id_reinf_evento").asInteger(), q->field("situacao_rfb").asString(),
             q->field("id_exclusao").isNull() ? 0 : q->field("id_exclusao").asInteger(),
             q->field("situacao_exclusao").asString()});
    return eventos;
}

// Only types of the periodic send stage, as listed by TiposDaEtapa, can be excluded.
bool exclusivel(EnumTipoEvento tipo) {
    const std::vector<EnumTipoEvento> periodicos = TiposDaEtapa(EtapaEnvio::Periodicos);
    return std::find(periodicos.begin(), periodicos.end(), tipo) != periodicos.end();
}

// ---- Check ----------------------------------------------------------------------------------

// Alert format that keeps the field and the message apart.
constexpr const char* FormatoVerificacao = "%TAGNIVEL%\t%MSG%";

// Three cases. A SchemaError's text is a heading followed by one "field<TAB>message" line per
// alert, from FormatoVerificacao. A ValidationError "Campo ideEvento/perApur: inválido" gives
// field "ideEvento/perApur" and message "inválido". Anything else is one problem with no field.
void acrescentarProblemas(std::vector<ProblemaEvento>& problemas, ProblemaEvento base,
                          const std::exception& e) {
    const std::string texto = e.what();
    if (!dynamic_cast<const efdreinf::SchemaError*>(&e)) {
        // The library's content checks name the field: "Campo a/b/c: message".
        const std::string prefixo = "Campo ";
        const auto separador = texto.find(": ");
        if (dynamic_cast<const efdreinf::ValidationError*>(&e) && texto.rfind(prefixo, 0) == 0 &&
            separador != std::string::npos) {
            base.campo = texto.substr(prefixo.size(), separador - prefixo.size());
            base.mensagem = texto.substr(separador + 2);
        } else {
            base.mensagem = texto;
        }
        problemas.push_back(base);
        return;
    }
    std::istringstream linhas(texto);
    std::string linha;
    std::getline(linhas, linha); // the heading
    while (std::getline(linhas, linha)) {
        ProblemaEvento p = base;
        const auto tab = linha.find('\t');
        p.campo = tab == std::string::npos ? std::string() : linha.substr(0, tab);
        // A line with no tab becomes the message, with an empty field.
        p.mensagem = tab == std::string::npos ? linha : linha.substr(tab + 1);
        problemas.push_back(p);
    }
}

std::string referenciaDoEvento(IdReinf idEvento) {
    auto q = TGenericReinf::getInstance().getDataSet(
        "select coalesce(referencia, '') referencia from orvix_fis.reinf_evento\n"
        " where id_reinf_evento = :id_reinf_evento");
    q->bind("id_reinf_evento", idEvento);
    q->open();
    // Empty both when the row is missing and when its referencia is null.
    return q->eof() ? std::string() : q->field("referencia").asString();
}

} // namespace

// ---- TFluxoApuracao -------------------------------------------------------------------------

TFluxoApuracao::TFluxoApuracao(IdReinf idApuracao, ObservadorFluxo* observador)
    : m_idApuracao(idApuracao), m_observador(observador) {}

TFluxoApuracao::~TFluxoApuracao() = default;

IdReinf TFluxoApuracao::criar(long long codigoEmpresa, const orvix::DateTime& competencia) {
    IdReinf id = 0;
    executar([&] {
        // Any day of the month is normalised to its first day, which is how data_inicial is stored
        // and searched.
        const orvix::DateTime mes = competencia.firstDayOfMonth();
        // The Receita knows one contributor per CNPJ root: a branch's month is its head's.
        auto existente = TGenericReinf::getInstance().getDataSet(
            "select a.id_reinf_apuracao, a.codigo_empresa from orvix_fis.reinf_apuracao a\n"
            " where a.data_inicial = :data_inicial\n"
            "   and (a.codigo_empresa = :codigo_empresa or a.codigo_empresa in\n"
            "        (select pkg_reinf_apuracao.estabelecimentos(:codigo_empresa)))\n"
            " order by a.codigo_empresa <> :codigo_empresa, a.id_reinf_apuracao");
        // Ordering by "codigo_empresa <> :codigo_empresa" puts false first. The company's own
        // assessment of the month therefore wins over a branch's, and gets its own message.
        existente->bind("codigo_empresa", static_cast<std::int64_t>(codigoEmpresa))
            .bind("data_inicial", mes);
        existente->open();
        if (!existente->eof()) {
            if (existente->field("codigo_empresa").asInteger() == codigoEmpresa)
                throw ErroFluxo(Tipo::Situacao, "Já existe uma apuração cadastrada no período "
                                                "informado. Altere a competencia da apuração");
            throw ErroFluxo(Tipo::Situacao,
                            "A empresa " + existente->field("codigo_empresa").asString() +
                                ", da mesma raiz de CNPJ, já tem a apuração " +
                                existente->field("id_reinf_apuracao").asString() +
                                " deste mês; a Receita conhece um só contribuinte por raiz: "
                                "apure o mês nessa apuração.");
        }
        // Id and insert share one transaction, so a failed insert keeps no partial assessment.
        // criar takes no lock because the assessment does not exist yet.
        ExecutarEmTransacao([&] {
            id = static_cast<IdReinf>(ProximoSequencial("orvix_fis.sq_reinf_apuracao"));
            // SqlNovaApuracao ends in "from (". SqlValoresIniciaisApuracao plus ") d" completes
            // it, taking the defaults from the company's latest assessment, or fixed defaults when
            // it has none.
            auto q = TGenericReinf::getInstance().getDataSet(std::string(SqlNovaApuracao) +
                                                             SqlValoresIniciaisApuracao + ") d");
            q->bind("id", id)
                .bind("codigo_empresa", static_cast<std::int64_t>(codigoEmpresa))
                .bind("data_inicial", mes);
            q->execSql();
        });
    });
    return id;
}

bool TFluxoApuracao::fechamentoAutorizado() const {
    return TReinfApuracao(m_idApuracao).PossuiFechamentoAutrorizado();
}

std::string TFluxoApuracao::situacao() const {
    std::string atual;
    // Wrapped in executar so that a database failure reading the situation also reaches callers as
    // ErroFluxo.
    executar([&] {
        auto q = ConsultaApuracao("select situacao from orvix_fis.reinf_apuracao\n"
                                  " where id_reinf_apuracao = :id_reinf_apuracao",
                                  m_idApuracao);
        if (q->eof())
            throw ErroFluxo(Tipo::Situacao,
                            "Apuração " + std::to_string(m_idApuracao) + " não encontrada.");
        atual = q->field("situacao").asString();
    });
    return atual;
}

namespace {

// Returns the current situation when it is one of those allowed. Otherwise the error lists them,
// for example "está na situação FE; a operação exige AB".
std::string exigirSituacao(const TFluxoApuracao& fluxo,
                           std::initializer_list<const char*> permitidas) {
    const std::string atual = fluxo.situacao();
    std::string lista;
    for (const char* s : permitidas) {
        if (atual == s)
            return atual;
        lista += (lista.empty() ? "" : ", ") + std::string(s);
    }
    throw ErroFluxo(Tipo::Situacao, "A apuração " + std::to_string(fluxo.idApuracao()) +
                                        " está na situação " + atual + "; a operação exige " +
                                        lista + ".");
}

} // namespace

namespace {

const std::vector<EnumTipoEvento> TiposApurados{teR2010, teR2055, teR4010, teR4020};

const std::vector<EnumTipoEvento>& tiposApurados(const std::vector<EnumTipoEvento>& tipos) {
    // Any type outside the four is refused before anything runs. An empty list means all four.
    for (EnumTipoEvento tipo : tipos)
        if (std::find(TiposApurados.begin(), TiposApurados.end(), tipo) == TiposApurados.end())
            throw ErroFluxo(Tipo::Situacao, "Apuração de " + tipoComHifen(tipo) +
                                                " não existe (R-2010, R-2055, R-4010, "
                                                "R-4020).");
    // Returns a reference either to the caller's vector or to the static list, so the caller's
    // vector must outlive its use.
    return tipos.empty() ? TiposApurados : tipos;
}

std::string listaDesatualizadas(const std::vector<ChaveDesatualizada>& chaves) {
    std::string texto;
    // One line per key, each starting with a newline, for appending after a heading.
    for (const ChaveDesatualizada& c : chaves)
        texto += "\n" + tipoComHifen(c.tipo) + " evento " + std::to_string(c.idEvento) +
                 (c.recibo.empty() ? "" : " (recibo " + c.recibo + ")") + ", " + c.chave + ": " +
                 c.mudanca;
    return texto;
}

} // namespace

std::vector<ChaveDesatualizada>
TFluxoApuracao::chavesDesatualizadas(const std::vector<EnumTipoEvento>& tipos) const {
    std::vector<ChaveDesatualizada> chaves;
    // The whole query runs, and rows of types not chosen are skipped in C++.
    executar([&] {
        const auto& escolhidos = tiposApurados(tipos);
        auto q = ConsultaApuracao(SqlChavesDesatualizadas, m_idApuracao);
        for (; !q->eof(); q->next()) {
            const EnumTipoEvento tipo = TipoEventoDeTexto(q->field("tipo_evento").asString());
            if (std::find(escolhidos.begin(), escolhidos.end(), tipo) == escolhidos.end())
                continue;
            chaves.push_back({tipo, q->field("id_reinf_evento").asInteger(),
                              q->field("numero_recibo").asString(), q->field("chave").asString(),
                              q->field("mudanca").asString()});
        }
    });
    return chaves;
}

std::vector<ResultadoApuracao> TFluxoApuracao::apurar(const std::vector<EnumTipoEvento>& tipos,
                                                      Redeclaracao redeclaracao) {
    std::vector<ResultadoApuracao> resultado;
    executarComTrava(m_idApuracao, [&] {
        // A release an accepted exclusion still owes decides what can be assessed again.
        TEstadoFechamento::cumprirDeveresPendentes(m_idApuracao);
        exigirSituacao(*this, {SituacaoApuracao::Aberto});
        TReinfApuracao coordenador(m_idApuracao);
        const auto& escolhidos = tiposApurados(tipos);
        // Called for every chosen type before anything else in the assessment.
        for (EnumTipoEvento tipo : escolhidos)
            alterou(tipo);
        // A document booked after its key was accepted is never dropped nor sent as a second
        // inclusion of the key: the accepted event is withdrawn first and the key declared
        // again whole, or nothing happens and the user learns which keys changed.
        const auto desatualizadas = chavesDesatualizadas(escolhidos);
        if (!desatualizadas.empty()) {
            if (redeclaracao == Redeclaracao::Recusar)
                throw ErroFluxo(Tipo::Situacao,
                                "Há documentos que mudaram depois do envio dos eventos aceitos:" +
                                    listaDesatualizadas(desatualizadas) +
                                    "\nApure retirando (R-9000) e declarando de novo esses "
                                    "eventos.");
            // Withdrawal means transmitting R-9000, which is refused inside a transaction the
            // caller could roll back.
            recusarDentroDeTransacao();
            // One event can have several changed keys or documents. retirados makes each event
            // withdrawn once, and the nested excluir shares this hold.
            std::set<IdReinf> retirados;
            for (const ChaveDesatualizada& c : desatualizadas)
                if (retirados.insert(c.idEvento).second)
                    excluir(c.tipo, c.idEvento);
            // Keys disappear once their R-9000 is accepted, because the query ignores events with
            // an accepted exclusion. Any key still listed means an exclusion still waits, so
            // nothing is assessed until a consultation and a new run.
            const auto pendentes = chavesDesatualizadas(escolhidos);
            if (!pendentes.empty())
                throw ErroFluxo(Tipo::Aguardando,
                                "A exclusão (R-9000) destes eventos ainda não foi aceita pela "
                                "Receita; consulte a apuração e apure de novo:" +
                                    listaDesatualizadas(pendentes));
        }
        // All chosen types and the stamp commit together; a failure in one generator keeps none of
        // them.
        ExecutarEmTransacao([&] {
            for (EnumTipoEvento tipo : escolhidos) {
                avisarTexto(m_observador, ProgressoFluxo::Etapa::Inicio,
                            "Apurando " + tipoComHifen(tipo) + "...");
                switch (tipo) {
                case teR2010:
                    coordenador.gerarServicosTomados();
                    break;
                case teR2055:
                    coordenador.gerarAquisicaoProducaoRural();
                    break;
                case teR4010:
                    coordenador.GerarPagamentosCreditosPessoaFisica();
                    break;
                // After tiposApurados only teR4020 can reach the default.
                default:
                    coordenador.GerarPagamentosCreditosPessoaJuridica();
                    break;
                }
            }
            atualizarCarimbo(m_idApuracao, SituacaoApuracao::Aberto, "apuracao");
            // the counts the package wrote for the types of this run
            auto q = ConsultaApuracao(
                "select tipo_evento, linhas_mantidas, linhas_incluidas, linhas_removidas "
                "from orvix_fis.reinf_apuracao_resultado "
                "where id_reinf_apuracao = :id_reinf_apuracao order by tipo_evento",
                m_idApuracao);
            for (; !q->eof(); q->next()) {
                const EnumTipoEvento tipo = TipoEventoDeTexto(q->field("tipo_evento").asString());
                // Filters on the caller's list, not escolhidos, so an empty list keeps every row
                // of the result table.
                if (!tipos.empty() && std::find(tipos.begin(), tipos.end(), tipo) == tipos.end())
                    continue;
                resultado.push_back({tipo,
                                     static_cast<int>(q->field("linhas_mantidas").asInteger()),
                                     static_cast<int>(q->field("linhas_incluidas").asInteger()),
                                     static_cast<int>(q->field("linhas_removidas").asInteger())});
            }
        });
    });
    return resultado;
}

void TFluxoApuracao::fechar() {
    // Marked before the lock, so it happens even when the operation is then refused.
    alterouTodos();
    executarComTrava(m_idApuracao, [&] {
        exigirSituacao(*this, {SituacaoApuracao::Aberto});
        avisarTexto(m_observador, ProgressoFluxo::Etapa::Inicio,
                    "Gerando R-1000, R-1070, R-2050, R-4040, R-4080, R-2060, R-2099 e R-4099...");
        TReinfApuracao c(m_idApuracao);
        // All generators and the Fechado stamp share one transaction: either all events are
        // generated or none. The order includes R-2099 and R-4099 after the events they close.
        ExecutarEmTransacao([&] {
            c.gerarDadosContribuinteReinf();
            c.gerarProcessosJudiciais();
            c.gerarComercializacaoProducao();
            c.GerarPagamentosCreditosNaoIdentificados();
            c.GerarRetencaRecebimento();
            c.gerarCPRB();
            c.gerarFechamento();
            c.gerarFechamento4099();
            atualizarCarimbo(m_idApuracao, SituacaoApuracao::Fechado, "fechamento");
        });
    });
}

void TFluxoApuracao::enviar() {
    alterouTodos();
    executarComTrava(m_idApuracao, [&] {
        // A send may be repeated while the month is in processing, to take what is still unsent.
        exigirSituacao(*this, {SituacaoApuracao::Fechado, SituacaoApuracao::EmProcessamento});
        recusarDentroDeTransacao();
        // What an earlier acceptance left undone comes first (its release or situation may
        // decide what this send takes).
        TEstadoFechamento::cumprirDeveresPendentes(m_idApuracao);
        avisarTexto(m_observador, ProgressoFluxo::Etapa::Inicio, "Enviando os eventos...");
        // Counted before the session opens, which gives the progress total its estimate.
        Acompanhamento acompanhamento(m_observador, eventosAEnviar(m_idApuracao));
        std::exception_ptr falha;
        {
            // The session is scoped so that it ends before totals and conclusion read the results.
            TTransmissor::Sessao sessao(&acompanhamento);
            TReinfApuracao coordenador(m_idApuracao);
            try {
                coordenador.enviarApuracao(m_eventosPorLote);
            } catch (...) {
                // The failure is kept, not raised, so the closings already answered still move the
                // situation in concluirTransmissao.
                falha = std::current_exception();
            }
        }
        // Whatever stopped the send, the closings already answered decide the situation.
        lerTotaisRecebidos(m_idApuracao);
        concluirTransmissao(m_idApuracao, m_observador, falha);
    });
}

void TFluxoApuracao::consultar() {
    executarComTrava(m_idApuracao, [&] {
        // Called only to refuse an assessment that does not exist.
        situacao();
        recusarDentroDeTransacao();
        TEstadoFechamento::cumprirDeveresPendentes(m_idApuracao);
        // Rows of one batch are answered by one consultation of it.
        struct EmProcessamento {
            IdReinf id;
            IdReinf idLote;
            std::string protocolo;
            EnumTipoEvento tipo;
        };
        std::vector<EmProcessamento> linhas;
        auto q = ConsultaApuracao(
            "select id_reinf_evento, coalesce(id_reinf_lote, 0) id_reinf_lote,\n"
            "       numero_protocolo, tipo_evento\n"
            "  from orvix_fis.reinf_evento\n"
            " where id_reinf_apuracao = :id_reinf_apuracao and situacao_rfb = 'P'\n"
            "   and numero_protocolo is not null\n"
            " order by id_reinf_evento",
            m_idApuracao);
        std::map<IdReinf, int> eventosPorLote;
        for (; !q->eof(); q->next()) {
            linhas.push_back({q->field("id_reinf_evento").asInteger(),
                              q->field("id_reinf_lote").asInteger(),
                              q->field("numero_protocolo").asString(),
                              TipoEventoDeTexto(q->field("tipo_evento").asString())});
            // Counts rows per batch. Rows with no batch all fall under key 0, which the loop
            // treats one by one.
            ++eventosPorLote[linhas.back().idLote];
            // an exclusion's answer changes the rows of the type it withdraws
            if (linhas.back().tipo == teR9000)
                alterouTodos();
            else
                alterou(linhas.back().tipo);
        }
        avisarTexto(m_observador, ProgressoFluxo::Etapa::Inicio,
                    "Consultando " + std::to_string(linhas.size()) +
                        " evento(s) em processamento...");
        Acompanhamento acompanhamento(m_observador, static_cast<int>(linhas.size()));
        std::exception_ptr falha;
        // With nothing in processing no transmitter session opens, but totals and conclusion still
        // run, so pending duties are still reported.
        if (!linhas.empty()) {
            TTransmissor::Sessao sessao(&acompanhamento);
            TTransmissor& transmissor = TTransmissor::getInstance();
            try {
                transmissor.configurarTransmissor(m_idApuracao);
                std::set<IdReinf> lotesConsultados;
                for (const auto& linha : linhas) {
                    acompanhamento.pararSeCancelado();
                    // A row alone in its batch, or with none, is consulted by its own protocol. A
                    // batch of several rows is consulted once, with the protocol of its lowest id.
                    // For example, batch 7 with rows 10 and 11 gives one consultarLote with row
                    // 10's protocol. The eventoConcluido here covers only rows consulted one by
                    // one.
                    if (linha.idLote == 0 || eventosPorLote[linha.idLote] == 1) {
                        transmissor.consultar(linha.id, linha.protocolo);
                        acompanhamento.eventoConcluido(linha.id);
                    } else if (lotesConsultados.insert(linha.idLote).second) {
                        TEnvioLotes::getInstance().consultarLote({linha.idLote, linha.protocolo});
                    }
                }
            } catch (...) {
                falha = std::current_exception();
            }
        }
        lerTotaisRecebidos(m_idApuracao);
        concluirTransmissao(m_idApuracao, m_observador, falha);
    });
}

ConferenciaTotais TFluxoApuracao::conferirTotais() {
    // The read of the situation only refuses a missing assessment. This operation takes no lock,
    // and the totals and their check are not wrapped by executar.
    situacao();
    TTotalizadores::atualizarDaApuracao(m_idApuracao);
    return TTotalizadores::conferir(m_idApuracao);
}

void TFluxoApuracao::reabrir() {
    alterouTodos();
    executarComTrava(m_idApuracao, [&] {
        // A closing's pending duty may still have to move the situation this decides on.
        TEstadoFechamento::cumprirDeveresPendentes(m_idApuracao);
        // Runs after the pending duties, which may have just moved the situation to one this
        // accepts.
        exigirSituacao(*this, {SituacaoApuracao::Fechado, SituacaoApuracao::Enviado});
        // A reopened month is assessed again: no row the Receita may hold can be replaced.
        if (ConsultaApuracao(
                "select count(*) n from orvix_fis.reinf_evento\n"
                " where id_reinf_apuracao = :id_reinf_apuracao and possivelmente_recebido",
                m_idApuracao)
                ->field("n")
                .asInteger() > 0)
            throw ErroFluxo(Tipo::Situacao,
                            "Há eventos que a Receita pode ter recebido sem que a resposta "
                            "chegasse: envie a apuração novamente antes de reabri-la.");
        std::vector<SerieFechamento> fechadas;
        for (SerieFechamento serie : {SerieFechamento::R2000, SerieFechamento::R4000})
            if (TEstadoFechamento::serieFechadaNaReceita(m_idApuracao, serie))
                fechadas.push_back(serie);
        // concluirReabertura returning false is read as a reopening still in processing.
        if (fechadas.empty()) {
            // Nothing closed at the Receita: the period reopens in the database only.
            if (!TEstadoFechamento::concluirReabertura(m_idApuracao))
                throw ErroFluxo(Tipo::Situacao, "Há uma reabertura em processamento na Receita: "
                                                "consulte a apuração antes de reabri-la.");
            return;
        }
        recusarDentroDeTransacao();
        Acompanhamento acompanhamento(m_observador, static_cast<int>(fechadas.size()));
        TTransmissor::Sessao sessao(&acompanhamento);
        TReinfApuracao coordenador(m_idApuracao);
        // Each series gets its reopening in its own transaction, then sends it outside any
        // transaction. A cancel is checked between series.
        for (SerieFechamento serie : fechadas) {
            acompanhamento.pararSeCancelado();
            avisarTexto(m_observador, ProgressoFluxo::Etapa::Inicio,
                        std::string("Reabrindo na Receita (") + nomeSerie(serie) + ")...");
            ExecutarEmTransacao([&] { coordenador.gerarReabertura(serie); });
            coordenador.enviarReabertura(serie);
        }
        bool emProcessamento = false;
        for (SerieFechamento serie : fechadas) {
            auto q = TGenericReinf::getInstance().getDataSet(
                "select situacao_rfb, coalesce(mensagem, '') mensagem\n"
                "  from orvix_fis.reinf_evento where id_reinf_evento = :id_reinf_evento");
            // The series' last reopening after its send. "NE" means refused, so its message is
            // raised as Recusa. A missing row gives an empty state, which is neither refused nor
            // in processing.
            q->bind("id_reinf_evento", TEstadoFechamento::ultimaReabertura(m_idApuracao, serie));
            q->open();
            const std::string estado =
                q->eof() ? std::string() : q->field("situacao_rfb").asString();
            if (estado == SituacaoRfb::NaoEnviado)
                throw ErroFluxo(Tipo::Recusa, std::string("A Receita recusou a reabertura (") +
                                                  nomeSerie(serie) +
                                                  "): " + q->field("mensagem").asString());
            emProcessamento = emProcessamento || estado == SituacaoRfb::EmProcessamento;
        }
        // Any series still in processing leaves the situation as it is, for a later consultation
        // to conclude.
        if (emProcessamento) {
            avisarTexto(m_observador, ProgressoFluxo::Etapa::Mensagem,
                        "Reabertura em processamento na Receita: consulte mais tarde.");
            return;
        }
        TEstadoFechamento::concluirReabertura(m_idApuracao);
    });
}

void TFluxoApuracao::excluir(EnumTipoEvento tipo, IdReinf idEvento) {
    alterou(tipo);
    executarComTrava(m_idApuracao, [&] {
        exigirSituacao(*this, {SituacaoApuracao::Aberto});
        if (!exclusivel(tipo))
            throw ErroFluxo(Tipo::Situacao,
                            "Exclusão de " + tipoComHifen(tipo) +
                                " não existe (R-2010, R-2050, R-2055, R-2060, R-4010, R-4020, "
                                "R-4040, R-4080).");
        // Only R-2010 accepts 0, meaning every R-2010 event of the assessment.
        if (tipo != teR2010 && idEvento <= 0)
            throw ErroFluxo(Tipo::Situacao,
                            "Informe o evento " + tipoComHifen(tipo) + " a excluir.");
        const auto eventos = eventosAExcluir(m_idApuracao, tipo, idEvento);
        // A given id with no row is not of this type or not of this assessment.
        if (idEvento > 0 && eventos.empty())
            throw ErroFluxo(Tipo::Situacao, "O evento " + std::to_string(idEvento) + " (" +
                                                tipoComHifen(tipo) + ") não pertence à apuração " +
                                                std::to_string(m_idApuracao) + ".");
        // Each row by its own state; nothing changes while one of them is in processing.
        for (const auto& e : eventos)
            recusarEmProcessamento(e.id, e.situacao, e.situacaoExclusao);
        TReinfApuracao coordenador(m_idApuracao);
        bool transmitir = false;
        // Per row: unsent rows are deleted, but the delete's condition spares a row the Receita
        // may hold, so it is kept silently. A sent row without an exclusion gets an R-9000. A sent
        // row whose R-9000 is still unsent is sent again. Anything else is left as is.
        ExecutarEmTransacao([&] {
            for (const auto& e : eventos) {
                if (e.situacao == SituacaoRfb::NaoEnviado) {
                    auto q = TGenericReinf::getInstance().getDataSet(
                        "delete from orvix_fis.reinf_evento\n"
                        " where id_reinf_evento = :id_reinf_evento and situacao_rfb = 'NE'\n"
                        "   and not possivelmente_recebido");
                    q->bind("id_reinf_evento", e.id);
                    q->execSql();
                } else if (e.exclusao == 0) {
                    coordenador.gerarExclusao(tipo, e.id);
                    transmitir = true;
                } else if (e.situacaoExclusao == SituacaoRfb::NaoEnviado) {
                    transmitir = true; // an earlier exclusion that did not go out
                }
            }
        });
        if (!transmitir)
            return;
        recusarDentroDeTransacao();
        Acompanhamento acompanhamento(m_observador, 0);
        TTransmissor::Sessao sessao(&acompanhamento);
        avisarTexto(m_observador, ProgressoFluxo::Etapa::Inicio,
                    "Enviando as exclusões (R-9000)...");
        TTransmissor::getInstance().configurarTransmissor(m_idApuracao);
        // The send goes through the builder that comes last in construtoresEmOrdemDeEnvio.
        coordenador.construtoresEmOrdemDeEnvio().back()->enviar();
        // Any R-9000 of the assessment still "NE" after the send counts as refused, including one
        // not created by this call. Only the first by id is named.
        auto recusada =
            ConsultaApuracao("select x.id_reinf_evento, coalesce(x.mensagem, '') mensagem\n"
                             "  from orvix_fis.reinf_evento x\n"
                             " where x.id_reinf_apuracao = :id_reinf_apuracao\n"
                             "   and x.tipo_evento = 'R9000' and x.situacao_rfb = 'NE'\n"
                             " order by x.id_reinf_evento",
                             m_idApuracao);
        if (!recusada->eof())
            throw ErroFluxo(Tipo::Recusa, "A Receita recusou a exclusão (R-9000, registro " +
                                              recusada->field("id_reinf_evento").asString() +
                                              "): " + recusada->field("mensagem").asString());
        // An accepted exclusion whose release failed says so.
        concluirTransmissao(m_idApuracao, m_observador, nullptr);
    });
}

void TFluxoApuracao::excluirApuracao() {
    alterouTodos();
    executarComTrava(m_idApuracao, [&] {
        // Called only to refuse an assessment that does not exist.
        situacao();
        // A protocol, an XML or the possibly-received flag also blocks deletion, not only the "P"
        // and "A" states.
        auto q =
            ConsultaApuracao("select count(*) n from orvix_fis.reinf_evento\n"
                             " where id_reinf_apuracao = :id_reinf_apuracao\n"
                             "   and (situacao_rfb in ('P', 'A') or numero_protocolo is not null\n"
                             "        or xml_envio is not null or possivelmente_recebido)",
                             m_idApuracao);
        if (q->field("n").asInteger() > 0)
            throw ErroFluxo(Tipo::Situacao, "A apuração " + std::to_string(m_idApuracao) +
                                                " possui eventos enviados à Receita e não pode "
                                                "ser excluída.");
        ExecutarEmTransacao([&] {
            executarSql("delete from orvix_fis.reinf_apuracao "
                        "where id_reinf_apuracao = :id_reinf_apuracao",
                        m_idApuracao);
        });
    });
}

std::vector<ProblemaEvento> TFluxoApuracao::verificar() {
    std::vector<ProblemaEvento> problemas;
    executarComTrava(m_idApuracao, [&] {
        situacao();
        Acompanhamento acompanhamento(m_observador, 0);
        TTransmissor::Sessao sessao(&acompanhamento);
        TTransmissor& transmissor = TTransmissor::getInstance();
        transmissor.configurarTransmissor(m_idApuracao);
        efdreinf::Client& componente = transmissor.componente();
        efdreinf::ClientConfig configuracao = componente.config();
        // The check's own alert format makes a SchemaError text carry "field<TAB>message" lines,
        // which acrescentarProblemas splits.
        configuracao.alertFormat = FormatoVerificacao;
        componente.configure(configuracao);
        TReinfApuracao coordenador(m_idApuracao);
        for (TEventoReinf* construtor : coordenador.construtoresEmOrdemDeEnvio()) {
            acompanhamento.pararSeCancelado();
            // Each pending row arrives either as its event or as the failure of loading it. The
            // two end up in the same list.
            construtor->percorrerPendentes(
                [&](IdReinf idEvento, const efdreinf::Event* evento, std::exception_ptr falha) {
                    ProblemaEvento base;
                    base.tipo = construtor->tipo();
                    base.idEvento = idEvento;
                    base.registro = referenciaDoEvento(idEvento);
                    try {
                        if (falha)
                            std::rethrow_exception(falha);
                        // Each event is generated alone, so every problem belongs to one id.
                        componente.clearEvents();
                        componente.addEvent(*evento);
                        componente.generate();
                    } catch (const std::exception& e) {
                        acrescentarProblemas(problemas, base, e);
                    }
                });
        }
        componente.clearEvents();
        // The next send configures the component again, with the usual alert format.
        configuracao.alertFormat = efdreinf::ClientConfig{}.alertFormat;
        componente.configure(configuracao);
    });
    return problemas;
}

// ---- Contributor update ---------------------------------------------------------------------

namespace {

// Calls the package function with a null first argument and the assessment. The function name is
// joined into the SQL, and callers here pass literals.
int regraContribuinte(IdReinf idApuracao, const char* funcao) {
    return static_cast<int>(ConsultaApuracao(std::string("select pkg_reinf_apuracao.") + funcao +
                                                 "(null, :id_reinf_apuracao) valor",
                                             idApuracao)
                                ->field("valor")
                                .asInteger());
}

// The contributor's R-1000 of this assessment still waiting to go out.
IdReinf r1000Pendente(IdReinf idApuracao) {
    auto q =
        ConsultaApuracao("select max(id_reinf_evento) id from orvix_fis.reinf_evento\n"
                         " where id_reinf_apuracao = :id_reinf_apuracao and tipo_evento = 'R1000'\n"
                         "   and situacao_rfb = 'NE'",
                         idApuracao);
    // max over no rows is null, which gives 0 for no pending R-1000.
    return q->field("id").isNull() ? 0 : q->field("id").asInteger();
}

} // namespace

TFluxoApuracao::AlteracaoContribuinte TFluxoApuracao::alterarContribuinte() {
    auto resultado = AlteracaoContribuinte::Liberada;
    executarComTrava(m_idApuracao, [&] {
        exigirSituacao(*this, {SituacaoApuracao::Aberto});
        // 1 means the contributor was never sent, so its data goes with the next assessment send.
        if (regraContribuinte(m_idApuracao, "primeiratransmissaor1000") == 1)
            throw ErroFluxo(Tipo::Situacao, "O contribuinte ainda não foi enviado à Receita: seus "
                                            "dados seguem com o envio da apuração.");
        auto processando = ConsultaApuracao("select pkg_reinf_apuracao.r1000_em_processamento(\n"
                                            "         codigo_empresa) valor\n"
                                            "  from orvix_fis.reinf_apuracao\n"
                                            " where id_reinf_apuracao = :id_reinf_apuracao",
                                            m_idApuracao);
        if (processando->field("valor").asBoolean())
            throw ErroFluxo(Tipo::Situacao,
                            "O R-1000 do contribuinte está em processamento na Receita: "
                            "consulte-o antes de alterar os dados.");
        const bool liberada = regraContribuinte(m_idApuracao, "habilitardadoscontribuinte") == 1;
        TReinfApuracao coordenador(m_idApuracao);
        IdReinf idEvento = 0;
        // The alteration stamp is always written. When liberada is false, nothing else happens and
        // the result stays Liberada.
        ExecutarEmTransacao([&] {
            atualizarCarimbo(m_idApuracao, SituacaoApuracao::Aberto, "alteracao");
            if (!liberada)
                return;
            // the stamp is later than the accepted R-1000: the package makes an alteration
            coordenador.gerarDadosContribuinteReinf();
            // Read inside the transaction, so it is the R-1000 just generated, or 0 when the
            // package generated none.
            idEvento = r1000Pendente(m_idApuracao);
        });
        if (!liberada)
            return;
        if (idEvento == 0)
            throw ErroFluxo(Tipo::Situacao, "Nenhuma alteração do contribuinte a enviar.");
        recusarDentroDeTransacao();
        avisarTexto(m_observador, ProgressoFluxo::Etapa::Inicio,
                    "Enviando a alteração do contribuinte (R-1000)...");
        Acompanhamento acompanhamento(m_observador, 1);
        {
            TTransmissor::Sessao sessao(&acompanhamento);
            TTransmissor::getInstance().configurarTransmissor(m_idApuracao);
            // Only the R-1000 builder sends. Other pending events of the assessment are not
            // transmitted here.
            for (TEventoReinf* construtor : coordenador.construtoresEmOrdemDeEnvio())
                if (construtor->tipo() == teR1000)
                    construtor->enviar();
        }
        auto q = TGenericReinf::getInstance().getDataSet(
            "select situacao_rfb, coalesce(mensagem, '') mensagem\n"
            "  from orvix_fis.reinf_evento where id_reinf_evento = :id_reinf_evento");
        q->bind("id_reinf_evento", idEvento);
        q->open();
        const std::string estado = q->field("situacao_rfb").asString();
        // Still "NE" after the send means the Receita refused it, and its message is raised.
        if (estado == SituacaoRfb::NaoEnviado)
            throw ErroFluxo(Tipo::Recusa,
                            "A Receita recusou a alteração do contribuinte (R-1000, registro " +
                                std::to_string(idEvento) + "): " + q->field("mensagem").asString());
        if (estado == SituacaoRfb::EmProcessamento) {
            resultado = AlteracaoContribuinte::EmProcessamento;
            return;
        }
        // The data lock again once the acceptance is not older than the stamp; the Receita's
        // clock (and the stamp's rounding to the second) may put it a moment before it.
        ExecutarEmTransacao([&] {
            // Only moves the stamp back, never forward. For example, stamp 10:00:01 and acceptance
            // 10:00:00 make the stamp 10:00:00.
            auto ajuste = TGenericReinf::getInstance().getDataSet(
                "update orvix_fis.reinf_apuracao a set data_alteracao = e.data_transmissao\n"
                "  from orvix_fis.reinf_evento e\n"
                " where e.id_reinf_evento = :id_reinf_evento\n"
                "   and a.id_reinf_apuracao = e.id_reinf_apuracao\n"
                "   and a.data_alteracao > e.data_transmissao");
            ajuste->bind("id_reinf_evento", idEvento);
            ajuste->execSql();
        });
        resultado = AlteracaoContribuinte::Autorizada;
    });
    return resultado;
}

void ExcluirPagamentos(TFluxoApuracao& fluxo, EnumTipoEvento tipo) {
    const IdReinf idApuracao = fluxo.idApuracao();
    // Runs before the lock, like the member operations.
    fluxo.alterou(tipo);
    executarComTrava(idApuracao, [&] {
        exigirSituacao(fluxo, {SituacaoApuracao::Aberto});
        if (tipo != teR4010 && tipo != teR4020)
            throw ErroFluxo(Tipo::Situacao, "Exclusão de pagamentos de " + tipoComHifen(tipo) +
                                                " não existe (R-4010, R-4020).");
        // The table name comes from a fixed choice between two literals before it is joined into
        // the SQL.
        const std::string tabela =
            tipo == teR4010 ? "orvix_fis.reinf_4010" : "orvix_fis.reinf_4020";
        auto eventos = ConsultaApuracao(
            "select distinct e.id_reinf_evento, e.situacao_rfb,\n"
            "       coalesce(x.situacao_rfb, '') situacao_exclusao\n"
            "  from " +
                tabela +
                " r\n"
                "  join orvix_fis.reinf_evento e on e.id_reinf_evento = r.id_reinf_evento\n"
                "  left join orvix_fis.reinf_evento x\n"
                "    on x.id_reinf_evento_referencia = e.id_reinf_evento\n"
                "   and x.tipo_evento = 'R9000'\n"
                " where r.id_reinf_apuracao = :id_reinf_apuracao\n"
                " order by e.id_reinf_evento",
            idApuracao);
        std::vector<IdReinf> enviados;
        for (; !eventos->eof(); eventos->next()) {
            const IdReinf id = eventos->field("id_reinf_evento").asInteger();
            const std::string situacao = eventos->field("situacao_rfb").asString();
            // Every event is checked before anything is deleted, so one in processing leaves the
            // whole operation undone.
            recusarEmProcessamento(id, situacao, eventos->field("situacao_exclusao").asString());
            if (situacao != SituacaoRfb::NaoEnviado)
                enviados.push_back(id);
        }
        // Unsent events that hold rows of the table are deleted, except ones possibly received.
        // Then table rows without an event are deleted, and the assessment is stamped.
        ExecutarEmTransacao([&] {
            executarSql("delete from orvix_fis.reinf_evento e\n"
                        " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
                        "   and e.situacao_rfb = 'NE' and not e.possivelmente_recebido\n"
                        "   and exists (select 1 from " +
                            tabela +
                            " r where r.id_reinf_evento = e.id_reinf_evento\n"
                            "                 and r.id_reinf_apuracao = :id_reinf_apuracao)",
                        idApuracao);
            executarSql("delete from " + tabela +
                            " where id_reinf_apuracao = :id_reinf_apuracao\n"
                            "   and id_reinf_evento is null",
                        idApuracao);
            atualizarCarimbo(idApuracao, SituacaoApuracao::Aberto, "apuracao");
        });
        // Each sent event is withdrawn through the nested excluir under this same hold. A refusal
        // or failure stops the rest, which a new run resumes.
        for (IdReinf id : enviados)
            fluxo.excluir(tipo, id);
    });
}

// ---- Rural acquisitions ---------------------------------------------------------------------

namespace {

// Each R-2055 row of the assessment with its event's state and its latest exclusion's.
constexpr const char* SqlEventosProducaoRural = R"SQL(select r.id_reinf_2055, r.id_reinf_evento,
       coalesce(e.situacao_rfb, '') situacao_rfb,
       coalesce(e.possivelmente_recebido, false) possivelmente_recebido,
       coalesce((select x.situacao_rfb from orvix_fis.reinf_evento x
                  where x.tipo_evento = 'R9000' and x.id_reinf_evento_referencia = e.id_reinf_evento
                  order by x.id_reinf_evento desc limit 1), '') situacao_exclusao
  from orvix_fis.reinf_2055 r
  left join orvix_fis.reinf_evento e on e.id_reinf_evento = r.id_reinf_evento
 where r.id_reinf_apuracao = :id_reinf_apuracao
 order by r.id_reinf_2055)SQL";

// Unsent events of the rows (never one the Receita may hold or one already being withdrawn),
// then the rows left without an event; acquisitions and processes follow by cascade.
constexpr const char* SqlExcluiProducaoRuralNaoEnviada = R"SQL(delete from orvix_fis.reinf_evento e
 where e.tipo_evento = 'R2055' and e.situacao_rfb = 'NE' and not e.possivelmente_recebido
   and e.id_reinf_apuracao = :id_reinf_apuracao
   and not exists (select 1 from orvix_fis.reinf_evento x
                    where x.tipo_evento = 'R9000' and x.id_reinf_evento_referencia = e.id_reinf_evento))SQL";

constexpr const char* SqlExcluiProducaoRuralSemEvento = R"SQL(delete from orvix_fis.reinf_2055
 where id_reinf_apuracao = :id_reinf_apuracao and id_reinf_evento is null)SQL";

} // namespace

void TFluxoApuracao::excluirProducaoRural() {
    alterou(teR2055);
    // Declared outside the lock, so the withdrawals can run after this hold ends.
    std::vector<IdReinf> aceitos;
    executarComTrava(m_idApuracao, [&] {
        exigirSituacao(*this, {SituacaoApuracao::Aberto});
        auto q = ConsultaApuracao(SqlEventosProducaoRural, m_idApuracao);
        for (; !q->eof(); q->next()) {
            const std::string situacao = q->field("situacao_rfb").asString();
            // A row that never had an event gives 0.
            const IdReinf evento =
                q->field("id_reinf_evento").isNull() ? 0 : q->field("id_reinf_evento").asInteger();
            recusarEmProcessamento(evento, situacao, q->field("situacao_exclusao").asString());
            // Each accepted event is kept once, even when several R-2055 rows share it.
            if (situacao == SituacaoRfb::Autorizado &&
                std::find(aceitos.begin(), aceitos.end(), evento) == aceitos.end())
                aceitos.push_back(evento);
        }
        avisarTexto(m_observador, ProgressoFluxo::Etapa::Inicio,
                    "Excluindo a aquisição de produção rural não enviada...");
        // Both deletes and the stamp commit together, before any withdrawal is sent.
        ExecutarEmTransacao([&] {
            executarSql(SqlExcluiProducaoRuralNaoEnviada, m_idApuracao);
            executarSql(SqlExcluiProducaoRuralSemEvento, m_idApuracao);
            atualizarCarimbo(m_idApuracao, SituacaoApuracao::Aberto, "apuracao");
        });
    });
    // each accepted event is withdrawn on its own: a failure keeps what the Receita already
    // answered, and running this again resumes with the events still accepted
    for (IdReinf evento : aceitos)
        excluir(teR2055, evento);
}
