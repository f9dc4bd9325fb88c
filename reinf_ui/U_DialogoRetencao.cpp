/*
 * Implements what the retention entry dialogs share. The constructor builds the company row and
 * creates the nature and IR editors, which subclasses place. FormShow binds the editors to
 * MainTable through the virtual ligaCampos and fills the lookup labels. Exit handlers and lookup
 * buttons check typed or chosen codes with the DirfRegras functions and refuse with Abort after a
 * warning. Grava runs the subclass's ordered save checks before the base grid save, and every
 * write to the row goes through define.
 */
#include "reinf_ui/U_DialogoRetencao.h"

#include "datalayer/abort.h"
#include "datalayer/dataset.h"
#include "forms/messagedialog.h"
#include "reinf_ui/U_ContextoPagina.h"
#include "reinf_ui/U_DirfRegras.h"
#include "reinf_ui/U_PaginaDirf.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTextCursor>
#include <QToolButton>

using orvix::data::Abort;
using orvix::data::Value;

namespace {

// Most characters limitaMemo lets a memo keep.
constexpr int TamanhoMemo = 200;

} // namespace

TDialogoRetencao::TDialogoRetencao(TPaginaDirf& dirf, EnumTipoEvento tipo, QWidget* parent)
    : TF_DetailGrid5(parent), m_dirf(dirf), m_tipo(tipo) {
    resize(620, 420);
    // Rows appear in the order adicionaCampo is called, here and then in the subclass constructor.
    campos = new QFormLayout(clientArea());
    Edit_CodigoEmpresa = new DBEdit(this);
    Edit_CodigoEmpresa->setObjectName(QStringLiteral("Edit_CodigoEmpresa"));
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Empresa"),
                  comPesquisa(Edit_CodigoEmpresa, SpB_CodigoEmpresa, lblRazaoSocial));
    // SpB_CodigoEmpresa and lblRazaoSocial exist only once comPesquisa has assigned them.
    SpB_CodigoEmpresa->setObjectName(QStringLiteral("SpB_CodigoEmpresa"));
    // Created here so its exit handler can be attached below, but given a row only when the
    // subclass calls adicionaNatureza.
    Edit_CodigoNaturezaRendimento = new DBEdit(this);
    Edit_CodigoNaturezaRendimento->setObjectName(QStringLiteral("Edit_CodigoNaturezaRendimento"));
    Edit_CodigoEmpresa->link().OnExit = [this] { Edit_CodigoEmpresaExit(); };
    Edit_CodigoNaturezaRendimento->link().OnExit = [this] { Edit_CodigoNaturezaRendimentoExit(); };
    connect(SpB_CodigoEmpresa, &QToolButton::clicked, this,
            guardedSlot(this, [this] { SpB_CodigoEmpresaClick(); }));
    // Created without a row; each subclass adds them with adicionaCampo where it wants them.
    Edit_ValorBaseIR = novoValor("Edit_ValorBaseIR");
    Edit_ValorIR = novoValor("Edit_ValorIR");
    FirstTabField = Edit_CodigoEmpresa;
}

void TDialogoRetencao::adicionaNatureza() {
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Natureza Rendimento"),
                  comPesquisa(Edit_CodigoNaturezaRendimento, SpB_NaturezaRendimento, lblDescricao));
    SpB_NaturezaRendimento->setObjectName(QStringLiteral("SpB_NaturezaRendimento"));
    connect(SpB_NaturezaRendimento, &QToolButton::clicked, this,
            guardedSlot(this, [this] { SpB_NaturezaRendimentoClick(); }));
}

void TDialogoRetencao::ligaCampos() {
    Edit_CodigoEmpresa->setField(MainTable, QStringLiteral("codigo_empresa"));
    Edit_CodigoNaturezaRendimento->setField(MainTable,
                                            QStringLiteral("codigo_natureza_rendimento"));
    Edit_ValorBaseIR->setField(MainTable, QStringLiteral("valor_base_ir"));
    Edit_ValorIR->setField(MainTable, QStringLiteral("valor_ir"));
}

