/*
 * Builds the protocol report of one assessment. One SQL statement selects the accepted events
 * still in force and gives each a printed identifier. The constructor lays out the column header,
 * the detail band and a group header per event type from a column table. abre runs the query
 * behind a progress dialog and stamps the print time. preencheCabecalho fills the shared page
 * header and footer, taking the issuing user from the open dataset, so abre must come first for
 * that user to appear; an unopened or empty dataset leaves it blank.
 */
#include "reinf_ui/U_ProtocoloReinf.h"

#include "forms/backgroundread.h"
#include "routines/U_Orvix.h"

#include <QCoreApplication>

namespace {

// What identifies each accepted event: a process number, or the CNPJ/CPF of the supplier,
// establishment, producer, beneficiary or paying source it declares (digits, formatted once
// at the end: eleven are a CPF).
const char* const ProtocolosSql = R"SQL(with aceito as (
  select e.*, coalesce(e.referencia, '') = 'reabertura' as reabertura
    from orvix_fis.reinf_evento e
   where e.id_reinf_apuracao = :id_reinf_apuracao and e.situacao_rfb = 'A'
     and e.numero_protocolo is not null
     and not exists (select 1 from orvix_fis.reinf_evento r
                      where r.id_reinf_evento_referencia = e.id_reinf_evento)),
evento as (
  -- the contributor, the closings and the reopenings: only the latest of each
  select a.* from aceito a
   where a.tipo_evento not in ('R1000', 'R2098', 'R2099', 'R4099')
      or a.id_reinf_evento = (select u.id_reinf_evento from aceito u
                               where u.tipo_evento = a.tipo_evento and u.reabertura = a.reabertura
                               order by u.data_transmissao desc nulls last, u.id_reinf_evento desc
                               limit 1)),
documento as (
  select e.id_reinf_evento, 'Nº Processo: ' || p.numero_processo as texto, null as inscricao
    from evento e
    join orvix_fis.reinf_apuracao_processo rap on rap.id_reinf_evento = e.id_reinf_evento
    join orvix_fis.reinf_processo_suspensao s
      on s.id_reinf_processo_suspensao = rap.id_reinf_processo_suspensao
    join orvix_fis.reinf_processo p on p.id_reinf_processo = s.id_reinf_processo
  union
  select e.id_reinf_evento, null, orvix.so_numero(f.cgc)
    from evento e
    join orvix_fis.reinf_servicos_tomados st on st.id_reinf_evento = e.id_reinf_evento
    join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
    join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
    join orvix_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor
  union
  select e.id_reinf_evento, null, orvix.so_numero(em.cgc)
    from evento e
    join (select id_reinf_evento, codigo_empresa from orvix_fis.reinf_2050
          union all select id_reinf_evento, codigo_empresa from orvix_fis.reinf_2060
          union all select id_reinf_evento, codigo_empresa from orvix_fis.reinf_4040) r
      on r.id_reinf_evento = e.id_reinf_evento
    join orvix_fis.empresa em on em.codigo_empresa = r.codigo_empresa
  union
  select e.id_reinf_evento, null, orvix.so_numero(r.numero_inscricao)
    from evento e join orvix_fis.reinf_2055 r on r.id_reinf_evento = e.id_reinf_evento
  union
  select e.id_reinf_evento, null, orvix.so_numero(coalesce(en.cpf_cnpj, f.cgc))
    from evento e
    join (select id_reinf_evento, codigo_fornecedor from orvix_fis.reinf_4010
          union all select id_reinf_evento, codigo_fornecedor from orvix_fis.reinf_4020) r
      on r.id_reinf_evento = e.id_reinf_evento
    join orvix_mat.fornecedor f on f.codigo_fornecedor = r.codigo_fornecedor
    left join orvix_ven.entidade en on en.id_entidade = f.id_entidade
  union
  select e.id_reinf_evento, null, orvix.so_numero(en.cpf_cnpj)
    from evento e
    join orvix_fis.reinf_4080 r on r.id_reinf_evento = e.id_reinf_evento
    join orvix_ven.entidade en on en.id_entidade = r.id_entidade_fonte_pagadora
  union
  select e.id_reinf_evento, 'Exclusão: ' || x.tipo_evento || ' ' || x.id_reinf_evento, null
    from evento e join orvix_fis.reinf_evento x on x.id_reinf_evento = e.id_reinf_evento_referencia
   where e.tipo_evento = 'R9000'),
