/*
 * Builds a banded, printable layout of the month's reconciliation and fills it. The constructor
 * derives both the column header and the detail band from the one `Colunas` table, and groups rows
 * by the dataset's "grupo" field. `abre` loads the dataset through
 * `TPaginaConferencia::preencheDados` and stamps the print time from the server.
 * `preencheCabecalho` must come after `abre`, because the summary line it adds reads the stored
 * reconciliation.
 */
#include "reinf_ui/U_RelatorioConferencia.h"

#include "reinf_ui/U_PaginaConferencia.h"
#include "routines/U_Orvix.h"

#include <QCoreApplication>

namespace {

// Uses the same context as the `QT_TRANSLATE_NOOP` titles below, so the titles marked there are
// found in the translations at run time.
QString tr(const char* texto) {
    return QCoreApplication::translate("TRelatorioConferencia", texto);
}

// `esquerda` and `largura` place the header label and the detail field alike. `valor` right-aligns
// a column and, unless it is "calculado_texto", formats it as a number. `marcaDivergencia` colours
// the field by the row's "cor" field.
struct Coluna {
    const char* titulo;
    const char* campo;
    int esquerda, largura;
    bool valor;
    bool marcaDivergencia; // red where the line does not agree
};

// Report units (1/96 inch) of the A4 page inside its margins: 718 wide.
const Coluna Colunas[] = {
    {QT_TRANSLATE_NOOP("TRelatorioConferencia", "Natureza"), "natureza", 0, 55, false, false},
    {QT_TRANSLATE_NOOP("TRelatorioConferencia", "Estabelecimento"), "estabelecimento_texto", 58,
     150, false, false},
    {QT_TRANSLATE_NOOP("TRelatorioConferencia", "Apurado"), "apurado", 210, 90, true, false},
    {QT_TRANSLATE_NOOP("TRelatorioConferencia", "Informado"), "informado", 302, 90, true, false},
    {QT_TRANSLATE_NOOP("TRelatorioConferencia", "Calculado"), "calculado_texto", 394, 90, true,
     false},
    {QT_TRANSLATE_NOOP("TRelatorioConferencia", "Diferença"), "diferenca", 486, 80, true, true},
    {QT_TRANSLATE_NOOP("TRelatorioConferencia", "Situação"), "situacao_texto", 572, 146, false,
     true},
};

// A right-aligned label is used for value columns, so each header sits flush with the numbers
// under it.
ReportItem rotulo(const QString& texto, QRect area, bool direita = false) {
    return {.text = texto,
            .rect = area,
            .alignment = (direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
            .bold = true};
}

} // namespace

TRelatorioConferencia::TRelatorioConferencia() {
    DataSet = &dados;
    GroupField = QStringLiteral("grupo");
    ColumnHeader.height = 20;
    ColumnHeader.lineBelow = true;
    Detail.height = 16;
    // Each column yields one header label and one detail field at the same horizontal span. For
    // example, "Apurado" covers units 210 to 300 in both bands.
    for (const Coluna& c : Colunas) {
        ColumnHeader.items.push_back(rotulo(tr(c.titulo), {c.esquerda, 0, c.largura, 20}, c.valor));
        Detail.items.push_back(
            {.kind = ReportItem::Field,
             .text = c.campo,
             .rect = {c.esquerda, 0, c.largura, 16},
             .alignment = (c.valor ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
             // the calculated column is text: "não calculado" where the Receita gave none
             .format = c.valor && std::string_view(c.campo) != "calculado_texto"
                           ? QStringLiteral("#,0.00")
                           : QString(),
             // a line that does not agree shows its difference and verdict in red
             .colorField = c.marcaDivergencia ? QStringLiteral("cor") : QString()});
    }
    // The group band is 22 high and holds the "grupo" text across the full 718-unit width, bold.
    GroupHeader = {22,
                   {{.kind = ReportItem::Field,
                     .text = QStringLiteral("grupo"),
                     .rect = {0, 2, 718, 18},
                     .bold = true}}};
}

bool TRelatorioConferencia::abre(const ConferenciaTotais& conferencia) {
    m_conferencia = conferencia;
    TPaginaConferencia::preencheDados(dados, m_conferencia);
    // The time comes from the database server, not the workstation, and is rebuilt to whole
    // seconds as a `QDateTime`.
    const orvix::DateTime agora = DataHoraServidor();
    PrintTime = QDateTime(QDate(agora.year(), agora.month(), agora.day()),
                          QTime(agora.hour(), agora.minute(), agora.second()));
    // Any rows produced by `preencheDados` make the report printable.
    return !dados.isEmpty();
}

void TRelatorioConferencia::preencheCabecalho(const TRelatorioProtocolos::Cabecalho& c) {
    PreencheCabecalhoApuracao(
        *this,
        QCoreApplication::translate("TRelatorioConferencia",
                                    "Apuração Reinf - Conferência dos Totais da Receita"),
        c, QString::fromStdString(UsuarioBanco()));
    // the month's verdict under the header, on every page
    PageHeader.height = 132;
    // The summary occupies units 108 to 126, inside the 132-high page header set just above.
    PageHeader.items.push_back(
        rotulo(TPaginaConferencia::resumo(m_conferencia), {0, 108, 718, 18}));
}
