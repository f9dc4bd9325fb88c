#pragma once

#include "forms/orvixform.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QMenu;
class QToolButton;
namespace orvix::data {
class DataSet;
}

// One saved state of the read-only mode.
struct TSavedObject {
    QObject* SavedObject = nullptr;
    QString SavedClass; // "TSpeedButton", "TMenuItem" or "TDBGrid"
    bool Enabled = false;
    bool ReadOnly = false;
    bool OnShow = false; // entry 0: whether the screen's show handler was attached
};

// Record-editing base: the list screen hands over its query with NovoRegistro,
// AlteraRegistro, ExcluiRegistro or ConsultaRegistro; saving posts and writes the cached
// changes and calls OnCommit inside one transaction; closing offers to save; without the
// update right the screen turns read-only at its activation.
class TF_DetailGrid5 : public OrvixForm {
    Q_OBJECT
public:
    static constexpr int MaxSavedObjects = 513;

    explicit TF_DetailGrid5(QWidget* parent = nullptr);

    QToolButton *B_Novo, *B_Grava, *B_Sair;
    QMenu *PopupMenu1, *PopupMenu2;
    QAction *Novo1, *Grava1, *Sair1, *Adiciona1, *Modifica1, *Exclui1;

    orvix::data::DataSet* MainTable = nullptr; // the list's query, not owned
    QWidget* FirstTabField = nullptr;
    // Called inside the save (false) and delete (true) transactions after the main row.
    std::function<void(bool deleting)> OnCommit;
    std::function<void()> OnCancel;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    bool SaveObjectsNow = false;
    std::vector<TSavedObject> SavedObjects;
    int SavedObjectsCount = 0;

    int NovoRegistro(orvix::data::DataSet& MTable);
    int AlteraRegistro(orvix::data::DataSet& MTable);
    void ExcluiRegistro(orvix::data::DataSet& MTable, bool Pergunta, bool Retorno = false);
    int ConsultaRegistro(orvix::data::DataSet& MTable);

    static QString IDS_0(); // "Deseja excluir registro?"
    static QString IDS_1(); // "Dados alterados. Deseja gravar o registro?"

protected:
    virtual void Novo();
    virtual void Altera();
    virtual void Grava();
    virtual void Cancela();
    virtual void ExecutaOnExit();
    // The screen's show handler: runs at each showing and after B_Novo.
    virtual void FormShow();
    virtual void FormActivate();
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();

    // Whether leaving a new record the user has not touched asks nothing (its defaults only).
    virtual bool novoIntocadoSaiSemPerguntar() const { return true; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void postaGradesNoLugar();
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    void lePermissoes();
    void restauraObjetos();
    int mostraModal();
    void cancelaPendente();
    void lembraNovoIntocado();
    bool alteradoPeloUsuario() const;
    bool m_showHandler = true;
    // A new record's values once its screen filled the defaults: leaving it untouched asks
    // nothing.
    std::vector<std::string> m_novoIntocado;
};
