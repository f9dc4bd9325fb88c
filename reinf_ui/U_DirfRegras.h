#pragma once

// Checks and recalculations of the withholding (DIRF) block, apart from the widgets that use
// them: each answers with the warning to show, or an empty text when the value is accepted.

#include "common/datetime.h"
#include "reinf/U_ReinfConstants.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#endif

#include <QString>

class QWidget;

// The nature of income kept apart: the lookups always list it and it escapes some checks.
inline constexpr int NaturezaJurosCapitalProprio = 12052;

struct NaturezaConferida {
    QString aviso;     // empty: accepted
    QString descricao; // of the accepted nature
};

// A nature typed on an R-4010 (persons) or R-4020 (firms) payment row whose tax type is
// `codigoTipoImposto` (described as `impostoDescricao`).
NaturezaConferida ConfereNaturezaPagamento(EnumTipoEvento tipo, long long codigo,
                                           long long codigoTipoImposto,
                                           const QString& impostoDescricao);

// A nature typed in the R-4040 (group 19, or 12052) or R-4080 (group 20) dialog; inactive
// natures are accepted when their group fits.
NaturezaConferida ConfereNaturezaDigitada(EnumTipoEvento tipo, long long codigo);

struct EntidadeConferida {
    QString aviso; // empty: accepted
    long long id = 0;
    QString nome;
};

// The person responsible for the withholding block: an active natural person.
EntidadeConferida ConfereResponsavel(const QString& codigo);
// The paying source of an R-4080 row: an active legal entity.
EntidadeConferida ConfereFontePagadora(const QString& codigo);

struct EmpresaConferida {
    QString aviso; // empty: accepted
    QString razaoSocial;
};

// A company of the same CNPJ root (first 8 digits) as the assessment's company.
EmpresaConferida ConfereEmpresaDoGrupo(const QString& codigo, long long empresaApuracao);

// Last moment (23:59:59.999) of the month of `dia`.
orvix::DateTime UltimoMomentoDoMes(const orvix::DateTime& dia);

// Tax values of the current row from its invoice's taxation and nature; the row must be in
// edit. R-4010: taxable income and IR; R-4020: the five pairs base/value.
void RecalcularImpostosR4010(orvix::data::DataSet& linha);
void RecalcularImpostosR4020(orvix::data::DataSet& linha);
// Tax values of the row set to 0 (a nature cleared).
void ZerarImpostos(EnumTipoEvento tipo, orvix::data::DataSet& linha);

// IR base of a net payment to an unidentified beneficiary (net / 0.65, in cents).
orvix::Decimal BaseIrDoLiquido(const orvix::Decimal& liquido);

// The warning box of the block's refusals.
void AvisoDirf(QWidget* parent, const QString& texto);
