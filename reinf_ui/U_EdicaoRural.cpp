/*
 * Shared work of the rural-production and CPRB editors. A required field that is empty refuses the
 * post with a message and a silent `orvix::data::Abort`. A parent that is still being inserted is
 * posted and put back in edit, so its key exists before any child row is written. After a child is
 * edited elsewhere, the child query is reopened from the parent's key. `TEditorRural` keeps a list
 * of child queries edited in place and posts their pending rows before any save or exit. It also
 * keeps a list of widgets whose source texts are translated again on each language change.
 */
#include "reinf_ui/U_EdicaoRural.h"

#include "datalayer/abort.h"
#include "datalayer/query.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/messagedialog.h"
#include "reinf_ui/U_ContextoPagina.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using orvix::data::DataSet;
using orvix::data::Query;
using orvix::data::Value;

namespace rural {

// The query must alias the event as `e` and the exclusion as `x`. The order of the branches
// matters: a missing event wins over any `x`. Only an `x` in 'P' or 'A' overrides the event. Any
// other `x` state, or no `x` row at all (so its column is null), falls through to the event's own
// state.
const char* const SituacaoLinhaSql = R"SQL(case
         when e.id_reinf_evento is null then 'NE'
         when x.situacao_rfb = 'P' then 'P'
         when x.situacao_rfb = 'A' then 'NE'
         else e.situacao_rfb end)SQL";

// Only the first "%SITUACAO%" is replaced. Without the marker, `find` gives `npos` and
// `std::string::replace` throws `std::out_of_range`, so every query passed here must contain it.
std::string comSituacaoLinha(const char* sql) {
    std::string texto = sql;
    const std::string marca = "%SITUACAO%";
    texto.replace(texto.find(marca), marca.size(), SituacaoLinhaSql);
    return texto;
}

QString traduz(const char* fonte) {
    return QCoreApplication::translate("Rural", fonte);
}

// With `descarta`, the insert or edit is cancelled before the box shows. The `Abort` thrown after
// the message is what stops the caller's post.
void recusa(QWidget* tela, DataSet& ds, const char* titulo, const char* mensagem, bool descarta) {
    if (descarta)
        ds.cancel();
    MessageDialog::error(tela, traduz(titulo), traduz(mensagem));
    throw orvix::data::Abort();
}

// Null and the empty string both count as empty. A text made only of spaces does not.
bool vazio(DataSet& ds, const char* campo) {
    return ds.field(campo).isNull() || ds.field(campo).asString().empty();
}

// Because `recusa` throws, the check stops at the first empty field in list order, so each attempt
// shows a single message.
void exigeCampos(QWidget* tela, DataSet& ds, const char* titulo,
                 std::initializer_list<Exigencia> exigencias, bool descarta) {
    for (const Exigencia& e : exigencias)
        if (vazio(ds, e.campo))
            recusa(tela, ds, titulo, e.mensagem, descarta);
}

// The cached changes are applied to the database first and only then marked as committed in the
// dataset.
void gravaJa(DataSet& ds) {
    ds.applyUpdates();
    ds.commitUpdates();
}

// Only a record in insert state is posted. Putting it back in edit lets the user keep changing the
// same record while its children already have a key to refer to.
void postaSeNovo(DataSet& ds) {
    if (ds.state() != orvix::data::DataSetState::Insert)
        return;
    ds.post();
    ds.edit();
}

// The query is closed before the parameter changes. The value is read from the parent field with
// the same name as the parameter.
void reabreFilho(DataSet& filho, DataSet& pai, const char* chave) {
    filho.close();
    filho.bind(chave, pai.field(chave).value());
    filho.open();
}

// `Abort` passes through untouched, so silent refusals still reach the screen. Any other
// `std::exception` is shown with `aviso`'s texts followed by `what()`. `aviso` is only called when
// a failure happens. Exceptions not derived from `std::exception` are not caught here.
void executaNaReceita(TContextoPagina& area, const QString& titulo,
                      const std::function<void(TFluxoApuracao&)>& acao,
                      const std::function<Aviso()>& aviso) {
    try {
        area.executaAcao(titulo, acao);
    } catch (const orvix::data::Abort&) {
        throw;
    } catch (const std::exception& e) {
        const Aviso a = aviso();
        MessageDialog::error(area.janela(), a.titulo, a.texto + QString::fromUtf8(e.what()));
    }
}

