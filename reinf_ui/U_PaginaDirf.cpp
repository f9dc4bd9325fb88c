/*
 * Shows and edits the DIRF rows of a Reinf assessment in four tabs: R-4010 and R-4020 payments
 * assessed from invoices, and R-4040 and R-4080 rows entered through their detail dialogs. The
 * DefPagamentos and DefDigitada tables supply each tab's SQL, key, texts and columns, and two
 * TSubPaginaDirf subclasses turn them into a dataset, a grid and buttons. Every update or delete
 * statement gets the same SQL guard appended, so the database refuses changes to sent events or
 * closed assessments whatever the screen allows. TPaginaDirf binds the responsible-person editor
 * to the workspace record, reads only the visible tab's rows, and enables editing from the
 * assessment's state. Assess and delete run through the workspace's executaAcao with a
 * TFluxoApuracao.
 */
#include "reinf_ui/U_PaginaDirf.h"

#include "datalayer/abort.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/U_OrvixForms.h"
#include "forms/celleditors.h"
#include "forms/displayformat.h"
#include "forms/messagedialog.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ApuracaoReinfR4040.h"
#include "reinf_ui/U_ApuracaoReinfR4080.h"
#include "reinf_ui/U_ContextoPagina.h"
#include "reinf_ui/U_DirfRegras.h"
#include "reinf_ui/U_EstadoEvento.h"
#include "routines/U_Orvix.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using orvix::data::Abort;
using orvix::data::DataSet;
using orvix::data::Value;

namespace {

// Translation context for traduz. Texts marked with QT_TRANSLATE_NOOP("TPaginaDirf", …) are stored
// untranslated and only translated when displayed, so the mark and this context must name the same
// class.
constexpr const char* Ctx = "TPaginaDirf";

QString traduz(const char* texto) {
    return QCoreApplication::translate(Ctx, texto);
}

// Background of the cells a row lets the user edit; ligaCelulas applies it to the grid.
const QColor CorCelulaEditavel(255, 255, 202);
const QString FormatoDinheiro = QString::fromLatin1(DisplayFormat::Money);

// Builds one grid column. Caption and band are translated in this file's context, and the column
// is read-only unless editavel. Fields in the table below get a wider width by exact name match.
// Example: coluna("razao_social", "Nome", "Fornecedor") gives a read-only column 180 wide under
// the translated "Fornecedor" band.
GridColumn coluna(const char* campo, const char* titulo, const char* banda = "",
                  bool editavel = false) {
    GridColumn c;
    c.fieldName = QString::fromLatin1(campo);
    c.caption = traduz(titulo);
    c.band = traduz(banda);
    c.readOnly = !editavel;
    // the texts need room; codes and amounts keep the grid's default
    static const std::pair<const char*, int> largas[] = {{"imposto_descricao", 170},
                                                         {"razao_social", 180},
                                                         {"nome", 200},
                                                         {"descricao", 230},
                                                         {"descricao_pagamento", 230},
                                                         {"observacao", 200},
                                                         {"codigo_entidade", 130},
                                                         {"codigo_natureza_rendimento", 120}};
    // A linear scan over eight names runs once per column and only when the grid's columns are
    // built, so its cost does not matter.
    for (const auto& [nome, largura] : largas)
        if (c.fieldName == QLatin1String(nome))
            c.width = largura;
    // The situation column carries the event-state code list from estadosEvento rather than a
    // plain text.
    if (c.fieldName == QLatin1String("situacao_rfb"))
        c.codes = estadosEvento();
    return c;
}

// Money columns are read-only, because coluna is called without editavel. Their footer sums the
// column in the same money format, so each grid shows its totals.
GridColumn dinheiro(const char* campo, const char* titulo, const char* banda) {
    GridColumn c = coluna(campo, titulo, banda);
    c.displayFormat = FormatoDinheiro;
    c.footer = GridColumn::Sum;
    c.footerFormat = FormatoDinheiro;
    return c;
}

// Event state of each row: its event's, or "NE" while it has none.
const char* const SituacaoLinha = R"SQL(
       coalesce((select e.situacao_rfb from orvix_fis.reinf_evento e
                  where e.id_reinf_evento = r.id_reinf_evento
                    and e.id_reinf_apuracao = r.id_reinf_apuracao), 'NE') as situacao_rfb)SQL";

// Writes reach only rows of an open assessment whose event is still unsent, whatever the
// screen believes: any other row touches nothing and the data layer refuses the change.
const char* const SomenteNaoEnviado = R"SQL(
   and exists (select 1 from orvix_fis.reinf_apuracao a
                where a.id_reinf_apuracao = %1.id_reinf_apuracao and a.situacao = 'AB')
   and not exists (select 1 from orvix_fis.reinf_evento e
                    where e.id_reinf_evento = %1.id_reinf_evento and e.situacao_rfb <> 'NE'))SQL";

// Puts the table name into the guard's %1, tying both subqueries to the row being written. The
// guard is appended after an update's or delete's where clause, so it is AND-ed with the key
// match. Example: "orvix_fis.reinf_4010" yields "a.id_reinf_apuracao =
// orvix_fis.reinf_4010.id_reinf_apuracao".
QString somenteNaoEnviado(const char* tabela) {
    return QString::fromLatin1(SomenteNaoEnviado).arg(QLatin1String(tabela));
}

// Payment query: %1 is the table (alias r), %2 extra columns, %3 the cut of the nature
// description, %4 the row-state subquery. The inner joins drop a row lacking its tax type, invoice
// or supplier. The left join keeps a row without a nature, whose description is then null. The
// assessment is bound later as :id_reinf_apuracao.
std::string sqlPagamentos(const char* tabela, const char* colunas, int corteDescricao) {
    return QStringLiteral(R"SQL(select r.*, %2,
       t.descricao as imposto_descricao, n.nota_entrada, f.cgc, f.razao_social,
       left(nr.descricao, %3) as descricao, nr.tributo,%4
  from %1 r
  join orvix_fis.tipo_imposto t on t.codigo_tipo_imposto = r.codigo_tipo_imposto
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = r.sequencial_nota_entrada
  join orvix_mat.fornecedor f on f.codigo_fornecedor = r.codigo_fornecedor
  left join orvix_fis.natureza_rendimentos nr
    on nr.codigo_natureza_rendimento = r.codigo_natureza_rendimento
 where r.id_reinf_apuracao = :id_reinf_apuracao
 order by r.data, r.codigo_empresa, r.codigo_fornecedor, r.codigo_tipo_imposto, n.nota_entrada)SQL")
        .arg(QLatin1String(tabela), QLatin1String(colunas), QString::number(corteDescricao),
             QLatin1String(SituacaoLinha))
        .toStdString();
}

// ---- R-4010 and R-4020: payments assessed from the invoices ---------------------------------

struct DefPagamentos {
    // Event type, passed to the base class and to the engine's apurar and ExcluirPagamentos.
    EnumTipoEvento tipo;
    // Table name, used both in the select and in the write guard.
    const char* tabela;
    // Key field. The update's where clause matches it through the data layer's old_ parameter.
    const char* chave;
    // Declarant value that the nature search accepts next to 'A'.
    const char* declarante; // of the nature lookup
    // Full tab title. Its part before " - " becomes the tab text and the whole is the tooltip.
    const char* titulo;
    // Update statement ending at its where clause, so the guard can be appended.
    const char* modificacao;
    // Texts of the boxes.
    const char* apurarTitulo;
    const char* apurarPergunta;
    const char* apurarErro;
    const char* excluirPergunta;
    // Question title used when at least one row of the tab is already authorized ('A').
    const char* excluirTituloAutorizado;
};