linha as (
  select e.*, case when e.reabertura then 'Reabertura'
                   when d.texto is not null then d.texto
                   when length(d.inscricao) = 11
                     then 'Cpf: ' || regexp_replace(d.inscricao,
                                       '^(\d{3})(\d{3})(\d{3})(\d{2})$', '\1.\2.\3-\4')
                   when d.inscricao is not null
                     then 'Cnpj: ' || orvix.formata_cnpj(d.inscricao) end as documento
    from evento e left join documento d on d.id_reinf_evento = e.id_reinf_evento)
select session_user as usuario_emissao, l.id_reinf_evento, l.numero_protocolo,
       l.data_transmissao, a.usuario_transmissao, l.tipo_evento, l.documento, o.ordem
  from linha l
  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = l.id_reinf_apuracao
  join (values ('R1000', 1), ('R1070', 2), ('R2010', 3), ('R2050', 4), ('R2055', 5),
               ('R2060', 6), ('R2098', 7), ('R2099', 8), ('R4010', 9), ('R4020', 10),
               ('R4040', 11), ('R4080', 12), ('R4099', 13), ('R9000', 14)) o(tipo_evento, ordem)
    on o.tipo_evento = l.tipo_evento
 order by o.ordem, l.data_transmissao, l.id_reinf_evento, l.documento)SQL";

// Translations in this file live under the TRelatorioProtocolos context, the same one the
// QT_TRANSLATE_NOOP captions are marked for.
QString tr(const char* texto) {
    return QCoreApplication::translate("TRelatorioProtocolos", texto);
}

// Report units (1/96 inch) of the A4 page inside its margins: 718 wide.
constexpr int Largura = 718;

// Left edge and width are in the same report units as Largura. A column's header label and its
// detail field share these values.
struct Coluna {
    const char* titulo;
    const char* campo;
    int esquerda, largura;
};