// When the shared `F_PesquisaGlobal5` instance exists it is reused. Otherwise a dialog parented to
// `tela` is created and lives only for this call.
std::function<Value(QWidget*, const QString&, int)> pesquisa = [](QWidget* tela, const QString& sql,
                                                                  int resultado) {
    if (F_PesquisaGlobal5)
        return F_PesquisaGlobal5->Open(sql, resultado, 2, 1, pgWordSearch);
    TF_PesquisaGlobal5 dialogo(tela);
    return dialogo.Open(sql, resultado, 2, 1, pgWordSearch);
};

// The first column, "ID", is the suspension row's id that the lookup returns. A process overlaps
// the month when it starts before the first day of the next month and either has no end or ends on
// or after the month's first day. So a process valid only on the month's last day is still listed.
QString sqlProcessosDoMes(long long idApuracao) {
    return QStringLiteral(R"SQL(select s.id_reinf_processo_suspensao as "ID",
       p.numero_processo as "Numero Processo", i.descricao as "Indicativo Suspensão",
       case p.codigo_tipo_processo when 1 then 'Administrativo' when 2 then 'Judicial' end
         as "Tipo Processo",
       p.inicio_validade as "Inicio Validade", p.fim_validade as "Fim Validade"
  from orvix_fis.reinf_processo_suspensao s
  join orvix_fis.reinf_processo p on p.id_reinf_processo = s.id_reinf_processo
  left join orvix_fis.v_reinf_indicativo_suspensao i on i.codigo = s.codigo_indicativo_suspensao
  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = %1
 where p.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(a.codigo_empresa))
   and p.inicio_validade < (a.data_inicial + interval '1 month')::date
   and (p.fim_validade is null or p.fim_validade >= a.data_inicial))SQL")
        .arg(idApuracao);
}

// When nothing is chosen, `filho` is not touched at all. The extra query only fills the display
// fields of the chosen suspension. Edit is entered only when needed, because a row just appended
// by `adicionaNoLugar` is already being inserted.
bool escolheProcesso(QWidget* tela, DataSet& filho, long long idApuracao) {
    const Value escolha = pesquisa(tela, sqlProcessosDoMes(idApuracao), 1);
    if (orvix::data::isNull(escolha))
        return false;
    Query q("data_base", R"SQL(select i.descricao, p.numero_processo
  from orvix_fis.reinf_processo_suspensao s
  join orvix_fis.reinf_processo p on p.id_reinf_processo = s.id_reinf_processo
  left join orvix_fis.v_reinf_indicativo_suspensao i on i.codigo = s.codigo_indicativo_suspensao
 where s.id_reinf_processo_suspensao = :id)SQL");
    q.bind("id", escolha).open();
    if (!filho.isEditing())
        filho.edit();
    filho.field("id_reinf_processo_suspensao").setValue(escolha);
    filho.field("descricao_indicativo_suspensao").setValue(q.field("descricao").value());
    filho.field("numero_processo").setValue(q.field("numero_processo").value());
    return true;
}

// The table and column names go into the SQL text and only the value is bound. When no row
// matches, 0 is returned.
long long apuracaoDoPai(const char* tabela, const char* chave, const Value& valor) {
    Query q("data_base", std::string("select id_reinf_apuracao from orvix_fis.") + tabela +
                             " where " + chave + " = :chave");
    q.bind("chave", valor).open();
    return q.eof() ? 0 : q.field("id_reinf_apuracao").asInteger();
}

// ---- Company of the establishment -----------------------------------------------------------

CampoEmpresa::CampoEmpresa(QWidget* parent, long long codigoEmpresaApuracao)
    : QWidget(parent), m_codigoEmpresaApuracao(codigoEmpresaApuracao) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edtEmpresa = new QLineEdit(this);
    edtEmpresa->setObjectName(QStringLiteral("edtEmpresa"));
    edtEmpresa->setMaximumWidth(80);
    btnEmpresa = new QToolButton(this);
    btnEmpresa->setObjectName(QStringLiteral("btnEmpresa"));
    btnEmpresa->setText(QStringLiteral("..."));
    lblNome = new QLabel(this);
    lblNome->setObjectName(QStringLiteral("lblNomeEmpresa"));
    layout->addWidget(edtEmpresa);
    layout->addWidget(btnEmpresa);
    layout->addWidget(lblNome, 1);
    connect(btnEmpresa, &QToolButton::clicked, this,
            guardedSlot(this, [this] { btnEmpresaClick(); }));
    connect(edtEmpresa, &QLineEdit::editingFinished, this,
            guardedSlot(this, [this] { edtEmpresaExit(); }));
}