// The R-4010 update writes the nature, taxable income and IR amount together with the two typed
// columns, date and observation.
const DefPagamentos R4010 = {
    teR4010,
    "orvix_fis.reinf_4010",
    "id_reinf_4010",
    "PF",
    QT_TRANSLATE_NOOP("TPaginaDirf", "R-4010 - Pagamentos/créditos a beneficiário pessoa física"),
    R"SQL(update orvix_fis.reinf_4010 set
   codigo_natureza_rendimento = :codigo_natureza_rendimento,
   rendimento_tributavel = :rendimento_tributavel, valor_ir = :valor_ir,
   data_encerramento = :data_encerramento, observacao = :observacao
 where id_reinf_4010 = :old_id_reinf_4010)SQL",
    QT_TRANSLATE_NOOP("TPaginaDirf", "Apurar Pagamentos/Créditos a Beneficiário Pessoa Física"),
    QT_TRANSLATE_NOOP("TPaginaDirf", "Deseja apurar as informações dos Pagamentos/Créditos a "
                                     "Beneficiário Pessoa Física?"),
    QT_TRANSLATE_NOOP("TPaginaDirf", "Não foi Possível Apurar o R-4010 Pagamentos/Créditos a "
                                     "Beneficiário Pessoa Física."),
    QT_TRANSLATE_NOOP("TPaginaDirf", "Deseja excluir as informações dos Pagamentos/Créditos a "
                                     "Beneficiário Pessoa Física?"),
    "Apurar Pagamentos/Créditos a Beneficiário Pessoa Física"};

// R-4020 keeps a base and a value per tax, and its update writes every pair back whenever a row is
// posted.
const DefPagamentos R4020 = {
    teR4020,
    "orvix_fis.reinf_4020",
    "id_reinf_4020",
    "PJ",
    QT_TRANSLATE_NOOP("TPaginaDirf", "R-4020 - Pagamentos/créditos a beneficiário pessoa jurídica"),
    R"SQL(update orvix_fis.reinf_4020 set
   codigo_natureza_rendimento = :codigo_natureza_rendimento, valor_bruto = :valor_bruto,
   base_ir = :base_ir, valor_ir = :valor_ir, base_agregado = :base_agregado,
   valor_agregado = :valor_agregado, base_csll = :base_csll, valor_csll = :valor_csll,
   base_cofins = :base_cofins, valor_cofins = :valor_cofins, base_pis_pasep = :base_pis_pasep,
   valor_pis_pasep = :valor_pis_pasep, data_encerramento = :data_encerramento,
   observacao = :observacao
 where id_reinf_4020 = :old_id_reinf_4020)SQL",
    QT_TRANSLATE_NOOP("TPaginaDirf", "Apurar Pagamentos/Créditos a Beneficiário Pessoa Jurídica"),
    QT_TRANSLATE_NOOP("TPaginaDirf", "Deseja apurar as informações dos Pagamentos/Créditos a "
                                     "Beneficiário Pessoa Jurídica?"),
    QT_TRANSLATE_NOOP("TPaginaDirf", "Não foi Possível Apurar o R-4020 Pagamentos/Créditos a "
                                     "Beneficiário Pessoa Jurídica."),
    QT_TRANSLATE_NOOP("TPaginaDirf", "Deseja excluir as informações dos Pagamentos/Créditos a "
                                     "Beneficiário Pessoa Jurídica?"),
    QT_TRANSLATE_NOOP("TPaginaDirf",
                      "Apurar R-4020 Pagamentos/Créditos a Beneficiário Pessoa Jurídica")};

// One class serves both invoice-based events. m_def is a reference, which holds because both
// definitions are namespace-scope constants.
class TSubPaginaPagamentos : public TSubPaginaDirf {
public:
    TSubPaginaPagamentos(TPaginaDirf& dirf, const DefPagamentos& def)
        : TSubPaginaDirf(dirf, def.tipo), m_def(def) {
        // R-4010 shows the nature description cut at 1000 characters and R-4020 at 190.
        query.setSql(sqlPagamentos(def.tabela, "1 as linha", def.tipo == teR4010 ? 1000 : 190));
        query.setKeyFields({def.chave});
        // Only a modify statement is set, so rows of this tab change here only by editing. Because
        // the guard is appended, a row of a sent event updates nothing.
        m_update.setModifySql(
            (QString::fromLatin1(def.modificacao) + somenteNaoEnviado(def.tabela)).toStdString());
        query.setUpdateObject(&m_update);
        // Every post, whatever path started it, goes through the bookkeeping-date check.
        query.beforePost = [this](DataSet& ds) { confereDataEncerramento(ds); };
        // The columns must exist before ligaCelulas, which installs editors by field name.
        grid->setDataSet(&query, colunas());
        ligaCelulas();
        retranslateUi();
    }

    QString titulo() const override { return traduz(m_def.titulo); }

    void retranslateUi() override {
        TSubPaginaDirf::retranslateUi();
        btnAcao->setText(QCoreApplication::translate("TPaginaDirf", "Apurar"));
    }

protected:
    // Only the nature code, the bookkeeping date and the observation are editable. R-4010 puts its
    // three amounts before the details. R-4020 puts the details after its first three amounts,
    // then the other eight.
    std::vector<GridColumn> colunas() const override {
        // who was paid, for what and how much first, so they are in view at 1366 px; the
        // other amounts and the details after them
        std::vector<GridColumn> c = {
            coluna("situacao_rfb", QT_TRANSLATE_NOOP("TPaginaDirf", "Situação")),
            coluna("codigo_empresa", QT_TRANSLATE_NOOP("TPaginaDirf", "Emp.")),
            coluna("nota_entrada", QT_TRANSLATE_NOOP("TPaginaDirf", "Documento")),
            coluna("cgc",
                   m_def.tipo == teR4010 ? QT_TRANSLATE_NOOP("TPaginaDirf", "CPF")
                                         : QT_TRANSLATE_NOOP("TPaginaDirf", "CNPJ"),
                   QT_TRANSLATE_NOOP("TPaginaDirf", "Fornecedor")),
            coluna("razao_social", QT_TRANSLATE_NOOP("TPaginaDirf", "Nome"), "Fornecedor"),
            coluna("codigo_natureza_rendimento", "Código",
                   QT_TRANSLATE_NOOP("TPaginaDirf", "Natureza Rendimento"), true),
        };
        const char* const rendimento = QT_TRANSLATE_NOOP("TPaginaDirf", "Rendimento");
        std::vector<GridColumn> depois = {
            coluna("descricao", QT_TRANSLATE_NOOP("TPaginaDirf", "Descrição"),
                   "Natureza Rendimento"),
            coluna("data", QT_TRANSLATE_NOOP("TPaginaDirf", "Data")),
            coluna("imposto_descricao", QT_TRANSLATE_NOOP("TPaginaDirf", "Imposto")),
            coluna("codigo_fornecedor", QT_TRANSLATE_NOOP("TPaginaDirf", "Código"), "Fornecedor"),
        };
        if (m_def.tipo == teR4010) {
            c.push_back(dinheiro("valor_bruto",
                                 QT_TRANSLATE_NOOP("TPaginaDirf", "Rendimento Bruto"), rendimento));
            c.push_back(dinheiro("rendimento_tributavel",
                                 QT_TRANSLATE_NOOP("TPaginaDirf", "Rendimento Tributável"),
                                 rendimento));
            c.push_back(
                dinheiro("valor_ir", QT_TRANSLATE_NOOP("TPaginaDirf", "Valor IR"), rendimento));
            c.insert(c.end(), depois.begin(), depois.end());
        } else {
            // Example: the counter reaches 3 after valor_bruto, base_ir and valor_ir, so the
            // details go in there, and base_agregado through valor_pis_pasep follow them.
            const std::pair<const char*, const char*> valores[] = {
                {"valor_bruto", QT_TRANSLATE_NOOP("TPaginaDirf", "Valor Bruto")},
                {"base_ir", QT_TRANSLATE_NOOP("TPaginaDirf", "Base IR")},
                {"valor_ir", "Valor IR"},
                {"base_agregado", QT_TRANSLATE_NOOP("TPaginaDirf", "Base Agregado")},
                {"valor_agregado", QT_TRANSLATE_NOOP("TPaginaDirf", "Valor Agregado")},
                {"base_csll", QT_TRANSLATE_NOOP("TPaginaDirf", "Base CSLL")},
                {"valor_csll", QT_TRANSLATE_NOOP("TPaginaDirf", "Valor CSLL")},
                {"base_cofins", QT_TRANSLATE_NOOP("TPaginaDirf", "Base Cofins")},
                {"valor_cofins", QT_TRANSLATE_NOOP("TPaginaDirf", "Valor Cofins")},
                {"base_pis_pasep", QT_TRANSLATE_NOOP("TPaginaDirf", "Base PIS/PASEP")},
                {"valor_pis_pasep", QT_TRANSLATE_NOOP("TPaginaDirf", "Valor PIS/PASEP")}};
            int n = 0;
            for (const auto& [campo, titulo] : valores) {
                c.push_back(dinheiro(campo, titulo, rendimento));
                if (++n == 3) // the income tax's three amounts, then the details
                    c.insert(c.end(), depois.begin(), depois.end());
            }
        }
        // The band caption differs by event, so the two tabs keep their own wording.
        const char* const pagamento =
            m_def.tipo == teR4010 ? QT_TRANSLATE_NOOP("TPaginaDirf", "Informações Pagamento")
                                  : QT_TRANSLATE_NOOP("TPaginaDirf", "Informações de Pagamento");
        c.push_back(coluna("data_encerramento",
                           QT_TRANSLATE_NOOP("TPaginaDirf", "Data Escr. Contábil"), pagamento,
                           true));
        c.push_back(
            coluna("observacao", QT_TRANSLATE_NOOP("TPaginaDirf", "Observações"), pagamento, true));
        return c;
    }

