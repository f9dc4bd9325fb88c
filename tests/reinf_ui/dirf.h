/*
 * Helpers that drive the DIRF page of an assessment workspace the way a user would. entra selects
 * the assessment tab, the DIRF page and the sub-page of one event type, runs the page's aoEntrar
 * and lets pending events run. The other helpers work from there: coluna finds a grid column by
 * field name, linhaDe finds a record by key, and indice turns both into the grid's view index.
 * Typing, clicking a cell button and the editable check all act on that index. Typing goes through
 * the grid's own cell delegate, which creates, fills and commits an editor as the view would.
 */
#pragma once

// Reaching the DIRF page of a workspace and acting on its grids as a user would.

#include "datalayer/dataset.h"
#include "forms/celleditors.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"
#include "reinf_ui/U_PaginaDirf.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTabWidget>

namespace dirf {

inline TPaginaDirf& pagina(TF_ApuracaoReinfDetalhes& tela) {
    // The page registered for teR4010 is the one treated as the DIRF page.
    return *static_cast<TPaginaDirf*>(tela.pagina(teR4010));
}

inline TSubPaginaDirf& entra(TF_ApuracaoReinfDetalhes& tela, EnumTipoEvento tipo) {
    tela.pgctrlApuracao->setCurrentWidget(tela.tbApuracao);
    TPaginaDirf& dirf = pagina(tela);
    tela.pgctrlEventos->setCurrentWidget(&dirf);
    TSubPaginaDirf* sub = dirf.subPagina(tipo);
    dirf.PgC_Dirf->setCurrentWidget(sub);
    dirf.aoEntrar();
    QApplication::processEvents();
    return *sub;
}

// Field names are matched without regard to case. The result is -1 when no column matches, and
// that gives indice an invalid index.
inline int coluna(TSubPaginaDirf& sub, const char* campo) {
    const auto& colunas = sub.grid->gridModel()->columns();
    for (int i = 0; i < int(colunas.size()); ++i)
        if (colunas[i].fieldName.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Keys are compared as text, so a stored key matches whenever its text equals the decimal form of
// id.
inline int linhaDe(TSubPaginaDirf& sub, const char* chave, long long id) {
    const int campo = sub.query.fieldIndex(chave);
    for (int linha = 0; linha < sub.query.recordCount(); ++linha)
        if (orvix::data::toText(sub.query.valueAt(linha, campo)) == std::to_string(id))
            return linha;
    return -1;
}

inline QModelIndex indice(TSubPaginaDirf& sub, int linha, const char* campo) {
    DataSetModel* modelo = sub.grid->gridModel();
    // The model maps the record number to its view row before the index is built, so the index
    // follows the row the grid shows.
    return modelo->index(modelo->viewRowOf(linha), coluna(sub, campo));
}

inline void digita(TSubPaginaDirf& sub, int linha, const char* campo, const QString& texto) {
    DataGridView* grade = sub.grid->view();
    const QModelIndex onde = indice(sub, linha, campo);
    grade->setCurrentIndex(onde);
    CellDelegate* celulas = grade->cells();
    QWidget* editor = celulas->createEditor(grade->viewport(), QStyleOptionViewItem(), onde);
    celulas->setEditorData(editor, onde);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        memo->setPlainText(texto);
    else if (auto* linhaTexto = qobject_cast<QLineEdit*>(editor))
        linhaTexto->setText(texto);
    celulas->setModelData(editor, grade->gridModel(), onde);
    delete editor;
    QApplication::processEvents();
}

inline void clicaBotao(TSubPaginaDirf& sub, int linha, const char* campo) {
    sub.grid->view()->cells()->clickButton(indice(sub, linha, campo));
    QApplication::processEvents();
}

inline bool celulaEditavel(TSubPaginaDirf& sub, int linha, const char* campo) {
    return indice(sub, linha, campo).flags() & Qt::ItemIsEditable;
}

} // namespace dirf