// Companies are compared by the first 8 characters after `orvix.so_numero` of their `cgc`, so the
// assessment's own company is always in the list. The text ends inside the `where` clause, which
// lets `nomeDaEmpresa` append an `and` condition.
QString CampoEmpresa::sqlEmpresas() const {
    return QStringLiteral(R"SQL(select e.codigo_empresa, e.razao_social
  from orvix_fis.empresa e
 where substr(orvix.so_numero(e.cgc), 1, 8) =
       (select substr(orvix.so_numero(a.cgc), 1, 8) from orvix_fis.empresa a
         where a.codigo_empresa = %1))SQL")
        .arg(m_codigoEmpresaApuracao);
}

// Because the group filter is kept, a code that exists but is outside the CNPJ root gives an empty
// name, just as an unknown code does.
QString CampoEmpresa::nomeDaEmpresa(long long codigo) const {
    Query q("data_base", sqlEmpresas().toStdString() + "\n   and e.codigo_empresa = :codigo");
    q.bind("codigo", static_cast<std::int64_t>(codigo)).open();
    return q.eof() ? QString() : QString::fromStdString(q.field("razao_social").asString());
}

// Nothing happens while no dataset is set or it is closed. A null code clears both the edit and
// the name.
void CampoEmpresa::mostra() {
    if (!m_ds || !m_ds->isActive())
        return;
    const auto codigo = m_ds->field("codigo_empresa");
    edtEmpresa->setText(codigo.isNull() ? QString() : QString::number(codigo.asInteger()));
    lblNome->setText(codigo.isNull() ? QString() : nomeDaEmpresa(codigo.asInteger()));
}

// The chosen code is put into the edit and goes through `edtEmpresaExit`, so a choice from the
// list is checked exactly like a typed code.
void CampoEmpresa::btnEmpresaClick() {
    const Value escolha = pesquisa(window(), sqlEmpresas(), 1);
    if (orvix::data::isNull(escolha))
        return;
    edtEmpresa->setText(QString::fromStdString(orvix::data::toText(escolha)));
    edtEmpresaExit();
}

// The field is written only while the dataset is in edit; otherwise only the label changes. An
// empty text is accepted as null. A text such as "12a" fails the integer parse and is refused. A
// refusal also nulls the field and returns the focus to the edit.
bool CampoEmpresa::edtEmpresaExit() {
    const QString typed = edtEmpresa->text().trimmed();
    auto grava = [this](const Value& v) {
        if (m_ds && m_ds->isEditing())
            m_ds->field("codigo_empresa").setValue(v);
    };
    auto refusa = [&](const char* mensagem) {
        lblNome->clear();
        grava(orvix::data::Null{});
        MessageDialog::error(window(), traduz("Informações do estabelecimento"), traduz(mensagem));
        edtEmpresa->setFocus();
        return false;
    };
    if (typed.isEmpty()) {
        lblNome->clear();
        grava(orvix::data::Null{});
        return true;
    }
    bool inteiro = false;
    const long long codigo = typed.toLongLong(&inteiro);
    if (!inteiro)
        return refusa(QT_TRANSLATE_NOOP("Rural", "Náo foi informada uma empresa válida!"));
    const QString nome = nomeDaEmpresa(codigo);
    if (nome.isEmpty())
        return refusa(QT_TRANSLATE_NOOP("Rural", "Não foi encontrada a empresa informada!"));
    lblNome->setText(nome);
    grava(static_cast<std::int64_t>(codigo));
    return true;
}