    void btnAcaoClick() override;
    void btnExcluirClick() override;

private:
    void ligaCelulas();
    bool naturezaDigitada(CellEdit& edicao);
    void naturezaAceita(CellEdit& edicao);
    void pesquisarNaturezaRendimento(CellEdit& edicao);
    void recalcularImpostos();
    bool dataEncerramentoAceita(const orvix::DateTime& dia);
    void confereDataEncerramento(DataSet& ds);
    void gravaLinha();
    int colunaDescricao() const;

    const DefPagamentos& m_def;
    QString m_descricaoAceita;
};

// Index of the "descricao" column in the grid model, or -1 when absent. After a refused nature,
// focus moves there.
int TSubPaginaPagamentos::colunaDescricao() const {
    const auto& cols = grid->gridModel()->columns();
    for (int i = 0; i < int(cols.size()); ++i)
        if (cols[i].fieldName == QLatin1String("descricao"))
            return i;
    return -1;
}

// Row editability comes from linhaEditavel on every check, so it follows the read state, the
// assessment's state and the row's event. The nature cell validates, then applies, and its button
// opens the search. The date and memo cells post as soon as they change.
void TSubPaginaPagamentos::ligaCelulas() {
    grid->view()->setReadOnly(false);
    grid->view()->cells()->setEditableColor(CorCelulaEditavel);
    grid->gridModel()->setRowEditable([this](int linha) { return linhaEditavel(linha); });
    CellEditor natureza;
    natureza.kind = CellEditor::Ellipsis;
    natureza.OnValidate = [this](CellEdit& e) { return naturezaDigitada(e); };
    natureza.OnChange = [this](CellEdit& e) { naturezaAceita(e); };
    natureza.OnButtonClick = [this](CellEdit& e) { pesquisarNaturezaRendimento(e); };
    grid->view()->cells()->setEditor(QStringLiteral("codigo_natureza_rendimento"), natureza);
    CellEditor encerramento;
    encerramento.kind = CellEditor::Date;
    // Text that does not parse as a date is not refused here. A parsed date must pass the period
    // rule.
    encerramento.OnValidate = [this](CellEdit& e) {
        const auto dia = orvix::DateTime::parseBrazilian(e.text.trimmed().toStdString());
        return !dia || dataEncerramentoAceita(*dia);
    };
    // Posting at once means a refused date or note never stays pending on the row.
    encerramento.OnChange = [this](CellEdit&) { gravaLinha(); };
    grid->view()->cells()->setEditor(QStringLiteral("data_encerramento"), encerramento);
    CellEditor memo;
    memo.kind = CellEditor::Memo;
    memo.OnChange = [this](CellEdit&) { gravaLinha(); };
    grid->view()->cells()->setEditor(QStringLiteral("observacao"), memo);
}

// A single entry point for this file's warnings, with the parent the box belongs to.
void aviso(QWidget* parent, const QString& texto) {
    AvisoDirf(parent, texto);
}

// Joins the caller's sentence, a fixed lead-in and the exception's message with '\r'.
QString erroRetornado(const QString& frase, const std::exception& e) {
    return frase + '\r' +
           QCoreApplication::translate("TPaginaDirf", "Segue abaixo o erro retornado.") + '\r' +
           QString::fromUtf8(e.what());
}

// Clears the accepted description first, so a stale one cannot reach naturezaAceita. The row is
// moved to because ConfereNaturezaPagamento reads its tax type and tax description. Text that is
// not a number gets the invalid-code warning without a lookup. Example: "abc" fails toLongLong,
// the warning names "abc", focus goes to the description column and false keeps the old value.
bool TSubPaginaPagamentos::naturezaDigitada(CellEdit& edicao) {
    m_dirf.V_OnValidade = QStringLiteral("N"); // a new value was typed
    m_descricaoAceita.clear();
    const QString valor = edicao.text.trimmed();
    if (valor.isEmpty())
        return true; // a cleared nature: naturezaAceita zeroes the taxes
    // The edited row may differ from the cursor's, and the fields read below must be that row's.
    if (query.recNo() != edicao.row)
        query.moveTo(edicao.row);
    bool numero = false;
    const long long codigo = valor.toLongLong(&numero);
    const NaturezaConferida conferida =
        numero ? ConfereNaturezaPagamento(
                     tipo(), codigo, query.field("codigo_tipo_imposto").asInteger(),
                     QString::fromStdString(query.field("imposto_descricao").asString()))
               : NaturezaConferida{
                     QCoreApplication::translate(
                         "TPaginaDirf", "Código Natureza Rendimento %1 inválido ou não cadastrado.")
                         .arg(valor),
                     {}};
    if (!conferida.aviso.isEmpty()) {
        // the row keeps what it had: the package's values are not lost to a typing slip
        m_dirf.V_OnValidade = QStringLiteral("S");
        aviso(this, conferida.aviso);
        edicao.focusColumn = colunaDescricao();
        return false;
    }
    // Kept for naturezaAceita, which runs after the grid has written the code into the row.
    m_descricaoAceita = conferida.descricao;
    return true;
}

// Relies on naturezaDigitada having run for the same edit. A null code clears the description and
// zeroes the taxes. A code fills the description accepted during validation and recomputes the
// taxes. Either way the row is posted at once.
void TSubPaginaPagamentos::naturezaAceita(CellEdit&) {
    if (query.field("codigo_natureza_rendimento").isNull()) {
        query.field("descricao").clear();
        ZerarImpostos(tipo(), query);
    } else {
        query.field("descricao").setAsString(m_descricaoAceita.toStdString());
        recalcularImpostos();
    }
    gravaLinha();
}

// The two events recompute different amounts, so the choice follows the sub-page's type.
void TSubPaginaPagamentos::recalcularImpostos() {
    if (tipo() == teR4010)
        RecalcularImpostosR4010(query);
    else
        RecalcularImpostosR4020(query);
}

