/*
 * Sets up the establishment page for R-2060. The constructor hands the base class the listing SQL,
 * the UpdateSql used for saves, the sequence and key field, and the texts for the authorized-event
 * warning. This file adds the columns, the editor, the required-field checks and a notice that
 * replaces the grid for periods before the event existed. The listing sums each row's activities,
 * suspended processes and adjustments through lateral joins, and takes its situation from the
 * latest R9000 that refers to its event. atualizar first chooses between the notice and the grid,
 * then lets the base class reload.
 */
#include "reinf_ui/U_PaginaR2060.h"
#include "reinf_ui/U_EstadoEvento.h"

#include "forms/editmask.h"
#include "reinf_ui/U_ApuracaoReinfDetalhesR2060.h"
#include "reinf_ui/U_ContextoPagina.h"
#include "reinf_ui/U_EdicaoRural.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Suspended CPRB leaves out the processes whose suspension (code 92) does not suspend
// enforceability, as the event does.
const char* const Sql2060 =
    R"SQL(select r.id_reinf_2060, r.id_reinf_apuracao, r.id_reinf_evento, r.codigo_empresa,
       r.tipo_inscricao,
       case r.tipo_inscricao when 1 then 'CNPJ' when 4 then 'CNO' end as descricao_tipo_inscricao,
       left(orvix.so_numero(est.cgc), 50) as numero_inscricao,
       coalesce(t.receita, 0) as valor_receita_atividade,
       coalesce(t.cprb, 0) as valor_contrib_receita_bruta,
       coalesce(p.suspensa, 0) as valor_cprb_processo,
       coalesce(aj.reducao, 0) as ajuste_reducao,
       coalesce(aj.acrescimo, 0) as ajuste_acrescimo,
       lpad(r.codigo_empresa::text, 2, '0') || ' - ' || est.razao_social as empresa,
       est.razao_social, a.codigo_empresa as empresa_apuracao,
       )SQL"
    "%SITUACAO%"
    R"SQL( as situacao_rfb
  from orvix_fis.reinf_2060 r
  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = r.id_reinf_apuracao
  left join orvix_fis.empresa est on est.codigo_empresa = r.codigo_empresa
  left join lateral (select sum(t.valor_receita_atividade) as receita,
                            sum(t.valor_contrib_receita_bruta) as cprb
                       from orvix_fis.reinf_2060_atividade t
                      where t.id_reinf_2060 = r.id_reinf_2060) t on true
  left join lateral (select sum(p.valor_contribuicao_suspensa) as suspensa
                       from orvix_fis.reinf_2060_processo p
                       join orvix_fis.reinf_2060_atividade t
                         on t.id_reinf_2060_atividade = p.id_reinf_2060_atividade
                       join orvix_fis.reinf_processo_suspensao s
                         on s.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
                      where t.id_reinf_2060 = r.id_reinf_2060
                        and s.codigo_indicativo_suspensao <> 92) p on true
  left join lateral (select sum(j.valor_ajuste) filter (where j.tipo_ajuste = 0) as reducao,
                            sum(j.valor_ajuste) filter (where j.tipo_ajuste = 1) as acrescimo
                       from orvix_fis.reinf_2060_ajuste j
                       join orvix_fis.reinf_2060_atividade t
                         on t.id_reinf_2060_atividade = j.id_reinf_2060_atividade
                      where t.id_reinf_2060 = r.id_reinf_2060) aj on true
  left join orvix_fis.reinf_evento e on e.id_reinf_evento = r.id_reinf_evento
  left join lateral (select x.situacao_rfb from orvix_fis.reinf_evento x
                      where x.tipo_evento = 'R9000' and x.id_reinf_evento_referencia = e.id_reinf_evento
                      order by x.id_reinf_evento desc limit 1) x on true
 where r.id_reinf_apuracao = :id_reinf_apuracao
 order by r.id_reinf_2060)SQL";

// The event link belongs to the workflow: a save writes only the edited values, and only
// over the row as read (a closing elsewhere may have linked it to an event meanwhile).
orvix::data::UpdateSql Atualizacao2060() {
    // Both insert and update take numero_inscricao from the chosen company's cgc digits, cut to 20
    // characters, so the stored number follows codigo_empresa. In the update, "is not distinct
    // from" lets a null old value match a null column. A row read with no event that a closing has
    // since linked to one no longer matches, and the update changes zero rows. id_reinf_evento is
    // written only by the insert.
    return {
        R"SQL(insert into orvix_fis.reinf_2060 (id_reinf_2060, id_reinf_apuracao, id_reinf_evento,
       codigo_empresa, tipo_inscricao, numero_inscricao)
values (:ID_REINF_2060, :ID_REINF_APURACAO, :ID_REINF_EVENTO, :CODIGO_EMPRESA, :TIPO_INSCRICAO,
        (select left(orvix.so_numero(cgc), 20) from orvix_fis.empresa
          where codigo_empresa = :CODIGO_EMPRESA)))SQL",
        R"SQL(update orvix_fis.reinf_2060
   set codigo_empresa = :CODIGO_EMPRESA, tipo_inscricao = :TIPO_INSCRICAO,
       numero_inscricao = (select left(orvix.so_numero(cgc), 20) from orvix_fis.empresa
                            where codigo_empresa = :CODIGO_EMPRESA)
 where id_reinf_2060 = :OLD_ID_REINF_2060
   and id_reinf_evento is not distinct from :OLD_ID_REINF_EVENTO
   and codigo_empresa is not distinct from :OLD_CODIGO_EMPRESA
   and tipo_inscricao is not distinct from :OLD_TIPO_INSCRICAO)SQL",
        "delete from orvix_fis.reinf_2060 where id_reinf_2060 = :OLD_ID_REINF_2060"};
}

} // namespace