void TDialogoRetencao::FormShow() {
    // Binding on show lets the subclass's ligaCampos override run, which a virtual call from the
    // base constructor would not reach.
    ligaCampos();
    lblRazaoSocial->setText(QString::fromStdString(registro().field("razao_social").asString()));
    lblDescricao->setText(QString::fromStdString(registro().field("descricao").asString()));
    TF_DetailGrid5::FormShow();
}

void TDialogoRetencao::adicionaCampo(const char* titulo, QWidget* editor) {
    // Titles are looked up in the TPaginaDirf context matching the QT_TRANSLATE_NOOP marks; a
    // title without a translation comes back as given.
    campos->addRow(QCoreApplication::translate("TPaginaDirf", titulo), editor);
}

QWidget* TDialogoRetencao::comPesquisa(DBEdit* editor, QToolButton*& botao, QLabel*& texto) {
    auto* linha = new QWidget(this);
    auto* layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    editor->setParent(linha);
    editor->setMaximumWidth(110);
    botao = new QToolButton(linha);
    botao->setText(QStringLiteral("…"));
    texto = new QLabel(linha);
    layout->addWidget(editor);
    layout->addWidget(botao);
    layout->addWidget(texto, 1);
    // WidgetShortcut makes F3 fire only while this editor has focus, and it clicks the row's own
    // button, so the lookup runs as if clicked.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), editor);
    f3->setContext(Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, botao, &QToolButton::click);
    return linha;
}

DBNumEdit* TDialogoRetencao::novoValor(const char* nome) {
    auto* valor = new DBNumEdit(this);
    valor->setObjectName(QString::fromLatin1(nome));
    valor->setDecimals(2);
    valor->setMaximumWidth(160);
    return valor;
}

void TDialogoRetencao::limitaMemo(DBMemo* memo) {
    memo->setMaximumHeight(80);
    connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString texto = memo->toPlainText();
        // setPlainText raises textChanged again, but the text is then at most TamanhoMemo long and
        // this returns, so there is no loop; pasting 250 characters keeps the first 200 with the
        // cursor at the end.
        if (texto.size() <= TamanhoMemo)
            return;
        memo->setPlainText(texto.left(TamanhoMemo));
        memo->moveCursor(QTextCursor::End);
    });
}

void TDialogoRetencao::define(const char* campo, const Value& valor) {
    // A row not yet being edited is switched into edit mode first, so exit checks and lookups can
    // write to it.
    if (!registro().isEditing())
        registro().edit();
    registro().field(campo).setValue(valor);
}

bool TDialogoRetencao::vazio(const char* campo) const {
    const auto f = registro().field(campo);
    // Null, or only spaces after trimming, counts as empty.
    return f.isNull() || QString::fromStdString(f.asString()).trimmed().isEmpty();
}

bool TDialogoRetencao::naoPositivo(const char* campo) const {
    const auto f = registro().field(campo);
    // A null field is not reported here, so callers place a vazio check first; zero counts as not
    // positive.
    return !f.isNull() && f.asDecimal() <= orvix::Decimal(0);
}

bool TDialogoRetencao::foraDoPeriodo(const char* campo) const {
    const orvix::DateTime dia = registro().field(campo).asDateTime();
    // Both bounds are inclusive: a date equal to the first or last day of the period passes.
    return dia > m_dirf.V_DataUltimoDiaPeriodo || dia < m_dirf.V_DataInicioPeriodo;
}