// Does nothing on a row that cannot be edited. Lists active natures tied to the row's tax type
// whose declarant is null, 'A' or this tab's PF/PJ. NaturezaJurosCapitalProprio is listed whatever
// its declarant. A null result means the search was cancelled.
void TSubPaginaPagamentos::pesquisarNaturezaRendimento(CellEdit& edicao) {
    if (!linhaEditavel(edicao.row))
        return;
    const QString sql =
        QStringLiteral(
            R"SQL(select n.codigo_natureza_rendimento as "Código", left(n.descricao, 250) as "Descrição"
  from orvix_fis.natureza_rendimentos n
 where n.ativa = 1
   and exists (select 1 from orvix_fis.natureza_rendimentos_impostos i
                where i.codigo_natureza_rendimento = n.codigo_natureza_rendimento
                  and i.codigo_tipo_imposto = %1)
   and (coalesce(n.declarante, 'A') in ('A', '%2') or n.codigo_natureza_rendimento = %3)
 order by n.grupo, n.codigo_natureza_rendimento)SQL")
            .arg(query.field("codigo_tipo_imposto").asInteger())
            .arg(QLatin1String(m_def.declarante))
            .arg(NaturezaJurosCapitalProprio);
    const Value escolhido = TPaginaDirf::pesquisar(this, {sql, 1, 2, 1});
    if (orvix::data::isNull(escolhido))
        return; // cancelled: the row stays as it is
    // A copy of the edit carrying the chosen code, so the pick passes the same validation as a
    // typed code.
    CellEdit escolha = edicao;
    escolha.text = QString::fromStdString(orvix::data::toText(escolhido));
    if (!naturezaDigitada(escolha))
        return;
    // The dataset is put in edit before the field is set, and naturezaAceita then posts it.
    query.edit();
    query.field("codigo_natureza_rendimento").setValue(escolhido);
    naturezaAceita(escolha);
}

// A date up to the last moment of the month of the assessment's initial date is accepted. A day in
// any later month is refused with a warning, and any earlier day passes.
bool TSubPaginaPagamentos::dataEncerramentoAceita(const orvix::DateTime& dia) {
    if (dia <= UltimoMomentoDoMes(m_dirf.area().dataInicial()))
        return true;
    aviso(this, QCoreApplication::translate(
                    "TPaginaDirf",
                    "Atenção! O Campo Data Escrituração Contábil deverá ser uma data igual ou "
                    "anterior ao Período da Apuração!"));
    return false;
}

// Runs before every post. A null date passes. A refused date throws Abort, so the post stops and
// the row keeps its edit for gravaLinha to cancel.
void TSubPaginaPagamentos::confereDataEncerramento(DataSet& ds) {
    const auto campo = ds.field("data_encerramento");
    if (!campo.isNull() && !dataEncerramentoAceita(campo.asDateTime()))
        throw Abort();
}

// Each change is written at once; a refused one leaves the row as it was.
void TSubPaginaPagamentos::gravaLinha() {
    // Nothing was changed, so there is nothing to post.
    if (!query.isEditing())
        return;
    try {
        query.post();
    } catch (...) {
        // Cancelling restores the row's last stored values before the error goes on to the caller.
        query.cancel();
        throw;
    }
}

// Checks the responsible person first. Then it counts rows with a bookkeeping date or observation
// and puts a warning above the question when there are any. The assessment's open state is checked
// only after the user answers. The engine runs apurar for this type alone and its counts are
// reported.
void TSubPaginaPagamentos::btnAcaoClick() {
    if (!m_dirf.validarResponsavelDirf())
        return;
    // The package keeps the rows of sent events: assessing again sends nothing, so the
    // question is the same whatever the rows' state.
    // Rows the user completed (bookkeeping date, note) are named before a new run, which may
    // replace them, and the rows before and after are reported.
    auto comDigitacao = [this] {
        int linhas = 0;
        for (int linha = 0; linha < query.recordCount(); ++linha)
            if (!orvix::data::isNull(query.valueAt(linha, query.fieldIndex("data_encerramento"))) ||
                !orvix::data::isNull(query.valueAt(linha, query.fieldIndex("observacao"))))
                ++linhas;
        return linhas;
    };
    // Example: two rows with a date and one with a note give 3, and "%n" in the warning becomes 3.
    const int digitadas = comDigitacao();
    QString pergunta = traduz(m_def.apurarPergunta);
    if (digitadas > 0)
        pergunta = QCoreApplication::translate("TPaginaDirf",
                                               "ATENÇÃO! %n linha(s) têm data de escrituração "
                                               "ou observação digitadas; confira-as depois da "
                                               "nova apuração.",
                                               nullptr, digitadas) +
                   '\r' + pergunta;
    // apuracaoAberta is checked after the question, so an assessment closed meanwhile does not
    // run.
    if (!MessageDialog::question(this, traduz(m_def.apurarTitulo), pergunta) ||
        !m_dirf.apuracaoAberta())
        return;
    const EnumTipoEvento t = tipo();
    try {
        // the engine's own count: rows kept with what was typed on them, documents added,
        // rows whose document is gone
        std::vector<ResultadoApuracao> resultado;
        // resultado is filled inside the action and read only after executaAcao returns.
        m_dirf.area().executaAcao(traduz(m_def.apurarTitulo), [t, &resultado](TFluxoApuracao& f) {
            resultado = f.apurar({t});
        });
        // Falls back to a result of this type when the engine reports none for it.
        ResultadoApuracao deste{t};
        for (const ResultadoApuracao& r : resultado)
            if (r.tipo == t)
                deste = r;
        MessageDialog::information(
            this, traduz(m_def.apurarTitulo),
            QCoreApplication::translate("TPaginaDirf",
                                        "Apuração concluída.\rLinhas mantidas, com o que foi "
                                        "digitado: %1\rDocumentos incluídos: %2\rLinhas "
                                        "removidas (documento não existe mais): %3")
                .arg(deste.mantidas)
                .arg(deste.incluidas)
                .arg(deste.removidas));
    } catch (const Abort&) {
        // Abort passes through untouched, so the error box below never shows for it.
        throw;
    } catch (const std::exception& e) {
        MessageDialog::error(this, QCoreApplication::translate("TPaginaDirf", "Apurar Reinf"),
                             erroRetornado(traduz(m_def.apurarErro), e));
    }
}

// The question depends on whether any row is already authorized. The open state is checked after
// the answer. Errors are worded as a failed reopening because deletion may involve the Receita.
void TSubPaginaPagamentos::btnExcluirClick() {
    bool autorizado = false;
    for (int linha = 0; linha < query.recordCount(); ++linha)
        autorizado = autorizado || situacaoRfb(linha) == QLatin1String("A");
    const bool confirmado =
        autorizado
            ? MessageDialog::question(
                  this, traduz(m_def.excluirTituloAutorizado),
                  QCoreApplication::translate(
                      "TPaginaDirf",
                      "ATENÇÃO! Este evento já foi autorizado anteriormente pela Receita.") +
                      '\r' +
                      QCoreApplication::translate(
                          "TPaginaDirf", "O sistema enviará à Receita a exclusão dos pagamentos já "
                                         "autorizados.") +
                      '\r' + QCoreApplication::translate("TPaginaDirf", "Deseja continuar?"))
            : MessageDialog::question(this, traduz(m_def.apurarTitulo),
                                      traduz(m_def.excluirPergunta));
    if (!confirmado || !m_dirf.apuracaoAberta())
        return;
    const EnumTipoEvento t = tipo();
    try {
        m_dirf.area().executaAcao(traduz(m_def.apurarTitulo),
                                  [t](TFluxoApuracao& fluxo) { ExcluirPagamentos(fluxo, t); });
    } catch (const Abort&) {
        throw;
    } catch (const std::exception& e) {
        MessageDialog::error(
            this, QCoreApplication::translate("TPaginaDirf", "Reabrir Reinf"),
            erroRetornado(QCoreApplication::translate(
                              "TPaginaDirf", "Não foi possivel reabrir o Reinf na Receita."),
                          e));
    }
}

