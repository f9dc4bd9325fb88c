#pragma once

// What the rural-production and CPRB pages and editors share: required fields checked in a
// fixed order, child rows written as soon as they are posted, the lookup dialog, the
// establishment's company field, groups of child rows and the event state of a row.

#include "forms/C_DetailGrid5.h"
#include "forms/datagrid.h"
#include "forms/displayformat.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#endif

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QGroupBox;
class TContextoPagina;
class TFluxoApuracao;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rural {

// The state shown for a row whose event is `e` (joined as `e`): no event is "NE"; an event
// whose latest R-9000 is in processing is "P"; an accepted R-9000 makes it "NE" again; an
// R-9000 that has not gone out yet leaves the event as it stands, so the exclusion can be
// run again.
extern const char* const SituacaoLinhaSql;
// `sql` with its "%SITUACAO%" replaced by SituacaoLinhaSql.
std::string comSituacaoLinha(const char* sql);

// Translation of the shared texts (context "Rural").
QString traduz(const char* fonte);

// One required field and the message when it is empty.
struct Exigencia {
    const char* campo;
    const char* mensagem;
};

// Shows `mensagem` (error icon, `titulo`) and refuses the post; `descarta` drops the pending
// insert or edit first.
[[noreturn]] void recusa(QWidget* tela, orvix::data::DataSet& ds, const char* titulo,
                         const char* mensagem, bool descarta = false);
// The first empty field of `exigencias`, in order, refuses the post.
void exigeCampos(QWidget* tela, orvix::data::DataSet& ds, const char* titulo,
                 std::initializer_list<Exigencia> exigencias, bool descarta = false);
bool vazio(orvix::data::DataSet& ds, const char* campo);
// Writes the cached changes of `ds` at once.
void gravaJa(orvix::data::DataSet& ds);
// Posts the record when it is being inserted and puts it back in edit (the children then get
// its key).
void postaSeNovo(orvix::data::DataSet& ds);
// Closes and opens `filho` with its parameter `chave` taken from `pai`.
void reabreFilho(orvix::data::DataSet& filho, orvix::data::DataSet& pai, const char* chave);

// Runs a page's workflow action behind the workspace's progress dialog (never inside a
// transaction of the screen); a failure is shown in an error box whose caption and leading
// text `aviso` gives when it happens, followed by the error's message.
struct Aviso {
    QString titulo;
    QString texto;
};
void executaNaReceita(TContextoPagina& area, const QString& titulo,
                      const std::function<void(TFluxoApuracao&)>& acao,
                      const std::function<Aviso()>& aviso);

// The lookup dialog over `sql`: column `resultado` (1-based) of the chosen row, or Null.
// Tests replace it.
extern std::function<orvix::data::Value(QWidget* tela, const QString& sql, int resultado)> pesquisa;

// The suspension processes the contributor of assessment `idApuracao` may cite in its month:
// its companies' processes whose validity covers some day of the month.
QString sqlProcessosDoMes(long long idApuracao);

// The process lookup of an in-place child row of `filho` (its current row): the chosen
// suspension with its indicator's description and process number; false when nothing was
// chosen.
bool escolheProcesso(QWidget* tela, orvix::data::DataSet& filho, long long idApuracao);
// The assessment a stored row belongs to, through its parent table.
long long apuracaoDoPai(const char* tabela, const char* chave, const orvix::data::Value& valor);

// The establishment's company: a code typed, or chosen among the companies that share the
// CNPJ root of the assessment's company; the name beside it.
class CampoEmpresa : public QWidget {
    Q_OBJECT
public:
    CampoEmpresa(QWidget* parent, long long codigoEmpresaApuracao);
    QLineEdit* edtEmpresa;
    QToolButton* btnEmpresa;
    QLabel* lblNome;

    void setDataSet(orvix::data::DataSet* ds) { m_ds = ds; }
    // Shows the record's company.
    void mostra();
    // The lookup button: a chosen code is written and checked as on leaving the field.
    void btnEmpresaClick();
    // Leaving the field; false when the text was refused (the focus goes back).
    bool edtEmpresaExit();
    QString sqlEmpresas() const;

private:
    QString nomeDaEmpresa(long long codigo) const;
    orvix::data::DataSet* m_ds = nullptr;
    long long m_codigoEmpresaApuracao;
};

// A titled group of child rows: the grid over `ds` and buttons under it.
struct GrupoFilhos {
    QGroupBox* grupo = nullptr;
    DataGrid* grade = nullptr;
    std::vector<QPushButton*> botoes;
};
GrupoFilhos montaGrupo(QWidget* parent, const char* nome, orvix::data::DataSet& ds,
                       std::initializer_list<const char*> botoes);

} // namespace rural

// Record-editing screen with child rows of its own (the rural-production and CPRB editors).
class TEditorRural : public TF_DetailGrid5 {
    Q_OBJECT
public:
    using TF_DetailGrid5::TF_DetailGrid5;

protected:
    // Child queries edited in place in this screen's grids: their pending rows are posted
    // before saving or leaving.
    std::vector<orvix::data::DataSet*> filhosNoLugar;
    void postaFilhosNoLugar();
    // Runs `editor` on `filho` (new row or the current one) and reopens it, also on failure.
    void editaFilho(TF_DetailGrid5& editor, orvix::data::DataSet& filho, bool novo,
                    const char* chave);
    // Appends an in-place child and opens its lookup at once; nothing chosen drops the row.
    void adicionaNoLugar(orvix::data::DataSet& filho, const std::function<bool()>& escolhe);
    void excluiNoLugar(orvix::data::DataSet& filho);
    // Fields typed but not left yet are checked as on leaving them before a save; false
    // refuses the save.
    virtual bool confereDigitados() { return true; }
    void Grava() override;
    void B_SairClick() override;
    // Labels, buttons and group boxes with a source text of context "Rural", set again at each
    // translation.
    template <class W> W* comTexto(W* widget, const char* fonte) {
        m_textos.emplace_back(widget, fonte);
        return widget;
    }
    void retranslateUi() override;

private:
    std::vector<std::pair<QWidget*, const char*>> m_textos;
};

// A text of the rural screens, marked for translation in context "Rural".
#define TR_RURAL(fonte) rural::traduz(QT_TRANSLATE_NOOP("Rural", fonte))

namespace rural {
inline const QString FormatoMoeda = QString::fromLatin1(DisplayFormat::Money);
// A money column of the rural grids, with its sum in the footer when `soma`.
GridColumn moeda(const char* campo, const QString& titulo, const QString& banda = {},
                 bool soma = false);
} // namespace rural
