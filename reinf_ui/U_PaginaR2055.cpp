/*
 * Lists one row per rural producer in the assessment, taken from reinf_2055. Each row carries its
 * summed acquisitions, its summed suspended contributions and the situation of the latest R9000
 * that refers to its event, and m_abertura reads the rows into the grid a part at a time.
 * atualizar binds the assessment id and starts that read; the export button stays disabled until
 * the read completes. Apurar and Excluir ask a question worded by the current row's situation and
 * run only when area().situacao() is "AB". Each hands its work to rural::executaNaReceita,
 * together with a callback that picks the failure notice.
 */
#include "reinf_ui/U_PaginaR2055.h"
#include "reinf_ui/U_EstadoEvento.h"

#include "datalayer/query.h"
#include "forms/U_OrvixForms.h"
#include "forms/messagedialog.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ContextoPagina.h"
#include "reinf_ui/U_EdicaoRural.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The producer's name is that of the first person or firm whose CPF/CNPJ digits are its
// registration: the digits are written as the index entidade_cpf_cnpj_digitos_ix has them, so
// the index serves the match. The package codes the producer's registration as 1 for a person
// (CPF) and 0 for a company (CNPJ); the number is shown formatted by that code.
const char* const Sql2055 =
    R"SQL(select r.id_reinf_2055, r.id_reinf_apuracao, r.id_reinf_evento, r.codigo_empresa,
       r.tipo_inscricao,
       case r.tipo_inscricao when 1 then 'CPF' else 'CNPJ' end as descricao_tipo_inscricao,
       r.numero_inscricao,
       case when r.tipo_inscricao = 1
            then regexp_replace(lpad(orvix.so_numero(r.numero_inscricao), 11, '0'),
                                '^(\d{3})(\d{3})(\d{3})(\d{2})$', '\1.\2.\3-\4')
            else regexp_replace(lpad(orvix.so_numero(r.numero_inscricao), 14, '0'),
                                '^(\d{2})(\d{3})(\d{3})(\d{4})(\d{2})$', '\1.\2.\3/\4-\5')
       end as cpf_cnpj,
       en.nome as razao_social,
       case when q.indopccp = 'S' then 'Sim' else 'Não' end as incidencia_folha,
       q.ind_aquisicao,
       coalesce(q.receita, 0) as total_receita_bruta,
       coalesce(q.contribuicao, 0) as valor_contribuicao,
       coalesce(q.gilrat, 0) as valor_contribuicao_gilrat,
       coalesce(q.senar, 0) as valor_contribuicao_senar,
       coalesce(q.contribuicao, 0) + coalesce(q.gilrat, 0) + coalesce(q.senar, 0) as funrural,
       coalesce(p.suspensa, 0) as total_contrib_suspensa,
       coalesce(p.suspensa_gilrat, 0) as total_contrib_suspensa_gilrat,
       coalesce(p.suspensa_senar, 0) as total_contrib_suspensa_senar,
       lpad(r.codigo_empresa::text, 2, '0') as empresa,
       est.razao_social as nome_estabelecimento,
       orvix.so_numero(est.cgc) as cnpj_estabelecimento,
       )SQL"
    "%SITUACAO%"
    R"SQL( as situacao_rfb
  from orvix_fis.reinf_2055 r
  left join orvix_fis.empresa est on est.codigo_empresa = r.codigo_empresa
  left join lateral (select en.nome from orvix_ven.entidade en
                      where nullif(regexp_replace(en.cpf_cnpj, '[^0-9]', '', 'g'), '')
                            = r.numero_inscricao
                      order by en.id_entidade limit 1) en on true
  left join lateral (select min(q.indopccp) as indopccp, min(q.ind_aquisicao) as ind_aquisicao,
                            sum(q.valor_receita_bruta) as receita,
                            sum(q.valor_contribuicao) as contribuicao,
                            sum(q.valor_contribuicao_gilrat) as gilrat,
                            sum(q.valor_contribuicao_senar) as senar
                       from orvix_fis.reinf_2055_aquisicao q
                      where q.id_reinf_2055 = r.id_reinf_2055) q on true
  left join lateral (select sum(p.valor_contrib_suspensa) as suspensa,
                            sum(p.valor_contrib_suspensa_gilrat) as suspensa_gilrat,
                            sum(p.valor_contrib_suspensa_senar) as suspensa_senar
                       from orvix_fis.reinf_2055_processo p
                       join orvix_fis.reinf_2055_aquisicao q
                         on q.id_reinf_2055_aquisicao = p.id_reinf_2055_aquisicao
                      where q.id_reinf_2055 = r.id_reinf_2055) p on true
  left join orvix_fis.reinf_evento e on e.id_reinf_evento = r.id_reinf_evento
  left join lateral (select x.situacao_rfb from orvix_fis.reinf_evento x
                      where x.tipo_evento = 'R9000' and x.id_reinf_evento_referencia = e.id_reinf_evento
                      order by x.id_reinf_evento desc limit 1) x on true
 where r.id_reinf_apuracao = :id_reinf_apuracao
 order by r.codigo_empresa, en.nome, r.id_reinf_2055)SQL";