// ---- R-4040 and R-4080: rows typed in their dialogs -----------------------------------------

struct DefDigitada {
    EnumTipoEvento tipo;
    const char* chave;
    // Sequence name from which ProximoSequencial takes the key of a new row.
    const char* sequencia;
    // Zeroed on insert together with the IR base and value.
    const char* valorPrincipal; // the money field the user types first
    const char* titulo;
    // Select with %1 for the row-state expression.
    const char* consulta;
    const char* insercao;
    const char* modificacao;
    const char* exclusao;
    // Table name used only in the write guard.
    const char* tabela;
};

// The insert has no guard, because a new row has no event yet. The update and delete carry the
// guard.
const DefDigitada R4040 = {
    teR4040,
    "id_reinf_4040",
    "ORVIX_FIS.SQ_REINF_4040",
    "valor_liquido",
    QT_TRANSLATE_NOOP("TPaginaDirf",
                      " R-4040 - Pagamentos/créditos a beneficiários não identificados"),
    R"SQL(select r.*, e.razao_social, left(nr.descricao, 190) as descricao,%1
  from orvix_fis.reinf_4040 r
  join orvix_fis.empresa e on e.codigo_empresa = r.codigo_empresa
  left join orvix_fis.natureza_rendimentos nr
    on nr.codigo_natureza_rendimento = r.codigo_natureza_rendimento
 where r.id_reinf_apuracao = :id_reinf_apuracao
 order by r.data_fato_gerador, r.id_reinf_4040)SQL",
    R"SQL(insert into orvix_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, id_reinf_evento,
   codigo_empresa, data_fato_gerador, descricao_pagamento, codigo_natureza_rendimento,
   valor_liquido, valor_base_ir, valor_ir, data_encerramento)
values (:id_reinf_4040, :id_reinf_apuracao, :id_reinf_evento, :codigo_empresa,
   :data_fato_gerador, :descricao_pagamento, :codigo_natureza_rendimento, :valor_liquido,
   :valor_base_ir, :valor_ir, :data_encerramento))SQL",
    R"SQL(update orvix_fis.reinf_4040 set codigo_empresa = :codigo_empresa,
   data_fato_gerador = :data_fato_gerador, descricao_pagamento = :descricao_pagamento,
   codigo_natureza_rendimento = :codigo_natureza_rendimento, valor_liquido = :valor_liquido,
   valor_base_ir = :valor_base_ir, valor_ir = :valor_ir, data_encerramento = :data_encerramento
 where id_reinf_4040 = :old_id_reinf_4040)SQL",
    "delete from orvix_fis.reinf_4040 where id_reinf_4040 = :old_id_reinf_4040",
    "orvix_fis.reinf_4040"};

// The paying source is a left join, so a row without one is still listed, with a null code and
// name.
const DefDigitada R4080 = {
    teR4080,
    "id_reinf_4080",
    "ORVIX_FIS.SQ_REINF_4080",
    "valor_bruto",
    QT_TRANSLATE_NOOP("TPaginaDirf", "R-4080 - Retenção no recebimento"),
    R"SQL(select r.*, e.razao_social, en.codigo_entidade, en.cpf_cnpj, en.nome,
       left(nr.descricao, 190) as descricao,%1
  from orvix_fis.reinf_4080 r
  join orvix_fis.empresa e on e.codigo_empresa = r.codigo_empresa
  left join orvix_ven.entidade en on en.id_entidade = r.id_entidade_fonte_pagadora
  left join orvix_fis.natureza_rendimentos nr
    on nr.codigo_natureza_rendimento = r.codigo_natureza_rendimento
 where r.id_reinf_apuracao = :id_reinf_apuracao
 order by r.data_recebimento, r.id_reinf_4080)SQL",
    R"SQL(insert into orvix_fis.reinf_4080 (id_reinf_4080, id_reinf_apuracao, id_reinf_evento,
   codigo_empresa, data_recebimento, id_entidade_fonte_pagadora, codigo_natureza_rendimento,
   valor_bruto, valor_base_ir, valor_ir, observacao)
values (:id_reinf_4080, :id_reinf_apuracao, :id_reinf_evento, :codigo_empresa,
   :data_recebimento, :id_entidade_fonte_pagadora, :codigo_natureza_rendimento, :valor_bruto,
   :valor_base_ir, :valor_ir, :observacao))SQL",
    R"SQL(update orvix_fis.reinf_4080 set codigo_empresa = :codigo_empresa,
   data_recebimento = :data_recebimento,
   id_entidade_fonte_pagadora = :id_entidade_fonte_pagadora,
   codigo_natureza_rendimento = :codigo_natureza_rendimento, valor_bruto = :valor_bruto,
   valor_base_ir = :valor_base_ir, valor_ir = :valor_ir, observacao = :observacao
 where id_reinf_4080 = :old_id_reinf_4080)SQL",
    "delete from orvix_fis.reinf_4080 where id_reinf_4080 = :old_id_reinf_4080",
    "orvix_fis.reinf_4080"};

// Rows of this tab are added, changed and removed through their detail dialogs, with the dataset's
// insert, modify and delete statements. New rows get their key and zeros in afterInsert.
class TSubPaginaDigitada : public TSubPaginaDirf {
public:
    TSubPaginaDigitada(TPaginaDirf& dirf, const DefDigitada& def)
        : TSubPaginaDirf(dirf, def.tipo), m_def(def) {
        query.setSql(
            QString::fromLatin1(def.consulta).arg(QLatin1String(SituacaoLinha)).toStdString());
        query.setKeyFields({def.chave});
        m_update.setInsertSql(def.insercao);
        m_update.setModifySql(
            (QString::fromLatin1(def.modificacao) + somenteNaoEnviado(def.tabela)).toStdString());
        m_update.setDeleteSql(
            (QString::fromLatin1(def.exclusao) + somenteNaoEnviado(def.tabela)).toStdString());
        query.setUpdateObject(&m_update);
        query.afterInsert = [this](DataSet& ds) { valoresIniciais(ds); };
        grid->setDataSet(&query, colunas());
        btnAcao->setToolTip(QString());
        retranslateUi();
    }

    QString titulo() const override { return traduz(m_def.titulo); }

    void retranslateUi() override {
        TSubPaginaDirf::retranslateUi();
        btnAcao->setText(QCoreApplication::translate("TPaginaDirf", "Incluir"));
        btnAcao->setToolTip(QCoreApplication::translate("TPaginaDirf", "Inclui Item"));
        btnExcluir->setToolTip(QCoreApplication::translate("TPaginaDirf", "Exclui Item"));
    }

protected:
    // Every column here is read-only: the grid only shows the rows, and editing happens in the
    // dialogs.
    std::vector<GridColumn> colunas() const override {
        const char* const retencao = QT_TRANSLATE_NOOP("TPaginaDirf", "Retenção");
        if (m_def.tipo == teR4040)
            return {
                coluna("situacao_rfb", "Situação"),
                coluna("codigo_empresa", "Emp."),
                coluna("codigo_natureza_rendimento", "Natureza Rendimento"),
                coluna("descricao", "Descrição"),
                coluna("data_fato_gerador", QT_TRANSLATE_NOOP("TPaginaDirf", "Data Fato Gerador")),
                coluna("descricao_pagamento",
                       QT_TRANSLATE_NOOP("TPaginaDirf", "Descrição Pagamento")),
                dinheiro("valor_liquido", QT_TRANSLATE_NOOP("TPaginaDirf", "Valor Líquido"),
                         retencao),
                dinheiro("valor_base_ir", QT_TRANSLATE_NOOP("TPaginaDirf", "Valor Base IR"),
                         retencao),
                dinheiro("valor_ir", "Valor IR", retencao),
                coluna("data_encerramento", "Data Escr. Contábil", "Informações de Pagamento")};
        return {
            coluna("situacao_rfb", "Situação"),
            coluna("codigo_empresa", "Emp."),
            coluna("codigo_entidade", QT_TRANSLATE_NOOP("TPaginaDirf", "Código Fonte Pagadora")),
            coluna("nome", "Descrição"),
            coluna("codigo_natureza_rendimento", "Natureza Rendimento"),
            coluna("descricao", "Descrição"),
            coluna("data_recebimento", QT_TRANSLATE_NOOP("TPaginaDirf", "Data Recebimento")),
            dinheiro("valor_bruto", "Valor Bruto", retencao),
            dinheiro("valor_base_ir", "Valor Base IR", retencao),
            dinheiro("valor_ir", "Valor IR", retencao),
            coluna("observacao", QT_TRANSLATE_NOOP("TPaginaDirf", "Observação"),
                   QT_TRANSLATE_NOOP("TPaginaDirf", "Informação de Pagamento"))};
    }

