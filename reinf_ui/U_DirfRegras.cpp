/*
 * Holds the checks and tax fills the DIRF and Reinf pages share. Each Confere function queries
 * data_base for a code and returns a warning text, which is empty when the code is accepted,
 * together with the description, name or id to store; the retention dialogs show a warning with
 * AvisoDirf and throw Abort. RecalcularImpostosR4010 and RecalcularImpostosR4020 zero a row's tax
 * columns through ZerarImpostos, then fill them from the invoice's tax records that abreFontes
 * opens. BaseIrDoLiquido and UltimoMomentoDoMes derive single values.
 */
#include "reinf_ui/U_DirfRegras.h"

#include "datalayer/query.h"
#include "forms/messagedialog.h"
#include "reinf_ui/U_TextoCampo.h"

#include <QCoreApplication>
#include <memory>
#include <optional>

using orvix::data::DataSet;
using orvix::data::Query;

namespace {

// Codes are whole numbers; anything else names no record.
std::optional<long long> codigoNumerico(const QString& codigo) {
    // " 12 " gives 12; "12a", an empty string or a number too big for long long gives nullopt.
    bool ok = false;
    const long long valor = codigo.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(valor) : std::nullopt;
}

// Puts the entity name between double quotes in the warnings.
QString entreAspas(const QString& nome) {
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// A row comes back only for an active nature; qtde_tipo_imposto counts its links to the given tax
// type, and a null declarante reads as empty.
const char* const NaturezaPagamentoSql =
    R"SQL(select n.descricao, coalesce(n.declarante, '') declarante,
       (select count(*) from orvix_fis.natureza_rendimentos_impostos i
         where i.codigo_natureza_rendimento = n.codigo_natureza_rendimento
           and i.codigo_tipo_imposto = :codigo_tipo_imposto) qtde_tipo_imposto
  from orvix_fis.natureza_rendimentos n
 where n.codigo_natureza_rendimento = :codigo and n.ativa = 1)SQL";

// Reads the nature by code alone; grupo feeds the per-event rule of ConfereNaturezaDigitada.
const char* const NaturezaDigitadaSql = R"SQL(select descricao, grupo
  from orvix_fis.natureza_rendimentos where codigo_natureza_rendimento = :codigo)SQL";

// ativa and tipo_entidade are read back as text for the Confere functions to compare.
const char* const EntidadeSql = R"SQL(select id_entidade, nome, ativa, tipo_entidade
  from orvix_ven.entidade where codigo_entidade = :codigo)SQL";

// A row comes back only when both companies exist and their cgc values, stripped to digits, share
// their first 8 characters.
const char* const EmpresaDoGrupoSql = R"SQL(select e.razao_social
  from orvix_fis.empresa e, orvix_fis.empresa a
 where e.codigo_empresa = :codigo and a.codigo_empresa = :empresa_apuracao
   and left(orvix.so_numero(e.cgc), 8) = left(orvix.so_numero(a.cgc), 8))SQL";

// R-4010: the nature's own tax list first (names with "IR", matched to withholding tax types
// whose description starts with the name), then the tax types paired with the nature whose
// description contains "IR".
const char* const FontesR4010Sql = R"SQL(with nomes as (
  select case trim(nome) when 'Agreg' then 'IVA' when 'PP' then 'PIS/PASEP' else trim(nome) end
           as nome
    from orvix_fis.natureza_rendimentos n,
         unnest(string_to_array(n.tributo, ',')) nome
   where n.codigo_natureza_rendimento = :natureza)
select t.base_calculo, t.imposto_creditado, 1 fonte
  from nomes
  join orvix_fis.tipo_imposto ti
    on ti.retencao_fonte = 1 and upper(ti.descricao) like upper(nomes.nome) || '%'
  join orvix_mat.tributacao_entrada t
    on t.sequencial_nota_entrada = :nota and t.codigo_tipo_imposto = ti.codigo_tipo_imposto
 where nomes.nome like '%IR%'
union all
select t.base_calculo, t.imposto_creditado, 2
  from orvix_mat.tributacao_entrada t
  join orvix_fis.natureza_rendimentos_impostos i
    on i.codigo_tipo_imposto = t.codigo_tipo_imposto and i.codigo_natureza_rendimento = :natureza
  join orvix_fis.tipo_imposto ti on ti.codigo_tipo_imposto = t.codigo_tipo_imposto
 where t.sequencial_nota_entrada = :nota and ti.descricao like '%IR%'
 order by 3
 limit 1)SQL";