TPaginaR2060::TPaginaR2060(TContextoPagina& area)
    : TPaginaEstabelecimento(
          area, teR2060,
          {"2060", QT_TRANSLATE_NOOP("Rural", "CPRB"),
           QT_TRANSLATE_NOOP("Rural",
                             "R-2060 - Contribuição Previdenciária sobre a Receita Bruta - CPRB"),
           rural::comSituacaoLinha(Sql2060), Atualizacao2060(), "orvix_fis.sq_reinf_2060",
           "id_reinf_2060", QT_TRANSLATE_NOOP("Rural", "CPRB"),
           QT_TRANSLATE_NOOP("Rural",
                             "ATENÇÃO! Este evento está autorizado na Receita.\rPara alterar os "
                             "dados é necessário enviar à Receita uma instrução para excluir as "
                             "informações do CPRB.\rDeseja que o sistema envie a Receita a "
                             "instrução de exclusão para continuar com a alteração?"),
           QT_TRANSLATE_NOOP("Rural", "Excluir R-2060 Reinf"),
           QT_TRANSLATE_NOOP("Rural", "Não foi possivel excluir o evento R-2060 na Receita.\r"
                                      "Segue abaixo o erro retornado.\r")}) {
    // The notice joins the body with stretch 1 and starts hidden; tbCPRBShow decides when it
    // shows.
    lblDisponivel = new QLabel(this);
    lblDisponivel->setObjectName(QStringLiteral("lblDisponivel"));
    lblDisponivel->setAlignment(Qt::AlignCenter);
    lblDisponivel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblDisponivel->setVisible(false);
    corpo->addWidget(lblDisponivel, 1);
    retranslateUi();
}

void TPaginaR2060::retranslateUi() {
    // The base translation runs first; the notice is this page's own label.
    TPaginaEstabelecimento::retranslateUi();
    lblDisponivel->setText(TR_RURAL("Evento Disponível a partir de julho de 2018"));
}

void TPaginaR2060::atualizar() {
    // Runs on every refresh because the period may have changed since the last one.
    tbCPRBShow();
    TPaginaEstabelecimento::atualizar();
}

// Months before July 2018 had no CPRB event: the notice covers the page.
void TPaginaR2060::tbCPRBShow() {
    // The test is strictly earlier than the first day of the cutoff month. A period starting on
    // that day shows the grid. One starting the day before shows the notice and hides the grid and
    // the Retificar, Adicionar, Alterar and Remover buttons.
    const bool antes = area().dataInicial() < orvix::DateTime::fromYmd(2018, 7, 1);
    lblDisponivel->setVisible(antes);
    grade->setVisible(!antes);
    for (QPushButton* b : {btnRetificar, btnAdicionar, btnAlterar, btnRemover})
        b->setVisible(!antes);
}

std::vector<GridColumn> TPaginaR2060::colunas() const {
    // numero_inscricao goes through the CNPJ edit mask, and the SQL fills it from the
    // establishment's cgc digits rather than the stored registration, so a CNO row also shows the
    // company's number. ajuste_reducao sums adjustments of tipo_ajuste 0 and ajuste_acrescimo
    // those of 1; each is 0 when there are none.
    return {
        {.fieldName = "situacao_rfb", .caption = TR_RURAL("Sit. Evento"), .codes = estadosEvento()},
        {.fieldName = "empresa", .caption = TR_RURAL("Empresa"), .width = 260},
        rural::moeda("valor_contrib_receita_bruta", TR_RURAL("Valor da CPRB")),
        {.fieldName = "numero_inscricao",
         .caption = TR_RURAL("Número Inscrição"),
         .width = 130,
         .editMask = EditMask::cnpj().text()},
        rural::moeda("valor_receita_atividade", TR_RURAL("Valor Receita da Atividade"), {}, true),
        rural::moeda("valor_cprb_processo", TR_RURAL("Total CPRB Suspensa"), {}, true),
        rural::moeda("ajuste_reducao", TR_RURAL("Total Ajuste de Redução")),
        rural::moeda("ajuste_acrescimo", TR_RURAL("Total Ajuste de Acréscimo")),
    };
}

std::unique_ptr<TF_DetailGrid5> TPaginaR2060::criaEditor() {
    // The editor gets the assessment's company code from area(), not the current row's.
    return std::make_unique<TF_ApuracaoReinfDetalhesR2060>(this, area().codigoEmpresa());
}

void TPaginaR2060::conferir() {
    // Two separate checks, each with its own title: tipo_inscricao is checked before
    // codigo_empresa, and each field has a single message paired with it.
    rural::exigeCampos(
        this, query, QT_TRANSLATE_NOOP("Rural", "CPRB"),
        {{"tipo_inscricao", QT_TRANSLATE_NOOP("Rural", "Não foi informado tipo de "
                                                       "inscrição do estabelecimento")}});
    rural::exigeCampos(
        this, query, QT_TRANSLATE_NOOP("Rural", "Comercialização da Produção"),
        {{"codigo_empresa", QT_TRANSLATE_NOOP("Rural", "Não foi informada a empresa "
                                                       "que auferiu a receita bruta!")}});
}
