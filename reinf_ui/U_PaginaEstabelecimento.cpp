/*
 * Runs a page of hand-entered establishment rows from a Definicao. The constructor names the four
 * buttons after the page's code and sets the query up with cached updates, the key and the update
 * statements. It also hooks the query's events: a new row gets a key from the sequence, the
 * assessment and registration type 1; each post first runs conferir(); each post and delete is
 * then handed to rural::gravaJa. atualizar() rebinds the assessment and reopens the query. Each
 * scroll, open and aplicarEdicao recomputes the buttons from the assessment's situation and the
 * current row's event state. Adding, changing and removing go through the page's editor, and the
 * query is reread on every way out of it.
 */
#include "reinf_ui/U_PaginaEstabelecimento.h"

#include "forms/C_DetailGrid5.h"
#include "forms/messagedialog.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ContextoPagina.h"
#include "reinf_ui/U_EdicaoRural.h"
#include "routines/U_Orvix.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using orvix::data::DataSet;

TPaginaEstabelecimento::TPaginaEstabelecimento(TContextoPagina& area, EnumTipoEvento tipo,
                                               Definicao definicao)
    : TPaginaEvento(area, tipo), m_def(std::move(definicao)) {
    const std::string codigo = m_def.codigo;
    // None of the four buttons is registered as writing, so the base aplicarEdicao never touches
    // them and atualizarBotoes alone sets their state; for code "2050" the names are
    // btnExcluir2050Receita, btnAdicionar2050, btnAlterar2050 and btnRemover2050.
    btnRetificar = adicionaBotao(("btnExcluir" + codigo + "Receita").c_str(), false);
    btnRetificar->setEnabled(false);
    btnAdicionar = adicionaBotao(("btnAdicionar" + codigo).c_str(), false);
    btnAlterar = adicionaBotao(("btnAlterar" + codigo).c_str(), false);
    btnRemover = adicionaBotao(("btnRemover" + codigo).c_str(), false);
    grade = new DataGrid(this);
    grade->setObjectName(QString::fromStdString("grdR" + codigo));
    corpo->addWidget(grade, 1);

    query.setSql(m_def.sql);
    query.setCachedUpdates(true);
    query.setUpdateObject(&m_def.atualizacao);
    query.setKeyFields({m_def.chave});
    // valoresIniciais runs last, after the key from the sequence named in the Definicao (for
    // R-2050 "orvix_fis.sq_reinf_2050"), the assessment and the registration type 1 are set.
    query.afterInsert = [this](DataSet& ds) {
        ds.field(m_def.chave)
            .setValue(static_cast<std::int64_t>(ProximoSequencial(m_def.sequencia)));
        ds.field("id_reinf_apuracao")
            .setValue(static_cast<std::int64_t>(this->area().idApuracao()));
        ds.field("tipo_inscricao").setValue(std::int64_t(1));
        valoresIniciais();
    };
    query.beforePost = [this](DataSet&) { conferir(); };
    query.afterPost = [](DataSet& ds) { rural::gravaJa(ds); };
    query.afterDelete = [](DataSet& ds) { rural::gravaJa(ds); };
    // The buttons depend on the current row, so moving to another row or reopening the query
    // recomputes them.
    query.afterScroll = [this](DataSet&) { atualizarBotoes(); };
    query.afterOpen = [this](DataSet&) { atualizarBotoes(); };

    // The member-function pointer lets one lambda connect all four buttons, each click wrapped by
    // guardedSlot.
    auto liga = [this](QPushButton* botao, void (TPaginaEstabelecimento::*acao)()) {
        connect(botao, &QPushButton::clicked, this,
                guardedSlot(this, [this, acao] { (this->*acao)(); }));
    };
    liga(btnRetificar, &TPaginaEstabelecimento::btnRetificarClick);
    liga(btnAdicionar, &TPaginaEstabelecimento::btnAdicionarClick);
    liga(btnAlterar, &TPaginaEstabelecimento::btnAlterarClick);
    liga(btnRemover, &TPaginaEstabelecimento::btnRemoverClick);
}

QString TPaginaEstabelecimento::titulo() const {
    return rural::traduz(m_def.aba);
}

