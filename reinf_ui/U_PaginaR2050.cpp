/*
 * Defines the R-2050 page. It holds the query that lists the assessment's R-2050 rows with company
 * data, totals summed from the commercialisation and process tables and the row's event state,
 * plus the statements that save a row. The Definicao binds these and the page's texts to the
 * establishment page. Columns, zeroed contributions for a new row and the checks before a post
 * complete it. Editing opens the R-2050 details editor for the workspace's company.
 */
#include "reinf_ui/U_PaginaR2050.h"
#include "reinf_ui/U_EstadoEvento.h"

#include "forms/editmask.h"
#include "reinf_ui/U_ApuracaoReinfDetalhesR2050.h"
#include "reinf_ui/U_ContextoPagina.h"
#include "reinf_ui/U_EdicaoRural.h"

namespace {

// Each lateral aggregate without group by returns one row even when no detail rows exist, so every
// reinf_2050 row appears once, and coalesce turns those empty sums into 0. The x subquery takes
// the highest-id R9000 event that references the row's event. The empresa column pads the code, so
// company 7 of "Razão" shows "07 - Razão". %SITUACAO% is a placeholder, and the statement passes
// through rural::comSituacaoLinha before the page uses it.
const char* const Sql2050 =
    R"SQL(select r.id_reinf_2050, r.id_reinf_apuracao, r.id_reinf_evento, r.codigo_empresa,
       r.tipo_inscricao,
       case r.tipo_inscricao when 1 then 'CNPJ' else 'Outros' end as descricao_tipo_inscricao,
       left(orvix.so_numero(est.cgc), 50) as numero_inscricao,
       r.valor_contribuicao, r.valor_contribuicao_gilrat, r.valor_contribuicao_senar,
       coalesce(c.receita, 0) as total_receita_bruta,
       coalesce(p.suspensa, 0) as total_contrib_suspensa,
       coalesce(p.suspensa_gilrat, 0) as total_contrib_suspensa_gilrat,
       coalesce(p.suspensa_senar, 0) as total_contrib_suspensa_senar,
       lpad(r.codigo_empresa::text, 2, '0') || ' - ' || est.razao_social as empresa,
       est.razao_social, a.codigo_empresa as empresa_apuracao,
       )SQL"
    "%SITUACAO%"
    R"SQL( as situacao_rfb
  from orvix_fis.reinf_2050 r
  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = r.id_reinf_apuracao
  left join orvix_fis.empresa est on est.codigo_empresa = r.codigo_empresa
  left join lateral (select sum(c.valor_receita_bruta) as receita
                       from orvix_fis.reinf_2050_comercializacao c
                      where c.id_reinf_2050 = r.id_reinf_2050) c on true
  left join lateral (select sum(p.valor_contrib_suspensa) as suspensa,
                            sum(p.valor_contrib_suspensa_gilrat) as suspensa_gilrat,
                            sum(p.valor_contrib_suspensa_senar) as suspensa_senar
                       from orvix_fis.reinf_2050_processo p
                       join orvix_fis.reinf_2050_comercializacao c
                         on c.id_reinf_2050_comercializacao = p.id_reinf_2050_comercializacao
                      where c.id_reinf_2050 = r.id_reinf_2050) p on true
  left join orvix_fis.reinf_evento e on e.id_reinf_evento = r.id_reinf_evento
  left join lateral (select x.situacao_rfb from orvix_fis.reinf_evento x
                      where x.tipo_evento = 'R9000' and x.id_reinf_evento_referencia = e.id_reinf_evento
                      order by x.id_reinf_evento desc limit 1) x on true
 where r.id_reinf_apuracao = :id_reinf_apuracao
 order by r.id_reinf_2050)SQL";

// The registration number is always the chosen company's CNPJ, also after the company changes.
// The event link belongs to the workflow: a save writes only the edited values, and only
// over the row as read (a closing elsewhere may have linked it to an event meanwhile).
orvix::data::UpdateSql Atualizacao2050() {
    // The statements are insert, update and delete, in that order. The update's conditions use "is
    // not distinct from", so an old value read as null matches only a null column. The stored CNPJ
    // is cut to 20 digits, while the query shows up to 50.
    return {
        R"SQL(insert into orvix_fis.reinf_2050 (id_reinf_2050, id_reinf_apuracao, id_reinf_evento,
       codigo_empresa, tipo_inscricao, numero_inscricao, valor_contribuicao,
       valor_contribuicao_gilrat, valor_contribuicao_senar)
values (:ID_REINF_2050, :ID_REINF_APURACAO, :ID_REINF_EVENTO, :CODIGO_EMPRESA, :TIPO_INSCRICAO,
        (select left(orvix.so_numero(cgc), 20) from orvix_fis.empresa
          where codigo_empresa = :CODIGO_EMPRESA),
        :VALOR_CONTRIBUICAO, :VALOR_CONTRIBUICAO_GILRAT, :VALOR_CONTRIBUICAO_SENAR))SQL",
        R"SQL(update orvix_fis.reinf_2050
   set codigo_empresa = :CODIGO_EMPRESA, tipo_inscricao = :TIPO_INSCRICAO,
       numero_inscricao = (select left(orvix.so_numero(cgc), 20) from orvix_fis.empresa
                            where codigo_empresa = :CODIGO_EMPRESA),
       valor_contribuicao = :VALOR_CONTRIBUICAO,
       valor_contribuicao_gilrat = :VALOR_CONTRIBUICAO_GILRAT,
       valor_contribuicao_senar = :VALOR_CONTRIBUICAO_SENAR
 where id_reinf_2050 = :OLD_ID_REINF_2050
   and id_reinf_evento is not distinct from :OLD_ID_REINF_EVENTO
   and codigo_empresa is not distinct from :OLD_CODIGO_EMPRESA
   and tipo_inscricao is not distinct from :OLD_TIPO_INSCRICAO
   and valor_contribuicao is not distinct from :OLD_VALOR_CONTRIBUICAO
   and valor_contribuicao_gilrat is not distinct from :OLD_VALOR_CONTRIBUICAO_GILRAT
   and valor_contribuicao_senar is not distinct from :OLD_VALOR_CONTRIBUICAO_SENAR)SQL",
        "delete from orvix_fis.reinf_2050 where id_reinf_2050 = :OLD_ID_REINF_2050"};
}

} // namespace