    // The Volta guard runs on any exit, exceptions included. It cancels an edit the dialog left
    // open. It goes back to the saved row only when the tab had rows and now has more than one.
    // Example: an empty tab that gains one row stays on the new row; a tab of three that gains one
    // returns to the row selected before.
    void btnAcaoClick() override {
        if (!m_dirf.validarResponsavelDirf())
            return;
        // the rows are written at once: the responsible person they depend on goes first
        m_dirf.area().gravaRegistro();
        // Checked before the dialog, because a bookmark taken on an empty dataset has no row to
        // return to.
        const bool tinhaLinhas = query.recordCount() > 0;
        const auto marca = query.bookmark();
        struct Volta {
            DataSet& q;
            bool tinhaLinhas;
            DataSet::Bookmark marca;
            ~Volta() {
                if (q.isEditing())
                    q.cancel();
                if (tinhaLinhas && q.recordCount() > 1)
                    q.gotoBookmark(marca);
            }
        } volta{query, tinhaLinhas, marca};
        if (m_def.tipo == teR4040) {
            // A new dialog for each click, owned by the workspace window and gone when the method
            // ends.
            TF_ApuracaoReinfDetalhesR4040 dialogo(m_dirf, m_dirf.area().janela());
            dialogo.NovoRegistro(query);
        } else {
            TF_ApuracaoReinfDetalhesR4080 dialogo(m_dirf, m_dirf.area().janela());
            dialogo.NovoRegistro(query);
        }
    }

    // A typed row goes by its event's state: unsent, it is deleted; accepted, its event is
    // withdrawn through R-9000 first (never inside a screen transaction) and the row deleted
    // once the exclusion released it; in processing, nothing changes.
    void btnExcluirClick() override {
        // No current row, nothing to delete.
        if (query.recNo() < 0)
            return;
        const QString situacao = situacaoRfb(query.recNo());
        // 'P' refuses the deletion, 'A' first withdraws the event, and any other state deletes
        // with a question.
        if (situacao == QLatin1String("P")) {
            aviso(this, QCoreApplication::translate(
                            "TPaginaDirf", "O evento deste registro está em processamento na "
                                           "Receita: consulte-o antes de excluí-lo."));
            return;
        }
        if (situacao == QLatin1String("A") && !excluiEventoAutorizado())
            return;
        // An authorized row was already confirmed in excluiEventoAutorizado, so the dialog does
        // not ask again.
        const bool perguntar = situacao != QLatin1String("A");
        if (m_def.tipo == teR4040) {
            TF_ApuracaoReinfDetalhesR4040 dialogo(m_dirf, m_dirf.area().janela());
            dialogo.ExcluiRegistro(query, perguntar, true);
        } else {
            TF_ApuracaoReinfDetalhesR4080 dialogo(m_dirf, m_dirf.area().janela());
            dialogo.ExcluiRegistro(query, perguntar, true);
        }
    }

private:
    // True when the row's event was withdrawn and the row, released, may go.
    bool excluiEventoAutorizado() {
        if (!MessageDialog::question(
                this, traduz(m_def.titulo),
                QCoreApplication::translate(
                    "TPaginaDirf",
                    "ATENÇÃO! Este evento já foi autorizado anteriormente pela Receita.") +
                    '\r' +
                    QCoreApplication::translate("TPaginaDirf",
                                                "O sistema enviará à Receita a exclusão do "
                                                "evento deste registro.") +
                    '\r' + QCoreApplication::translate("TPaginaDirf", "Deseja continuar?")))
            return false;
        // Key and event are read before the action, because the action reads the pages again and
        // the cursor's row may change.
        const long long chave = query.field(m_def.chave).asInteger();
        const IdReinf evento = query.field("id_reinf_evento").asInteger();
        const EnumTipoEvento t = tipo();
        try {
            m_dirf.area().executaAcao(traduz(m_def.titulo), [t, evento](TFluxoApuracao& fluxo) {
                fluxo.excluir(t, evento);
            });
        } catch (const Abort&) {
            throw;
        } catch (const std::exception& e) {
            MessageDialog::error(
                this, QCoreApplication::translate("TPaginaDirf", "Reabrir Reinf"),
                erroRetornado(QCoreApplication::translate(
                                  "TPaginaDirf", "Não foi possivel reabrir o Reinf na Receita."),
                              e));
            return false;
        }
        // the pages were read again: the row is back under the cursor, released or not
        return query.locate(m_def.chave, std::int64_t(chave)) &&
               query.field("id_reinf_evento").isNull();
    }

    // The new row gets its key from the event's sequence and the current assessment's id, and its
    // three money fields start at zero, all before any typed value.
    void valoresIniciais(DataSet& ds) {
        ds.field(m_def.chave).setValue(std::int64_t(ProximoSequencial(m_def.sequencia)));
        ds.field("id_reinf_apuracao").setValue(std::int64_t(m_dirf.area().idApuracao()));
        for (const char* campo : {m_def.valorPrincipal, "valor_base_ir", "valor_ir"})
            ds.field(campo).setValue(orvix::Decimal(0));
    }

    const DefDigitada& m_def;
};

} // namespace

// ---- TSubPaginaDirf --------------------------------------------------------------------------

TSubPaginaDirf::TSubPaginaDirf(TPaginaDirf& dirf, EnumTipoEvento tipo)
    : m_dirf(dirf), m_tipo(tipo) {
    // The tab and its grid get names built from the event's text, so each of the four sub-pages
    // has distinct object names.
    setObjectName(QStringLiteral("TbS_") + QString::fromStdString(TipoEventoTexto(tipo)));
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnAcao = new QPushButton(this);
    btnAcao->setObjectName(QStringLiteral("btnAcao"));
    btnExcluir = new QPushButton(this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnExportar = new QToolButton(this);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    barra->addWidget(btnAcao);
    barra->addWidget(btnExcluir);
    barra->addStretch(1);
    barra->addWidget(btnExportar);
    layout->addLayout(barra);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("View_") + QString::fromStdString(TipoEventoTexto(tipo)));
    grid->setFooterVisible(true);
    layout->addWidget(grid, 1);
    m_abertura.hideWhileLoading(grid->footer());
    // the buttons and the cells wait for every row
    connect(&m_abertura, &ProgressiveOpen::completed, this, guardedSlot(this, [this] {
        m_completa = true;
        aplicarEdicao(m_aberta);
    }));
    // Each button calls a virtual, so the two subclasses decide what Apurar/Incluir and Excluir
    // do.
    connect(btnAcao, &QPushButton::clicked, this, guardedSlot(this, [this] { btnAcaoClick(); }));
    connect(btnExcluir, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnExcluirClick(); }));
    connect(btnExportar, &QToolButton::clicked, this,
            guardedSlot(this, [this] { SpeedButtonExportarClick(); }));
}