void TPaginaEstabelecimento::retranslateUi() {
    lblTitulo->setText(rural::traduz(m_def.tituloPagina));
    btnRetificar->setText(TR_RURAL("Retificar Evento"));
    btnAdicionar->setText(TR_RURAL("Adicionar"));
    btnAlterar->setText(TR_RURAL("Alterar"));
    btnRemover->setText(TR_RURAL("Remover"));
    const auto lista = colunas();
    // The footer shows only when at least one column declares one.
    grade->setFooterVisible(std::any_of(lista.begin(), lista.end(), [](const GridColumn& c) {
        return c.footer != GridColumn::NoFooter;
    }));
    // The grid is rebuilt on each retranslation so that its captions follow the language.
    grade->setDataSet(&query, lista);
}

void TPaginaEstabelecimento::aplicarEdicao(const QString& situacao) {
    // The situation is kept because atualizarBotoes also runs on scroll and open, where no
    // situation is passed.
    m_situacao = situacao;
    atualizarBotoes();
}

void TPaginaEstabelecimento::atualizar() {
    query.close();
    query.bind("id_reinf_apuracao", static_cast<std::int64_t>(area().idApuracao()));
    query.open();
}

// An empty grid yields "NE", which enables Alterar and Remover; their click handlers then return
// at once on the empty query.
QString TPaginaEstabelecimento::situacaoLinha() {
    if (!query.isActive() || query.isEmpty())
        return QStringLiteral("NE");
    return QString::fromStdString(query.field("situacao_rfb").asString());
}

void TPaginaEstabelecimento::atualizarBotoes() {
    // Outside "AB" all four are disabled. In "AB": row "A" enables Retificar and Adicionar; row
    // "NE" enables Adicionar, Alterar and Remover; any other row state enables only Adicionar.
    const bool aberta = m_situacao == QLatin1String("AB");
    const QString linha = situacaoLinha();
    btnRetificar->setEnabled(aberta && linha == QLatin1String("A") && !query.isEmpty());
    btnAdicionar->setEnabled(aberta);
    btnAlterar->setEnabled(aberta && linha == QLatin1String("NE"));
    btnRemover->setEnabled(aberta && linha == QLatin1String("NE"));
}

void TPaginaEstabelecimento::btnRetificarClick() {
    if (query.isEmpty() || situacaoLinha() != QLatin1String("A"))
        return;
    if (!MessageDialog::question(this, rural::traduz(m_def.tituloRetificar),
                                 rural::traduz(m_def.perguntaRetificar)))
        return;
    // The event key and type are copied into the lambda, so the workflow does not read the query
    // while it runs.
    const IdReinf evento = query.field("id_reinf_evento").asInteger();
    const EnumTipoEvento tipoEvento = tipo();
    // the workflow sends outside any transaction: a failure keeps what the Receita already
    // answered, and a second Retificar resumes the exclusion
    rural::executaNaReceita(
        area(), rural::traduz(m_def.tituloRetificar),
        [tipoEvento, evento](TFluxoApuracao& f) { f.excluir(tipoEvento, evento); },
        [this] {
            // The warning is passed as a function and is translated only when
            // rural::executaNaReceita calls it.
            return rural::Aviso{rural::traduz(m_def.tituloErroRetificar),
                                rural::traduz(m_def.erroRetificar)};
        });
}

void TPaginaEstabelecimento::executaEditor(const std::function<void(TF_DetailGrid5&)>& acao) {
    std::unique_ptr<TF_DetailGrid5> editor = criaEditor();
    // The reread runs both on a normal return and when the editor throws. An error from atualizar
    // itself is swallowed, because throwing from a destructor during unwinding would end the
    // program. Since reabre is declared after editor, it is destroyed first, so the reread runs
    // while the editor still exists.
    struct Reabre {
        TPaginaEstabelecimento* pagina;
        ~Reabre() {
            try {
                pagina->atualizar();
            } catch (...) {
                // the editor's own error is the one to show
            }
        }
    } reabre{this};
    acao(*editor);
}

void TPaginaEstabelecimento::btnAdicionarClick() {
    executaEditor([this](TF_DetailGrid5& editor) { editor.NovoRegistro(query); });
}

void TPaginaEstabelecimento::btnAlterarClick() {
    if (query.isEmpty())
        return;
    executaEditor([this](TF_DetailGrid5& editor) { editor.AlteraRegistro(query); });
}

void TPaginaEstabelecimento::btnRemoverClick() {
    if (query.isEmpty())
        return;
    executaEditor([this](TF_DetailGrid5& editor) { editor.ExcluiRegistro(query, true); });
}