// These are marked with QT_TRANSLATE_NOOP only, so they are stored untranslated and pass through
// rural::traduz in the "Rural" context when they are shown.
const char* const CaptionApurar = QT_TRANSLATE_NOOP("Rural", "Apurar Produção Rural");
// confirma shows this instead of the caller's question when the current row's situacao_rfb is 'A'.
const char* const AvisoAutorizado =
    QT_TRANSLATE_NOOP("Rural", "ATENÇÃO! Este evento já foi autorizado anteriormente pela "
                               "Receita.\rO sistema enviará a Receita uma instrução para excluir "
                               "as informações da Produção Rural já enviadas.\rApós apurar será "
                               "necessário Reenviar as novas informações a Receita\rDeseja "
                               "continuar?");

} // namespace

// Builds the buttons, the grid with its footer, and the dataset. retranslateUi runs last because
// it fills the captions and binds the grid's columns, which needs every widget to exist already.
TPaginaR2055::TPaginaR2055(TContextoPagina& area) : TPaginaEvento(area, teR2055) {
    btnApurarR2055 = adicionaBotao("btnApurarR2055");
    btnLimparProducaoRural = adicionaBotao("btnLimparProducaoRural");
    btnExportaExcel = adicionaBotao("btnExportaExcel", false);
    grade = new DataGrid(this);
    grade->setObjectName(QStringLiteral("grd2055"));
    grade->setFooterVisible(true);
    corpo->addWidget(grade, 1);
    // The SQL keeps a %SITUACAO% placeholder and is used only after rural::comSituacaoLinha.
    // atualizar and eventosAceitos pass it through the same call, so all three readings use one
    // text.
    query.setSql(rural::comSituacaoLinha(Sql2055));
    m_abertura.hideWhileLoading(grade->footer());
    // an export of part of the producers would pass for the whole month
    connect(&m_abertura, &ProgressiveOpen::completed, btnExportaExcel,
            [this] { btnExportaExcel->setEnabled(true); });
    // Each handler is wrapped by guardedSlot. Apurar and Excluir also share the m_executando
    // check, so a second click during a running action returns at once.
    connect(btnApurarR2055, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnApurarR2055Click(); }));
    connect(btnLimparProducaoRural, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnLimparProducaoRuralClick(); }));
    connect(btnExportaExcel, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnExportaExcelClick(); }));
    retranslateUi();
}

QString TPaginaR2055::titulo() const {
    return TR_RURAL("Aquisição Produção Rural");
}

void TPaginaR2055::retranslateUi() {
    lblTitulo->setText(TR_RURAL("R-2055 - Aquisição Produção Rural"));
    btnApurarR2055->setText(TR_RURAL("Apurar"));
    btnLimparProducaoRural->setText(TR_RURAL("Excluir"));
    btnExportaExcel->setText(TR_RURAL("Exportar"));
    // Setting the dataset again with colunas() is how the column captions follow a change of
    // language.
    grade->setDataSet(&query, colunas());
}

// The three suspended-contribution columns share one caption, suspensas, as their group. funrural
// is the SQL sum of the contribution, GILRAT and SENAR; for example 100 + 15 + 2 gives 117.
std::vector<GridColumn> TPaginaR2055::colunas() const {
    const QString suspensas = TR_RURAL("Contribuições Suspensas por Processos");
    return {
        {.fieldName = "situacao_rfb", .caption = TR_RURAL("Sit. Evento"), .codes = estadosEvento()},
        {.fieldName = "empresa", .caption = TR_RURAL("Emp."), .width = 40},
        {.fieldName = "cpf_cnpj", .caption = TR_RURAL("CPF/CNPJ"), .width = 140},
        {.fieldName = "razao_social", .caption = TR_RURAL("Razão Social"), .width = 220},
        {.fieldName = "incidencia_folha", .caption = TR_RURAL("Incidência Folha")},
        {.fieldName = "ind_aquisicao", .caption = TR_RURAL("Indicativo Aquisição")},
        rural::moeda("total_receita_bruta", TR_RURAL("Total Receita Bruta"), {}, true),
        rural::moeda("valor_contribuicao", TR_RURAL("Contrib. Previdencia"), {}, true),
        rural::moeda("valor_contribuicao_gilrat", TR_RURAL("Contrib. GILRAT"), {}, true),
        rural::moeda("valor_contribuicao_senar", TR_RURAL("Contrib. SENAR"), {}, true),
        rural::moeda("funrural", TR_RURAL("Funrural")),
        rural::moeda("total_contrib_suspensa", TR_RURAL("Total Contrib."), suspensas, true),
        rural::moeda("total_contrib_suspensa_gilrat", TR_RURAL("Contrib. GILRAT"), suspensas, true),
        rural::moeda("total_contrib_suspensa_senar", TR_RURAL("Contrib. SENAR"), suspensas, true),
    };
}