// Columns are separated by 5-unit gaps and fill the width exactly: ID spans 0 to 70, Identificador
// 75 to 310, Número Protocolo 315 to 505, Data Transmissão 510 to 620, and Usuário 625 to 718.
const Coluna Colunas[] = {
    {QT_TRANSLATE_NOOP("TRelatorioProtocolos", "ID"), "id_reinf_evento", 0, 70},
    {QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Identificador"), "documento", 75, 235},
    {QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Número Protocolo"), "numero_protocolo", 315, 190},
    {QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Data Transmissão"), "data_transmissao", 510, 110},
    {QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Usuário"), "usuario_transmissao", 625, 93},
};

// Labels are bold unless told otherwise; the value cells of the page header pass false.
ReportItem rotulo(const QString& texto, QRect area, bool negrito = true) {
    return {.text = texto, .rect = area, .bold = negrito};
}

} // namespace

TRelatorioProtocolos::TRelatorioProtocolos() {
    // aceito keeps events with situation 'A', a protocol number, and no other event referring to
    // them. evento keeps only the latest row per type and reopening flag for R1000, R2098, R2099
    // and R4099, ordered by transmission date and then id. documento joins every identifier
    // source, so an event with several distinct suppliers prints several rows. The fixed values
    // list sets the group order and drops any type it does not list.
    qryRptProtocolos.setSql(ProtocolosSql);
    DataSet = &qryRptProtocolos;
    // Grouped by tipo_evento. The query orders by o.ordem first, so each type's rows come
    // together.
    GroupField = QStringLiteral("tipo_evento");
    ColumnHeader.height = 20;
    ColumnHeader.lineBelow = true;
    Detail.height = 16;
    for (const Coluna& c : Colunas) {
        ColumnHeader.items.push_back(rotulo(tr(c.titulo), {c.esquerda, 0, c.largura, 20}));
        // Only data_transmissao gets a format string; every other field gets an empty format.
        Detail.items.push_back({.kind = ReportItem::Field,
                                .text = c.campo,
                                .rect = {c.esquerda, 0, c.largura, 16},
                                .format = std::string_view(c.campo) == "data_transmissao"
                                              ? QStringLiteral("dd/mm/yyyy hh:nn")
                                              : QString()});
    }
    // The group header is 22 high: a bold "Evento:" label, then the type code in bold, both 2
    // units below the band's top.
    GroupHeader = {22,
                   {rotulo(tr("Evento:"), {0, 2, 60, 18}),
                    {.kind = ReportItem::Field,
                     .text = QStringLiteral("tipo_evento"),
                     .rect = {60, 2, 200, 18},
                     .bold = true}}};
}

bool TRelatorioProtocolos::abre(long long idApuracao, QWidget* janela) {
    // Closed before binding, so a second call rebinds and reads the new assessment.
    qryRptProtocolos.close();
    qryRptProtocolos.bind("id_reinf_apuracao", std::int64_t(idApuracao));
    // every document of a month of many events: read behind the progress dialog
    ReadBehindProgress(janela, tr("Impressão de Protocolos"), qryRptProtocolos, ProtocolosSql);
    // printed as the server sees the time, as every stamp of the assessment
    const orvix::DateTime agora = DataHoraServidor();
    // Rebuilt field by field from the server's time down to seconds, so any finer part is dropped.
    PrintTime = QDateTime(QDate(agora.year(), agora.month(), agora.day()),
                          QTime(agora.hour(), agora.minute(), agora.second()));
    // False when the query returned no row: the assessment has no accepted event with a protocol
    // that is still in force.
    return !qryRptProtocolos.isEmpty();
}

void TRelatorioProtocolos::preencheCabecalho(const Cabecalho& c) {
    // usuario_emissao is session_user and is the same on every row, so the current row serves.
    // With the dataset closed or empty, the footer's user stays blank.
    const QString usuario =
        qryRptProtocolos.isActive() && !qryRptProtocolos.isEmpty()
            ? QString::fromStdString(qryRptProtocolos.field("usuario_emissao").asString())
            : QString();
    PreencheCabecalhoApuracao(*this, tr("Apuração Reinf - Protocolos de Autorização"), c, usuario);
}

void PreencheCabecalhoApuracao(BandedReport& r, const QString& titulo,
                               const TRelatorioProtocolos::Cabecalho& c, const QString& usuario) {
    // Each pair is a bold caption with a plain value cell beside it, both 18 high and placed on
    // the same line.
    auto linha = [](const QString& nome, const QString& valor, int x, int y, int larguraTitulo,
                    int larguraValor) {
        return std::pair{rotulo(nome, {x, y, larguraTitulo, 18}),
                         rotulo(valor, {x + larguraTitulo, y, larguraValor, 18}, false)};
    };
    r.PageHeader = {112, {}, true};
    // The logo takes a 120 by 70 box at the top left. The title and the caption rows start at x
    // 130, just past it.
    r.PageHeader.items.push_back({.kind = ReportItem::Logo, .rect = {0, 0, 120, 70}});
    // The title spans the rest of the width, 718 - 130 = 588 units, in a 16-pixel font.
    r.PageHeader.items.push_back(rotulo(titulo, {130, 0, Largura - 130, 28}));
    r.PageHeader.items.back().pixelSize = 16;
    // Captions form two columns at x 130 and x 390, each 130 wide. Right-hand values start at 520
    // and run 198 to the margin (520 + 198 = 718). Empresa's value spans 260 to 718 (width 458).
    // Left-hand values end at 370, before the right column begins.
    const std::pair<ReportItem, ReportItem> linhas[] = {
        linha(tr(QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Empresa:")), c.empresa, 130, 34, 130,
              Largura - 260),
        linha(tr(QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Apuração:")), c.apuracao, 130, 52, 130,
              110),
        linha(tr(QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Período:")), c.periodo, 390, 52, 130,
              198),
        linha(tr(QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Usuário Fechamento:")),
              c.usuarioFechamento, 130, 70, 130, 110),
        linha(tr(QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Data Fechamento:")), c.dataFechamento,
              390, 70, 130, 198),
        linha(tr(QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Data Transmissão:")), c.dataTransmissao,
              130, 88, 130, 110),
    };
    // Each caption is pushed right before its value, keeping the band's items in reading order.
    for (const auto& [nome, valor] : linhas) {
        r.PageHeader.items.push_back(nome);
        r.PageHeader.items.push_back(valor);
    }
    // The footer is 20 high and shows the print time, the page number and the issuing user. The
    // user cell takes what remains of the width, 718 - 580 = 138 units.
    r.PageFooter = {
        20,
        {rotulo(QStringLiteral("KELVARON Software"), {0, 2, 200, 18}),
         rotulo(tr(QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Emissão:")), {250, 2, 60, 18}),
         {.kind = ReportItem::PrintTime,
          .text = QStringLiteral("dd/mm/yyyy h:nn"),
          .rect = {310, 2, 110, 18}},
         rotulo(tr(QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Pag.:")), {430, 2, 40, 18}),
         {.kind = ReportItem::PageNumber, .rect = {470, 2, 40, 18}},
         rotulo(tr(QT_TRANSLATE_NOOP("TRelatorioProtocolos", "Usuário:")), {520, 2, 60, 18}),
         rotulo(usuario, {580, 2, Largura - 580, 18}, false)}};
}