void TDialogoRetencao::Edit_CodigoEmpresaExit() {
    const QString codigo = QString::fromStdString(registro().field("codigo_empresa").asString());
    if (codigo.trimmed().isEmpty()) {
        define("codigo_empresa", orvix::data::Null{});
        define("razao_social", orvix::data::Null{});
        lblRazaoSocial->clear();
        return;
    }
    // Accepted only for a company whose cgc shares its first 8 digits with the assessment
    // company's; the name is stored only on acceptance, and Abort after the warning cancels the
    // exit.
    const EmpresaConferida empresa = ConfereEmpresaDoGrupo(codigo, m_dirf.area().codigoEmpresa());
    define("razao_social", empresa.aviso.isEmpty() ? Value(empresa.razaoSocial.toStdString())
                                                   : Value(orvix::data::Null{}));
    lblRazaoSocial->setText(empresa.razaoSocial);
    if (!empresa.aviso.isEmpty()) {
        AvisoDirf(this, empresa.aviso);
        throw Abort();
    }
}

void TDialogoRetencao::Edit_CodigoNaturezaRendimentoExit() {
    const QString codigo =
        QString::fromStdString(registro().field("codigo_natureza_rendimento").asString());
    if (codigo.trimmed().isEmpty()) {
        define("descricao", orvix::data::Null{});
        lblDescricao->clear();
        return;
    }
    // The dialog's event type picks the group rule that ConfereNaturezaDigitada applies.
    const NaturezaConferida natureza =
        ConfereNaturezaDigitada(m_tipo, registro().field("codigo_natureza_rendimento").asInteger());
    define("descricao", natureza.aviso.isEmpty() ? Value(natureza.descricao.toStdString())
                                                 : Value(orvix::data::Null{}));
    lblDescricao->setText(natureza.descricao);
    if (!natureza.aviso.isEmpty()) {
        AvisoDirf(this, natureza.aviso);
        throw Abort();
    }
}

void TDialogoRetencao::SpB_CodigoEmpresaClick() {
    Edit_CodigoEmpresa->setFocus(Qt::OtherFocusReason);
    // Lists the companies whose cgc, stripped to digits, shares its first 8 characters with the
    // assessment company's, the rule ConfereEmpresaDoGrupo applies to a typed code.
    const Value escolhido = TPaginaDirf::pesquisar(
        this,
        {QStringLiteral(R"SQL(select e.codigo_empresa as "Código", e.razao_social as "Razão Social"
  from orvix_fis.empresa e, orvix_fis.empresa a
 where a.codigo_empresa = %1
   and left(orvix.so_numero(e.cgc), 8) = left(orvix.so_numero(a.cgc), 8)
 order by e.codigo_empresa)SQL")
             .arg(m_dirf.area().codigoEmpresa()),
         1, 2, 3});
    if (orvix::data::isNull(escolhido))
        return;
    define("codigo_empresa", escolhido);
    // The chosen code is checked exactly as a typed one.
    Edit_CodigoEmpresaExit();
}

void TDialogoRetencao::SpB_NaturezaRendimentoClick() {
    Edit_CodigoNaturezaRendimento->setFocus(Qt::OtherFocusReason);
    // The list comes from the subclass's sqlNaturezas.
    const Value escolhido = TPaginaDirf::pesquisar(this, {sqlNaturezas(), 1, 2, 3});
    if (orvix::data::isNull(escolhido))
        return;
    define("codigo_natureza_rendimento", escolhido);
    Edit_CodigoNaturezaRendimentoExit();
}

bool TDialogoRetencao::confereGravacao() {
    // The list is built again on each call and only the first failure is reported.
    for (const Verificacao& v : verificacoes()) {
        if (!v.falha())
            continue;
        AvisoDirf(this, QCoreApplication::translate("TPaginaDirf", v.aviso));
        // Focus moves only to a control that is enabled and visible.
        if (v.foco && v.foco->isEnabled() && v.foco->isVisible())
            v.foco->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TDialogoRetencao::Grava() {
    // Checks run only while the row is being edited; Abort stops the base save, so nothing is
    // written.
    if (registro().isEditing() && !confereGravacao())
        throw Abort();
    TF_DetailGrid5::Grava();
}