// R-4020: the invoice's withholdings of the tax types the nature admits, each in the one pair
// of its class, as the assessment package fills them (a tax type of CSLL, COFINS and PIS/PASEP
// withheld together is the aggregated pair only).
const char* const ImpostosR4020Sql = R"SQL(select
  coalesce(sum(t.base_calculo) filter (where ti.tributo_reinf = 'IR'), 0) base_ir,
  coalesce(sum(t.imposto_creditado) filter (where ti.tributo_reinf = 'IR'), 0) valor_ir,
  coalesce(sum(t.base_calculo) filter (where ti.tributo_reinf = 'AGREG'), 0) base_agregado,
  coalesce(sum(t.imposto_creditado) filter (where ti.tributo_reinf = 'AGREG'), 0) valor_agregado,
  coalesce(sum(t.base_calculo) filter (where ti.tributo_reinf = 'CSLL'), 0) base_csll,
  coalesce(sum(t.imposto_creditado) filter (where ti.tributo_reinf = 'CSLL'), 0) valor_csll,
  coalesce(sum(t.base_calculo) filter (where ti.tributo_reinf = 'COFINS'), 0) base_cofins,
  coalesce(sum(t.imposto_creditado) filter (where ti.tributo_reinf = 'COFINS'), 0) valor_cofins,
  coalesce(sum(t.base_calculo) filter (where ti.tributo_reinf = 'PP'), 0) base_pis_pasep,
  coalesce(sum(t.imposto_creditado) filter (where ti.tributo_reinf = 'PP'), 0) valor_pis_pasep
  from orvix_mat.tributacao_entrada t
  join orvix_fis.tipo_imposto ti
    on ti.codigo_tipo_imposto = t.codigo_tipo_imposto and ti.retencao_fonte = 1
  join orvix_fis.natureza_rendimentos_impostos i
    on i.codigo_tipo_imposto = t.codigo_tipo_imposto and i.codigo_natureza_rendimento = :natureza
 where t.sequencial_nota_entrada = :nota)SQL";

// The R-4010 columns ZerarImpostos clears and RecalcularImpostosR4010 fills.
const char* const CamposR4010[] = {"rendimento_tributavel", "valor_ir"};
// The names equal the column aliases of ImpostosR4020Sql, so RecalcularImpostosR4020 copies each
// by name.
const char* const CamposR4020[] = {
    "base_ir",    "valor_ir",    "base_agregado", "valor_agregado", "base_csll",
    "valor_csll", "base_cofins", "valor_cofins",  "base_pis_pasep", "valor_pis_pasep"};

} // namespace

NaturezaConferida ConfereNaturezaPagamento(EnumTipoEvento tipo, long long codigo,
                                           long long codigoTipoImposto,
                                           const QString& impostoDescricao) {
    Query q("data_base", NaturezaPagamentoSql);
    q.bind("codigo", std::int64_t(codigo))
        .bind("codigo_tipo_imposto", std::int64_t(codigoTipoImposto))
        .open();
    // No row covers an unknown code and an inactive one alike; success is an empty warning with
    // the description.
    if (q.eof())
        return {QCoreApplication::translate(
                    "TPaginaDirf", "Código Natureza Rendimento %1 inválido ou não cadastrado.")
                    .arg(codigo),
                {}};
    const bool juros = codigo == NaturezaJurosCapitalProprio;
    const QString declarante = texto(q, "declarante");
    // R-4010 refuses a PJ declarant unless the code is NaturezaJurosCapitalProprio; every other
    // type refuses PF. A nature with no link to the tax type is also refused unless it is
    // NaturezaJurosCapitalProprio; for example, R-4020 with declarante PF gets the "not allowed"
    // warning.
    const bool declaranteRecusado =
        tipo == teR4010 ? declarante == "PJ" && !juros : declarante == "PF";
    if ((q.field("qtde_tipo_imposto").asInteger() == 0 && !juros) || declaranteRecusado)
        return {
            QCoreApplication::translate("TPaginaDirf", "Natureza não permitida para o Imposto %1!")
                .arg(impostoDescricao),
            {}};
    return {{}, texto(q, "descricao")};
}

