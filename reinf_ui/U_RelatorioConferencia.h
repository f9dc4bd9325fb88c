#pragma once

#include "forms/reportbands.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ProtocoloReinf.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#endif

// The printable reconciliation of the month: per series and CR, each nature and establishment
// with the assessed, informed and calculated figures, the difference and whether it agrees;
// the protocol report's page header and footer.
class TRelatorioConferencia : public BandedReport {
public:
    TRelatorioConferencia();

    // Takes the reconciliation's lines; false when it has none to print.
    bool abre(const ConferenciaTotais& conferencia);
    void preencheCabecalho(const TRelatorioProtocolos::Cabecalho& cabecalho);

    orvix::data::DataSet dados{"data_base"};

private:
    ConferenciaTotais m_conferencia;
};