// The columns are rebuilt only once a dataset is set. The subclasses set it in their constructors
// before calling this.
void TSubPaginaDirf::retranslateUi() {
    if (grid->gridModel()->dataSet())
        grid->setDataSet(&query, colunas()); // the captions in the new language
    btnAcao->setText(QCoreApplication::translate("TPaginaDirf", "Apurar"));
    btnExcluir->setText(QCoreApplication::translate("TPaginaDirf", "Excluir"));
    btnExportar->setText(QCoreApplication::translate("TPaginaDirf", "Exportar"));
    btnExportar->setToolTip(QCoreApplication::translate("TPaginaDirf", "Exportar"));
}

// m_apuracaoLida = -1 makes lida() false, so the next entry or tab change reads again. m_completa
// is true because nothing is pending.
void TSubPaginaDirf::fechar() {
    m_abertura.cancel();
    query.close();
    m_completa = true;
    m_apuracaoLida = -1;
}

// True only when the rows read belong to the workspace's current assessment, the dataset is open
// or still reading, and the workspace record is active with a stored id. Example: moving to
// another assessment changes idApuracao, so the tab is read again.
bool TSubPaginaDirf::lida() const {
    orvix::data::DataSet* registro = m_dirf.area().registro();
    return m_apuracaoLida >= 0 && (query.isActive() || lendo()) && registro &&
           registro->isActive() && !registro->field("id_reinf_apuracao").isNull() &&
           m_apuracaoLida == m_dirf.area().idApuracao();
}

// The page's SQL is kept from before the first read, because the progressive reading adds its own
// limits to the dataset's SQL. An assessment without a stored id ends with no rows and nothing
// pending. Otherwise the id is bound, and the buttons stay off until reading completes.
void TSubPaginaDirf::abrir() {
    if (m_sqlPagina.empty())
        m_sqlPagina = query.sql(); // the reading below adds its own limits to the dataset's
    query.close();
    m_completa = true;
    m_apuracaoLida = -1;
    if (m_dirf.area().registro()->field("id_reinf_apuracao").isNull())
        return; // a new assessment has no rows yet
    m_apuracaoLida = m_dirf.area().idApuracao();
    query.bind("id_reinf_apuracao", std::int64_t(m_apuracaoLida));
    m_completa = false;
    aplicarEdicao(m_aberta);
    // A visible tab waits VisibleWaitMs; a hidden one passes 0.
    m_abertura.open(m_sqlPagina, isVisible() ? ProgressiveOpen::VisibleWaitMs : 0);
}

// "NE" for a row out of range, a dataset without the field, or a null value, so a row with no
// event counts as unsent, as in the SQL's coalesce.
QString TSubPaginaDirf::situacaoRfb(int linha) const {
    const int campo = query.fieldIndex("situacao_rfb");
    if (linha < 0 || campo < 0 || linha >= query.recordCount())
        return QStringLiteral("NE");
    const Value valor = query.valueAt(linha, campo);
    return orvix::data::isNull(valor) ? QStringLiteral("NE")
                                      : QString::fromStdString(orvix::data::toText(valor));
}

// All three must hold: reading complete, assessment open, row unsent. The database guard applies
// the same rule to the written row.
bool TSubPaginaDirf::linhaEditavel(int linha) const {
    return m_completa && m_dirf.apuracaoAberta() && situacaoRfb(linha) == QLatin1String("NE");
}

// aberta is stored for the completion handler. Export depends only on reading being complete. The
// repaint refreshes which cells show as editable.
void TSubPaginaDirf::aplicarEdicao(bool aberta) {
    m_aberta = aberta;
    btnAcao->setEnabled(aberta && m_completa);
    btnExcluir->setEnabled(aberta && m_completa);
    btnExportar->setEnabled(m_completa);
    grid->view()->viewport()->update();
}

// Exports only when rows were read.
void TSubPaginaDirf::SpeedButtonExportarClick() {
    if (query.isActive() && query.recordCount() > 0)
        ExportaGridExcel(grid);
}

// ---- TPaginaDirf -----------------------------------------------------------------------------

std::function<Value(QWidget*, const PesquisaDirf&)> TPaginaDirf::pesquisar =
    [](QWidget* parent, const PesquisaDirf& p) -> Value {
    // The shared search form is used when it exists; otherwise a local dialog lives for this one
    // search.
    if (F_PesquisaGlobal5)
        return F_PesquisaGlobal5->Open(p.sql, p.colunaResultado, p.colunaPadrao, p.operador,
                                       pgWordSearch);
    TF_PesquisaGlobal5 dialogo(parent);
    return dialogo.Open(p.sql, p.colunaResultado, p.colunaPadrao, p.operador, pgWordSearch);
};

// The four sub-pages are added in the same order as m_subPaginas, so tab index i is sub-page i,
// which retranslateUi relies on. A tab change reads the shown tab only after ligaRegistro has
// bound the editor. F3 on the editor clicks the search button.
TPaginaDirf::TPaginaDirf(TContextoPagina& area) : TPaginaEvento(area, teR4010) {
    setObjectName(QStringLiteral("tbDIRF"));
    auto* barra = static_cast<QHBoxLayout*>(barraTitulo->layout());
    lblResponsavel = lblTitulo;
    // The title label takes no spare width; the name label (stretch 1) gets it.
    barra->setStretchFactor(lblTitulo, 0);
    Edt_CodigoResponsavel = new DBEdit(barraTitulo);
    Edt_CodigoResponsavel->setObjectName(QStringLiteral("Edt_CodigoResponsavel"));
    Edt_CodigoResponsavel->setMaximumWidth(100);
    b_entidade = new QToolButton(barraTitulo);
    b_entidade->setObjectName(QStringLiteral("b_entidade"));
    b_entidade->setText(QStringLiteral("…"));
    lblNomeResponsavel = new QLabel(barraTitulo);
    lblNomeResponsavel->setObjectName(QStringLiteral("lblNomeResponsavel"));
    barra->addWidget(Edt_CodigoResponsavel);
    barra->addWidget(b_entidade);
    barra->addWidget(lblNomeResponsavel, 1);
    PgC_Dirf = new QTabWidget(this);
    PgC_Dirf->setObjectName(QStringLiteral("PgC_Dirf"));
    PgC_Dirf->setUsesScrollButtons(false);
    TbS_R4010 = new TSubPaginaPagamentos(*this, R4010);
    TbS_R4020 = new TSubPaginaPagamentos(*this, R4020);
    TbS_R4040 = new TSubPaginaDigitada(*this, R4040);
    TbS_R4080 = new TSubPaginaDigitada(*this, R4080);
    m_subPaginas = {TbS_R4010, TbS_R4020, TbS_R4040, TbS_R4080};
    for (TSubPaginaDirf* sub : m_subPaginas)
        PgC_Dirf->addTab(sub, QString());
    corpo->addWidget(PgC_Dirf, 1);
    // Leaving the editor checks the code and stores or clears the responsible person's id and
    // name.
    Edt_CodigoResponsavel->link().OnExit = [this] { Edt_CodigoResponsavelExit(); };
    connect(b_entidade, &QToolButton::clicked, this,
            guardedSlot(this, [this] { b_entidadeClick(); }));
    connect(PgC_Dirf, &QTabWidget::currentChanged, this, guardedSlot(this, [this] {
                if (Edt_CodigoResponsavel->link().hasField())
                    abrirVisivelSeFechada();
            }));
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), Edt_CodigoResponsavel);
    f3->setContext(Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, b_entidade, &QToolButton::click);
    retranslateUi();
}

// The title is translated in the detail form's context, not in this file's.
QString TPaginaDirf::titulo() const {
    return QCoreApplication::translate("TF_ApuracaoReinfDetalhes",
                                       QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "DIRF"));
}