void TPaginaR2055::atualizar() {
    // The dataset is closed before the new assessment id is bound. The export button stays off
    // until m_abertura emits completed, so a part of the producers is never exported.
    query.close();
    query.bind("id_reinf_apuracao", static_cast<std::int64_t>(area().idApuracao()));
    btnExportaExcel->setEnabled(false);
    // When the page is hidden the wait is 0, so nobody is held up for rows that are not on screen.
    m_abertura.open(rural::comSituacaoLinha(Sql2055),
                    isVisible() ? ProgressiveOpen::VisibleWaitMs : 0);
}

bool TPaginaR2055::confirma(const char* pergunta) {
    // Looks only at the current row: with the cursor on a producer whose situacao_rfb is 'A', the
    // warning text is used. A closed or empty dataset always gets the caller's question.
    const bool autorizado =
        query.isActive() && !query.isEmpty() && query.field("situacao_rfb").asString() == "A";
    return MessageDialog::question(this, rural::traduz(CaptionApurar),
                                   rural::traduz(autorizado ? AvisoAutorizado : pergunta));
}

// Read from the database, not from the rows in hand: the page may still be reading them.
std::vector<std::int64_t> TPaginaR2055::eventosAceitos() const {
    // Wraps the page's query as a subquery and keeps the distinct event ids of rows whose
    // situacao_rfb is 'A', in ascending order. An assessment with no such rows gives an empty
    // vector.
    orvix::data::Query q("data_base", "select distinct p.id_reinf_evento from (\n" +
                                          rural::comSituacaoLinha(Sql2055) +
                                          "\n) p where p.situacao_rfb = 'A' order by 1");
    q.bind("id_reinf_apuracao", static_cast<std::int64_t>(area().idApuracao())).open();
    std::vector<std::int64_t> eventos;
    for (; !q.eof(); q.next())
        eventos.push_back(q.field("id_reinf_evento").asInteger());
    return eventos;
}

void TPaginaR2055::btnApurarR2055Click() {
    // Returns while another Apurar or Excluir holds m_executando; the Executando object below is
    // built over that flag for the rest of the method.
    if (m_executando)
        return;
    const Executando executando(m_executando);
    if (!confirma(QT_TRANSLATE_NOOP("Rural", "Deseja apurar as informações da Produção Rural?")))
        return;
    // Checked after the question, so the dialog always appears, but nothing runs unless the
    // situation is "AB".
    if (area().situacao() != QLatin1String("AB"))
        return;
    // once the period's closing was accepted, the accepted acquisitions are withdrawn at the
    // Receita before the new assessment replaces them
    std::vector<IdReinf> aceitos;
    // aceitos stays empty unless fechamentoAutorizado() is true; in that case the first callback
    // runs only apurar.
    if (TFluxoApuracao(area().idApuracao()).fechamentoAutorizado())
        aceitos = eventosAceitos();
    // apurando is set just before apurar, so the notice callback can tell where a failure came
    // from. If excluding the second of three events fails, apurando is still false and the reopen
    // notice is chosen; a failure inside apurar picks the assessment notice.
    bool apurando = false;
    rural::executaNaReceita(
        area(), TR_RURAL("Apurar Produção Rural"),
        [&](TFluxoApuracao& f) {
            for (IdReinf evento : aceitos)
                f.excluir(teR2055, evento);
            apurando = true;
            f.apurar({teR2055});
        },
        [&] {
            return apurando
                       ? rural::Aviso{TR_RURAL("Apurar Reinf"),
                                      TR_RURAL("Não foi Possível Apurar o Aquisição de Produção "
                                               "Rural.\rSegue abaixo o erro retornado.\r")}
                       : rural::Aviso{
                             TR_RURAL("Reabrir Reinf"),
                             TR_RURAL("Não foi Possível Reabrir o Reinf na Receita.\rSegue "
                                      "abaixo o erro retornado.\r")};
        });
}

// Uses the same guard, question and situation check as Apurar. The work is a single
// excluirProducaoRural call, and any failure gets the reopen notice.
void TPaginaR2055::btnLimparProducaoRuralClick() {
    if (m_executando)
        return;
    const Executando executando(m_executando);
    if (!confirma(QT_TRANSLATE_NOOP("Rural", "Deseja excluir as informações da Produção Rural?")))
        return;
    if (area().situacao() != QLatin1String("AB"))
        return;
    rural::executaNaReceita(
        area(), TR_RURAL("Excluir Produção Rural"),
        [](TFluxoApuracao& f) { f.excluirProducaoRural(); },
        [] {
            return rural::Aviso{TR_RURAL("Reabrir Reinf"),
                                TR_RURAL("Não foi possivel reabrir o Reinf na Receita.\rSegue "
                                         "abaixo o erro retornado.\r")};
        });
}

void TPaginaR2055::btnExportaExcelClick() {
    // Refuses a closed, empty or still-loading dataset, so a spreadsheet only ever holds the rows
    // of a finished read.
    if (!query.isActive() || query.isEmpty() || m_abertura.loading())
        return;
    ExportaGridExcel(grade);
}