NaturezaConferida ConfereNaturezaDigitada(EnumTipoEvento tipo, long long codigo) {
    Query q("data_base", NaturezaDigitadaSql);
    q.bind("codigo", std::int64_t(codigo)).open();
    if (q.eof())
        return {
            QCoreApplication::translate(
                "TPaginaDirf", "Atenção! Código Natureza Rendimento %1 inválido ou não cadastrado.")
                .arg(codigo),
            {}};
    const long long grupo = q.field("grupo").asInteger();
    // R-4040 needs group 19 but lets NaturezaJurosCapitalProprio through from any group, and
    // R-4080 needs group 20; any other event type takes the nature whatever its group. A group 20
    // code typed in R-4040 gets the group 19 warning.
    if (tipo == teR4040 && grupo != 19 && codigo != NaturezaJurosCapitalProprio)
        return {QCoreApplication::translate(
                    "TPaginaDirf",
                    "Atenção! A Natureza informada para este evento não pertente ao Grupo 19 - "
                    "Pagamento a Beneficiário não Identificado – Retenção no recebimento!"),
                {}};
    if (tipo == teR4080 && grupo != 20)
        return {QCoreApplication::translate(
                    "TPaginaDirf",
                    "Atenção! A Natureza informada para este evento não pertente ao Grupo 20 - "
                    "Rendimentos a Pessoa Jurídica – Retenção no recebimento!"),
                {}};
    return {{}, texto(q, "descricao")};
}

namespace {

// Reads the entity by code; nullopt when there is none.
std::optional<EntidadeConferida> leEntidade(const QString& codigo, QString& ativa,
                                            QString& tipoEntidade) {
    // A non-numeric code or a missing row gives nullopt and leaves ativa and tipoEntidade as the
    // caller set them.
    const auto numero = codigoNumerico(codigo);
    if (!numero)
        return std::nullopt;
    Query q("data_base", EntidadeSql);
    q.bind("codigo", std::int64_t(*numero)).open();
    if (q.eof())
        return std::nullopt;
    ativa = texto(q, "ativa");
    tipoEntidade = texto(q, "tipo_entidade");
    // The entity returns with an empty warning; each caller decides from ativa and tipoEntidade
    // whether to accept it.
    return EntidadeConferida{{}, q.field("id_entidade").asInteger(), texto(q, "nome")};
}

} // namespace

EntidadeConferida ConfereResponsavel(const QString& codigo) {
    QString ativa, tipoEntidade;
    const auto entidade = leEntidade(codigo, ativa, tipoEntidade);
    if (!entidade)
        return {QCoreApplication::translate("TPaginaDirf",
                                            "Atenção! O Responsável %1 inválido ou não cadastrado.")
                    .arg(codigo.trimmed()),
                0,
                {}};
    // Only the text "0" counts as inactive. The checks run as missing, then inactive, then not of
    // type F, and each refusal carries id 0 and no name.
    if (ativa == "0")
        return {
            QCoreApplication::translate("TPaginaDirf", "Atenção! O Responsável %1 Não está ativo.")
                .arg(entreAspas(entidade->nome)),
            0,
            {}};
    if (tipoEntidade != "F")
        return {QCoreApplication::translate("TPaginaDirf",
                                            "Atenção! O Responsável %1 Não é do tipo %2.")
                    .arg(entreAspas(entidade->nome),
                         entreAspas(QCoreApplication::translate("TPaginaDirf", "Pessoa Física"))),
                0,
                {}};
    return *entidade;
}

EntidadeConferida ConfereFontePagadora(const QString& codigo) {
    QString ativa, tipoEntidade;
    const auto entidade = leEntidade(codigo, ativa, tipoEntidade);
    if (!entidade)
        return {QCoreApplication::translate(
                    "TPaginaDirf", "Atenção! Fonte Pagadora %1 inválida ou não cadastrada.")
                    .arg(codigo.trimmed()),
                0,
                {}};
    // Here the type is checked before the active state, so an inactive entity of another type gets
    // the type warning.
    if (tipoEntidade != "J")
        return {QCoreApplication::translate(
                    "TPaginaDirf", "Atenção! Fonte Pagadora %1 não é do tipo Pessoa Jurídica!")
                    .arg(entreAspas(entidade->nome)),
                0,
                {}};
    if (ativa == "0")
        return {QCoreApplication::translate("TPaginaDirf", "Atenção! Fonte Pagadora %1 Inativa!")
                    .arg(entreAspas(entidade->nome)),
                0,
                {}};
    return *entidade;
}