// Fields follow Definicao's order: code, tab caption, page title, query, statements, sequence,
// key, then the Retificar title, question, error title and error text. QT_TRANSLATE_NOOP only
// marks the texts for extraction; rural::traduz translates them where they are shown.
TPaginaR2050::TPaginaR2050(TContextoPagina& area)
    : TPaginaEstabelecimento(
          area, teR2050,
          {"2050", QT_TRANSLATE_NOOP("Rural", "Produção Produtor Rural PJ / Agroindustria"),
           QT_TRANSLATE_NOOP("Rural", "R-2050 - Comercialização da Produção por Produtor Rural "
                                      "PJ/Agroindústria"),
           rural::comSituacaoLinha(Sql2050), Atualizacao2050(), "orvix_fis.sq_reinf_2050",
           "id_reinf_2050", QT_TRANSLATE_NOOP("Rural", "Comercialização da Produção"),
           QT_TRANSLATE_NOOP("Rural",
                             "ATENÇÃO! Este evento está autorizado na Receita.\rPara alterar os "
                             "dados é necessário enviar à Receita uma instrução para excluir as "
                             "informações da Comrecialização da Produção.\rDeseja que o sistema "
                             "envie a Receita a instrução de exclusão para continuar com a "
                             "alteração?"),
           QT_TRANSLATE_NOOP("Rural", "Excluir R-2050 Reinf"),
           QT_TRANSLATE_NOOP("Rural", "Não foi possivel excluir o evento R-2050 na Receita.\r"
                                      "Segue abaixo o erro retornado.\r")}) {
    // Called in the derived constructor because colunas() is virtual and would not reach this
    // class from the base constructor.
    retranslateUi();
}

std::vector<GridColumn> TPaginaR2050::colunas() const {
    // One caption is shared by the three suspended-contribution totals, passed as rural::moeda's
    // third argument.
    const QString suspensas = TR_RURAL("Contribuições Suspensas por Processos");
    return {
        {.fieldName = "situacao_rfb", .caption = TR_RURAL("Sit. Evento"), .codes = estadosEvento()},
        {.fieldName = "empresa", .caption = TR_RURAL("Empresa"), .width = 260},
        {.fieldName = "numero_inscricao",
         .caption = TR_RURAL("Num. Inscrição"),
         .width = 130,
         .editMask = EditMask::cnpj().text()},
        rural::moeda("total_receita_bruta", TR_RURAL("Total Receita Bruta")),
        rural::moeda("valor_contribuicao", TR_RURAL("Contrib. Previdenciaria")),
        rural::moeda("valor_contribuicao_gilrat", TR_RURAL("Contrib. GILRAT")),
        rural::moeda("valor_contribuicao_senar", TR_RURAL("Contrib. SENAR")),
        rural::moeda("total_contrib_suspensa", TR_RURAL("Total Contrib."), suspensas),
        rural::moeda("total_contrib_suspensa_gilrat", TR_RURAL("Total Contrib. GILRAT"), suspensas),
        rural::moeda("total_contrib_suspensa_senar", TR_RURAL("Total Contrib. SENAR"), suspensas),
    };
}

std::unique_ptr<TF_DetailGrid5> TPaginaR2050::criaEditor() {
    // sent data may be changed from the workspace: the Receita's copy was withdrawn first
    return std::make_unique<TF_ApuracaoReinfDetalhesR2050>(this, true, area().codigoEmpresa());
}

// A new row starts with the three contributions at a default orvix::Decimal, so they hold a value
// before the editor opens.
void TPaginaR2050::valoresIniciais() {
    for (const char* campo :
         {"valor_contribuicao", "valor_contribuicao_gilrat", "valor_contribuicao_senar"})
        query.field(campo).setValue(orvix::Decimal());
}

void TPaginaR2050::conferir() {
    // Checks run in the listed order and the first failure refuses the post. A row lacking both
    // the previdenciary value and the company therefore reports the missing value first.
    rural::exigeCampos(
        this, query, QT_TRANSLATE_NOOP("Rural", "Comercialização da Produção"),
        {{"valor_contribuicao",
          QT_TRANSLATE_NOOP("Rural", "Não foi informado o valor da contribuição previdenciária")},
         {"valor_contribuicao_gilrat",
          QT_TRANSLATE_NOOP("Rural", "Não foi informado o valor da contribuição GILRAT")},
         {"valor_contribuicao_senar",
          QT_TRANSLATE_NOOP("Rural", "Não foi informado o valor da contribuição SENAR")},
         {"codigo_empresa", QT_TRANSLATE_NOOP("Rural", "Não foi informada a empresa que "
                                                       "comercializou a produção!")}});
}
