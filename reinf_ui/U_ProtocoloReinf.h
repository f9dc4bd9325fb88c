#pragma once

#include "forms/reportbands.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#endif

#include <QString>

class QWidget;

// The protocols of the accepted events of one assessment, one group per event type: the
// contributor, processes, every periodic event, reopenings, closings and exclusions. Of the
// contributor and of each closing or reopening only the latest accepted one counts, and an
// event withdrawn by another is left out.
class TRelatorioProtocolos : public BandedReport {
public:
    // What the page header shows about the assessment, as the workspace displays it.
    struct Cabecalho {
        QString empresa, apuracao, periodo, usuarioFechamento, dataFechamento, dataTransmissao;
    };

    TRelatorioProtocolos();

    // Reads the protocols of the assessment behind the progress dialog (over `janela`); false
    // when it has none to print.
    bool abre(long long idApuracao, QWidget* janela);
    void preencheCabecalho(const Cabecalho& cabecalho);

    orvix::data::DataSet qryRptProtocolos{"data_base"};
};

// The page header and footer every report of an assessment shares: logo, title, company,
// assessment, period, closing and transmission, and the footer with the print time, page and
// user who prints.
void PreencheCabecalhoApuracao(BandedReport& relatorio, const QString& titulo,
                               const TRelatorioProtocolos::Cabecalho& cabecalho,
                               const QString& usuario);