// Example: "R-4010 - Pagamentos/créditos a beneficiário pessoa física" shows "R-4010" on the tab
// and the whole title as its tooltip.
void TPaginaDirf::retranslateUi() {
    lblResponsavel->setText(QCoreApplication::translate("TPaginaDirf", "Responsável"));
    b_entidade->setToolTip(QCoreApplication::translate("TPaginaDirf", "Pesquisar o responsável"));
    for (int i = 0; i < m_subPaginas.size(); ++i) {
        m_subPaginas[i]->retranslateUi();
        // the event's code on the tab, so the four are in view; the whole title in the tooltip
        const QString titulo = m_subPaginas[i]->titulo();
        PgC_Dirf->setTabText(i, titulo.section(QStringLiteral(" - "), 0, 0));
        PgC_Dirf->setTabToolTip(i, titulo);
    }
}

// Binds the editor once per record dataset and does nothing when there is no record or it is
// already bound.
void TPaginaDirf::ligaRegistro() {
    DataSet* registro = area().registro();
    if (!registro || Edt_CodigoResponsavel->link().dataSet() == registro)
        return;
    Edt_CodigoResponsavel->setField(registro, QStringLiteral("codigo_entidade"));
}

// Open means a workspace record that is active and whose situation is "AB".
bool TPaginaDirf::apuracaoAberta() const {
    return area().registro() && area().registro()->isActive() &&
           area().situacao() == QLatin1String("AB");
}

// A new assessment ("AB", not stored yet) already takes its responsible person and the
// workflow's Apurar/Excluir, which store the record first; typed rows wait for it to be stored.
void TPaginaDirf::aplicarEdicao(const QString& situacao) {
    // Binds first, so the editor's enabled state applies to the current record.
    ligaRegistro();
    const bool aberta = apuracaoAberta();
    const bool guardada = aberta && situacao == QLatin1String("AB");
    Edt_CodigoResponsavel->setEnabled(aberta);
    b_entidade->setEnabled(aberta);
    for (TSubPaginaDirf* sub : m_subPaginas)
        sub->aplicarEdicao(sub == TbS_R4010 || sub == TbS_R4020 ? aberta : guardada);
    if (area().registro() && area().registro()->isActive())
        lblNomeResponsavel->setText(
            QString::fromStdString(area().registro()->field("nome").asString()));
}

// Nothing changes while the initial date is null. Otherwise the period runs from the first day of
// that date's month to the last moment of the same month.
void TPaginaDirf::defineDatasPeriodo() {
    if (area().registro()->field("data_inicial").isNull())
        return;
    V_DataInicioPeriodo = area().dataInicial().firstDayOfMonth();
    V_DataUltimoDiaPeriodo = UltimoMomentoDoMes(V_DataInicioPeriodo);
}

// Every tab is closed and only the shown one read, so the others read again when they are next
// shown.
void TPaginaDirf::atualizar() {
    ligaRegistro();
    defineDatasPeriodo();
    abrirPaginaDirf();
}

// The rows are read again when an action changed their types (atualizar); entering the page
// reads only a sub-page that holds none of this assessment's rows.
void TPaginaDirf::aoEntrar() {
    ligaRegistro();
    defineDatasPeriodo();
    abrirVisivelSeFechada();
}

// Only the four event types of the sub-pages have a tab here.
bool TPaginaDirf::mostra(EnumTipoEvento tipo) const {
    return subPagina(tipo) != nullptr;
}

// True while any tab, shown or not, is still reading.
bool TPaginaDirf::lendo() const {
    return std::any_of(m_subPaginas.begin(), m_subPaginas.end(),
                       [](const TSubPaginaDirf* sub) { return sub->lendo(); });
}

// Closing every tab first makes lida() false for the hidden ones.
void TPaginaDirf::abrirPaginaDirf() {
    for (TSubPaginaDirf* sub : m_subPaginas)
        sub->fechar();
    if (auto* visivel = qobject_cast<TSubPaginaDirf*>(PgC_Dirf->currentWidget()))
        visivel->abrir();
}

// An already read tab keeps its rows and its cursor.
void TPaginaDirf::abrirVisivelSeFechada() {
    if (auto* visivel = qobject_cast<TSubPaginaDirf*>(PgC_Dirf->currentWidget());
        visivel && !visivel->lida())
        visivel->abrir();
}

TSubPaginaDirf* TPaginaDirf::subPagina(EnumTipoEvento tipo) const {
    for (TSubPaginaDirf* sub : m_subPaginas)
        if (sub->tipo() == tipo)
            return sub;
    return nullptr;
}

// Needs a non-blank code and a stored id. A code typed and refused clears the id in
// Edt_CodigoResponsavelExit, so it fails here. On failure it warns and focuses the editor when it
// can take focus.
bool TPaginaDirf::validarResponsavelDirf() {
    DataSet& registro = *area().registro();
    // the stored reference counts: a code typed and refused leaves no responsible person
    if (!QString::fromStdString(registro.field("codigo_entidade").asString()).trimmed().isEmpty() &&
        !registro.field("id_resonsavel_bloco_4000").isNull())
        return true;
    aviso(this, QCoreApplication::translate(
                    "TPaginaDirf",
                    "Não foi informado o Responsável pela apuração DIRF! Favor proceder com a "
                    "parametrização para continuar o processo de apuração!"));
    if (Edt_CodigoResponsavel->isEnabled() && Edt_CodigoResponsavel->isVisible())
        Edt_CodigoResponsavel->setFocus(Qt::OtherFocusReason);
    return false;
}

// define writes only a value that differs, putting the record in edit only then, so leaving an
// unchanged code leaves the record untouched. A blank or refused code clears the id and name. A
// refused one warns and throws Abort after clearing.
void TPaginaDirf::Edt_CodigoResponsavelExit() {
    DataSet& registro = *area().registro();
    auto define = [&registro](const char* campo, const Value& valor) {
        if (registro.field(campo).value() == valor)
            return;
        if (!registro.isEditing())
            registro.edit();
        registro.field(campo).setValue(valor);
    };
    const QString codigo = QString::fromStdString(registro.field("codigo_entidade").asString());
    EntidadeConferida conferida;
    // The check runs only for a non-blank code.
    if (!codigo.trimmed().isEmpty())
        conferida = ConfereResponsavel(codigo);
    const bool aceito = !codigo.trimmed().isEmpty() && conferida.aviso.isEmpty();
    define("id_resonsavel_bloco_4000",
           aceito ? Value(std::int64_t(conferida.id)) : Value(orvix::data::Null{}));
    define("nome", aceito ? Value(conferida.nome.toStdString()) : Value(orvix::data::Null{}));
    lblNomeResponsavel->setText(conferida.nome);
    if (!conferida.aviso.isEmpty()) {
        aviso(this, conferida.aviso);
        throw Abort();
    }
}

// Lists person entities ('F') that have an active employee. A cancelled search changes nothing. A
// chosen code is written into the record and passes the same check as a typed one.
void TPaginaDirf::b_entidadeClick() {
    Edt_CodigoResponsavel->setFocus(Qt::OtherFocusReason);
    const Value escolhido =
        pesquisar(this, {QStringLiteral(
                             R"SQL(select e.codigo_entidade as "Código", e.nome as "Descrição",
       left(translate(e.cpf_cnpj, '/.-', ''), 11) as "CPF"
  from orvix_ven.entidade e
 where e.tipo_entidade = 'F'
   and exists (select 1 from orvix_rh.funcionario f
                where f.id_entidade = e.id_entidade and f.situacao = 'A')
 order by e.nome, e.codigo_entidade)SQL"),
                         1, 3, 3});
    if (orvix::data::isNull(escolhido))
        return;
    DataSet& registro = *area().registro();
    if (!registro.isEditing())
        registro.edit();
    registro.field("codigo_entidade").setValue(escolhido);
    Edt_CodigoResponsavelExit();
}