EmpresaConferida ConfereEmpresaDoGrupo(const QString& codigo, long long empresaApuracao) {
    // The same warning, built from the trimmed typed text, covers a non-numeric code and one
    // outside the group.
    const QString recusa = QCoreApplication::translate(
                               "TPaginaDirf", "Atenção! Empresa %1 inválida ou não cadastrada.")
                               .arg(codigo.trimmed());
    const auto numero = codigoNumerico(codigo);
    if (!numero)
        return {recusa, {}};
    Query q("data_base", EmpresaDoGrupoSql);
    q.bind("codigo", std::int64_t(*numero))
        .bind("empresa_apuracao", std::int64_t(empresaApuracao))
        .open();
    if (q.eof())
        return {recusa, {}};
    return {{}, texto(q, "razao_social")};
}

orvix::DateTime UltimoMomentoDoMes(const orvix::DateTime& dia) {
    // Going to the first day of the next month and back one day gives the month's length: a day in
    // a 30-day month yields day 30, and February of a leap year yields 29. The time is set to
    // 23:59:59 with 999000 in the last field.
    const orvix::DateTime proximo = dia.firstDayOfMonth().addMonths(1);
    return orvix::DateTime::fromYmd(dia.year(), dia.month(), proximo.addDays(-1).day(), 23, 59, 59,
                                    999000);
}

void ZerarImpostos(EnumTipoEvento tipo, DataSet& linha) {
    // Each listed column becomes Decimal 0: R-4010 clears its two columns, any other type the ten
    // R-4020 ones.
    auto zera = [&linha](const auto& campos) {
        for (const char* campo : campos)
            linha.field(campo).setValue(orvix::Decimal(0));
    };
    if (tipo == teR4010)
        zera(CamposR4010);
    else
        zera(CamposR4020);
}

namespace {

// Binds the row's invoice and nature and opens `sql`; null when the row has no nature.
std::unique_ptr<Query> abreFontes(DataSet& linha, const char* sql) {
    // A row without a nature gets no query; the invoice and nature are bound as the row holds
    // them.
    if (linha.field("codigo_natureza_rendimento").isNull())
        return nullptr;
    auto q = std::make_unique<Query>("data_base", sql);
    q->bind("natureza", linha.field("codigo_natureza_rendimento").value())
        .bind("nota", linha.field("sequencial_nota_entrada").value())
        .open();
    return q;
}

} // namespace

void RecalcularImpostosR4010(DataSet& linha) {
    // Zeroing first means a row with no nature or no matching tax record ends with zeros, not old
    // values; order by 3 limit 1 makes the nature's own tax list win over the paired tax types.
    ZerarImpostos(teR4010, linha);
    auto q = abreFontes(linha, FontesR4010Sql);
    if (!q || q->eof())
        return;
    linha.field("rendimento_tributavel").setValue(q->field("base_calculo").value());
    linha.field("valor_ir").setValue(q->field("imposto_creditado").value());
}

void RecalcularImpostosR4020(DataSet& linha) {
    ZerarImpostos(teR4020, linha);
    // The query sums without grouping and coalesce turns each empty sum into 0, so every column
    // copied below is a number.
    auto q = abreFontes(linha, ImpostosR4020Sql);
    if (!q || q->eof())
        return;
    for (const char* campo : CamposR4020)
        linha.field(campo).setValue(q->field(campo).value());
}

orvix::Decimal BaseIrDoLiquido(const orvix::Decimal& liquido) {
    // Divides in the database as numeric and rounds to 2 places: 650 gives 1000.00, and 100 gives
    // 153.85 from 153.846.
    Query q("data_base", "select round(cast(:liquido as numeric) / 0.65, 2) as base");
    q.bind("liquido", liquido).open();
    return q.field("base").asDecimal();
}

void AvisoDirf(QWidget* parent, const QString& texto) {
    // Warning box with an OK button only.
    MessageDialog::show(parent, MessageDialog::Warning, texto, QMessageBox::Ok);
}