GridColumn moeda(const char* campo, const QString& titulo, const QString& banda, bool soma) {
    // wide enough for its (bold) caption in any language
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    // The width is the larger of 130 and the bold caption's advance plus 16: for a caption of 150
    // px this gives 166, and for one of 90 px it gives 130.
    const int largura = std::max(130, QFontMetrics(negrito).horizontalAdvance(titulo) + 16);
    return GridColumn{.fieldName = campo,
                      .caption = titulo,
                      .width = largura,
                      .displayFormat = FormatoMoeda,
                      .band = banda,
                      .footer = soma ? GridColumn::Sum : GridColumn::NoFooter,
                      .footerFormat = soma ? FormatoMoeda : QString()};
}

// The grid takes the spare height. The buttons are pushed to the right by the stretch added before
// them. They get only their object names, so their captions must be set by the caller.
GrupoFilhos montaGrupo(QWidget* parent, const char* nome, DataSet& ds,
                       std::initializer_list<const char*> botoes) {
    GrupoFilhos g;
    g.grupo = new QGroupBox(parent);
    g.grupo->setObjectName(QString::fromLatin1(nome));
    auto* layout = new QVBoxLayout(g.grupo);
    g.grade = new DataGrid(g.grupo);
    g.grade->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Grade"));
    g.grade->setDataSet(&ds);
    layout->addWidget(g.grade, 1);
    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    for (const char* b : botoes) {
        auto* botao = new QPushButton(g.grupo);
        botao->setObjectName(QString::fromLatin1(b));
        barra->addWidget(botao);
        g.botoes.push_back(botao);
    }
    layout->addLayout(barra);
    return g;
}

} // namespace rural

// ---- Editors with child rows ----------------------------------------------------------------

void TEditorRural::postaFilhosNoLugar() {
    // Only queries whose current row is in insert or edit are posted; the others are left as they
    // are.
    for (DataSet* filho : filhosNoLugar)
        if (filho->isEditing())
            filho->post();
}

// The parent is posted first, so that a new parent has its key before the child editor writes a
// row. The child is reopened on both paths, so the grid shows what the editor stored even when it
// failed, and the exception is then rethrown.
void TEditorRural::editaFilho(TF_DetailGrid5& editor, DataSet& filho, bool novo,
                              const char* chave) {
    rural::postaSeNovo(*MainTable);
    try {
        if (novo)
            editor.NovoRegistro(filho);
        else if (!filho.isEmpty())
            editor.AlteraRegistro(filho);
    } catch (...) {
        rural::reabreFilho(filho, *MainTable, chave);
        throw;
    }
    rural::reabreFilho(filho, *MainTable, chave);
}

// Pending rows of every in-place child are posted before the append, so each child holds at most
// one pending row. A lookup that chooses nothing cancels the appended row.
void TEditorRural::adicionaNoLugar(DataSet& filho, const std::function<bool()>& escolhe) {
    rural::postaSeNovo(*MainTable);
    postaFilhosNoLugar();
    filho.append();
    if (!escolhe())
        filho.cancel();
}

// A pending insert or edit is discarded before removing. On an empty query nothing is removed.
void TEditorRural::excluiNoLugar(DataSet& filho) {
    if (filho.isEditing())
        filho.cancel();
    if (!filho.isEmpty())
        filho.remove();
}

// `confereDigitados` runs before anything is posted, and a false result refuses silently. The
// in-place children are posted before the base save so their rows go with it.
void TEditorRural::Grava() {
    if (!confereDigitados())
        throw orvix::data::Abort();
    postaFilhosNoLugar();
    TF_DetailGrid5::Grava();
}

void TEditorRural::B_SairClick() {
    postaFilhosNoLugar();
    TF_DetailGrid5::B_SairClick();
}

// The base texts are set first. Each registered widget is then set according to whether it is a
// label, a button or a group box; a widget of any other type keeps its text.
void TEditorRural::retranslateUi() {
    TF_DetailGrid5::retranslateUi();
    for (const auto& [widget, fonte] : m_textos) {
        if (auto* rotulo = qobject_cast<QLabel*>(widget))
            rotulo->setText(rural::traduz(fonte));
        else if (auto* botao = qobject_cast<QAbstractButton*>(widget))
            botao->setText(rural::traduz(fonte));
        else if (auto* grupo = qobject_cast<QGroupBox*>(widget))
            grupo->setTitle(rural::traduz(fonte));
    }
}
