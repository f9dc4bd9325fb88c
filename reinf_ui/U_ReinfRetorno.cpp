/*
 * Lists the events of one assessment and one type that were refused or are still in processing,
 * each with its message, sent XML and returned XML. On the first show, a single query reads every
 * such event, and its lateral subquery, chosen per type, names each row. Rows are added to the
 * table in batches of Lote events as the user scrolls near the end. The XML cells are widgets and
 * are built only for rows in view. An R-2010 event is split into one row per invoice that the
 * Receita's occurrences name. Each XML button either saves the text to a chosen file or shows it
 * from a private temporary file.
 */
#include "reinf_ui/U_ReinfRetorno.h"

#include "datalayer/query.h"
#include "efdreinf/answers.h"
#include "efdreinf/xmldoc.h"
#include "forms/errorboundary.h"
#include "forms/messagedialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <stdexcept>

using orvix::data::Query;

namespace {

// Every type's rows share one statement; the lateral part gives each type its name and
// document. An event carries one provider, establishment or beneficiary: its first detail row
// names it.
const char* const SqlEventos = R"SQL(
select e.id_reinf_evento,
       case e.situacao_rfb when 'P' then 'Em Processamento' else 'Com Erro' end situacao,
       e.mensagem, e.xml_envio, e.xml_retorno, d.nome, d.documento
  from orvix_fis.reinf_evento e
  left join lateral (%1) d on true
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.tipo_evento = :tipo_evento
   and e.situacao_rfb in ('NE', 'P')
 order by d.nome, e.id_reinf_evento)SQL";

// Fills SqlEventos's %1 slot with a valid subquery of the two expected columns for types that have
// no one to name.
const char* const SemIdentificacao = "select null::text nome, null::text documento";

// The R-2010 provider is the supplier of the first invoice item linked to the event. Its document
// is null because for R-2010 the Documento column shows invoice numbers instead.
const char* const Prestador2010 = R"SQL(
select f.razao_social nome, null::text documento
  from orvix_fis.reinf_servicos_tomados st
  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
  join orvix_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor
 where st.id_reinf_evento = e.id_reinf_evento
 limit 1)SQL";

// The event's invoices in the order the event lists them (by number).
const char* const SqlNotas2010 = R"SQL(
select n.nota_entrada num_docto
  from orvix_fis.reinf_servicos_tomados st
  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
 where st.id_reinf_evento = :id_reinf_evento
 group by n.serie, n.nota_entrada, n.data_emissao, n.sequencial_nota_entrada
 order by n.nota_entrada)SQL";

// Puts the table name into the subquery text; identificacao only ever passes the literal
// reinf_2050 and reinf_2060. The company's CNPJ is reduced to digits and cut to at most 50
// characters.
QString estabelecimento(const char* tabela) {
    return QStringLiteral("select null::text nome, left(orvix.so_numero(em.cgc), 50) documento\n"
                          "  from orvix_fis.%1 r\n"
                          "  join orvix_fis.empresa em on em.codigo_empresa = r.codigo_empresa\n"
                          " where r.id_reinf_evento = e.id_reinf_evento\n"
                          " limit 1")
        .arg(QLatin1String(tabela));
}

// Reaches the beneficiary through the supplier's entity. The left joins still give a row, with a
// null name and document, when the supplier or the entity is missing.
QString beneficiario(const char* tabela) {
    return QStringLiteral("select en.nome, en.cpf_cnpj documento\n"
                          "  from orvix_fis.%1 r\n"
                          "  left join orvix_mat.fornecedor f on f.codigo_fornecedor = "
                          "r.codigo_fornecedor\n"
                          "  left join orvix_ven.entidade en on en.id_entidade = f.id_entidade\n"
                          " where r.id_reinf_evento = e.id_reinf_evento\n"
                          " limit 1")
        .arg(QLatin1String(tabela));
}

// How the rows of one type are named; types without a query show an empty grid.
struct Identificacao {
    // The subquery placed into SqlEventos's %1. It must return nome and documento and may refer to
    // the outer event as e.
    QString sql;
    // Whether the Nome column is shown; documento decides the Documento column the same way.
    bool nome = false;
    bool documento = false;
    bool cnpj = false; // the document is an establishment's CNPJ, shown masked
};

// Returns nullopt for types this form has no query for. Such a type keeps the grid empty, hides
// Nome and Documento, and gets the generic window title.
std::optional<Identificacao> identificacao(EnumTipoEvento tipo) {
    switch (tipo) {
    case teR1000:
    case teR1070:
    case teR2099:
    case teR4099:
        // Only sql is set here, so both Nome and Documento stay hidden for these types.
        return Identificacao{SemIdentificacao};
    case teR2010:
        // Documento is shown even though the subquery gives a null document, because the R-2010
        // rows fill that column with invoice numbers.
        return Identificacao{Prestador2010, true, true};
    case teR2050:
        return Identificacao{estabelecimento("reinf_2050"), false, true, true};
    case teR2060:
        return Identificacao{estabelecimento("reinf_2060"), false, true, true};
    case teR2055:
        // The entity is matched by digits only. Its cpf_cnpj is stripped of non-digits, and a
        // value with no digits becomes null and matches nothing. The result is compared with the
        // digits of the declared inscription.
        return Identificacao{"select en.nome, r.numero_inscricao documento\n"
                             "  from orvix_fis.reinf_2055 r\n"
                             "  left join orvix_ven.entidade en\n"
                             // the digits as entidade_cpf_cnpj_digitos_ix has them
                             "    on nullif(regexp_replace(en.cpf_cnpj, '[^0-9]', '', 'g'), '')"
                             " = orvix.so_numero(r.numero_inscricao)\n"
                             " where r.id_reinf_evento = e.id_reinf_evento\n"
                             " limit 1",
                             true, true};
    case teR4010:
        return Identificacao{beneficiario("reinf_4010"), true, true};
    case teR4020:
        return Identificacao{beneficiario("reinf_4020"), true, true};
    // Company name and CNPJ as stored; cnpj stays false, so no mask is applied.
    case teR4040:
        return Identificacao{"select em.razao_social nome, em.cgc documento\n"
                             "  from orvix_fis.reinf_4040 r\n"
                             "  left join orvix_fis.empresa em on em.codigo_empresa = "
                             "r.codigo_empresa\n"
                             " where r.id_reinf_evento = e.id_reinf_evento\n"
                             " limit 1",
                             true, true};
    // The paying source named by the event, through its entity.
    case teR4080:
        return Identificacao{"select en.nome, en.cpf_cnpj documento\n"
                             "  from orvix_fis.reinf_4080 r\n"
                             "  left join orvix_ven.entidade en\n"
                             "    on en.id_entidade = r.id_entidade_fonte_pagadora\n"
                             " where r.id_reinf_evento = e.id_reinf_evento\n"
                             " limit 1",
                             true, true};
    default:
        return std::nullopt;
    }
}

// Only exactly 14 characters are masked, so "12345678000190" becomes "12.345.678/0001-90".
// Anything else, including an empty string, is returned unchanged.
QString mascaraCnpj(const QString& digitos) {
    if (digitos.size() != 14)
        return digitos;
    return digitos.left(2) + '.' + digitos.mid(2, 3) + '.' + digitos.mid(5, 3) + '/' +
           digitos.mid(8, 4) + '-' + digitos.mid(12, 2);
}

// A null column becomes nullopt, so the XML buttons can tell a missing XML from an empty one.
std::optional<QString> textoOuNulo(const Query& q, const char* campo) {
    const auto field = q.field(campo);
    if (field.isNull())
        return std::nullopt;
    return QString::fromStdString(field.asString());
}

// One occurrence of a return event; `nota` is the 1-based position of the invoice its
// location names, 0 when it names none.
struct Ocorrencia {
    int nota = 0;
    QString descricao;
};

// The occurrences of the return events stored for a row. The text is parsed as XML from
// outside: no DTD, no entity expansion, no network. Text that is no answer has none.
std::vector<Ocorrencia> ocorrenciasDoRetorno(const std::string& xml) {
    // Matches an nfs[n] step at the start of the location or after a slash. For example,
    // "/Reinf/evt/idePrestServ/nfs[3]/vlr" gives 3.
    static const QRegularExpression posicaoNota(QStringLiteral("(?:^|/)nfs\\[(\\d+)\\]"));
    std::vector<Ocorrencia> lista;
    // An empty answer yields no occurrences and is never parsed.
    if (xml.empty())
        return lista;
    efdreinf::Answer resposta;
    // An answer that fails to parse also yields no occurrences, so the row falls back to its
    // stored message.
    try {
        resposta = efdreinf::parseAnswer(xml);
    } catch (const std::exception&) {
        return lista;
    }
    // Occurrences are gathered across every return event of the answer, in the order allReturns
    // gives them. A location without an nfs step gets position 0.
    for (const efdreinf::ReturnEvent* retorno : resposta.allReturns())
        for (const efdreinf::ReturnOccurrence& o : retorno->ocorrencias) {
            const auto m = posicaoNota.match(QString::fromStdString(o.localErroAviso));
            lista.push_back(
                {m.hasMatch() ? m.captured(1).toInt() : 0, QString::fromStdString(o.dscResp)});
        }
    return lista;
}

// Walks the tree recursively and collects the numDocto of each nfs element that is a direct child
// of idePrestServ, in document order. Other elements, including nfs elsewhere, are descended into
// but not collected.
void coletaNumeros(xmlNode* no, std::vector<QString>& numeros) {
    for (xmlNode* filho = efdreinf::firstElementChild(no); filho;
         filho = efdreinf::nextElement(filho)) {
        if (efdreinf::localName(filho) == "nfs" && efdreinf::localName(no) == "idePrestServ")
            numeros.push_back(QString::fromStdString(efdreinf::childText(filho, "numDocto")));
        else
            coletaNumeros(filho, numeros);
    }
}

// The invoice numbers in the order the event lists them: the positions the Receita names
// refer to the document that was sent; before it is sent, to the event's invoices.
std::vector<QString> numerosDasNotas(const std::optional<QString>& xmlEnvio, IdReinf idEvento) {
    std::vector<QString> numeros;
    // The sent XML is read first. A null XML, or one that does not parse, falls back to the
    // event's invoices in the database, ordered by number.
    if (xmlEnvio) {
        std::string erro;
        if (auto doc = efdreinf::parseUntrusted(xmlEnvio->toStdString(), erro)) {
            coletaNumeros(xmlDocGetRootElement(doc.get()), numeros);
            return numeros;
        }
    }
    Query notas("data_base", SqlNotas2010);
    notas.bind("id_reinf_evento", idEvento).open();
    for (; !notas.eof(); notas.next())
        numeros.push_back(QString::fromStdString(notas.field("num_docto").asString()));
    return numeros;
}

// Numbers the messages from 1, so {"a", "b"} becomes "1 - a" and "2 - b" on separate lines.
QString numeradas(const std::vector<QString>& descricoes) {
    QStringList linhas;
    for (size_t i = 0; i < descricoes.size(); ++i)
        linhas << QString::number(i + 1) + " - " + descricoes[i];
    return linhas.join('\n');
}

// An R-2010 event: one row per invoice its occurrences name, in invoice order, then one for
// the occurrences that name none. A row without occurrences (not sent, in processing, refused
// as a whole) is shown once with its stored message.
void acrescentaLinhas2010(const TF_ReinfRetorno::Linha& evento, IdReinf idEvento,
                          const std::string& xmlRetorno, std::vector<TF_ReinfRetorno::Linha>& out) {
    const std::vector<Ocorrencia> ocorrencias = ocorrenciasDoRetorno(xmlRetorno);
    const std::vector<QString> numeros = numerosDasNotas(evento.xmlEnvio, idEvento);
    // With a single invoice, every row gets its number whatever the position. Otherwise, a
    // position outside 1 to size, 0 included, gives an empty document.
    auto numeroDaNota = [&](int posicao) {
        if (numeros.size() == 1)
            return numeros.front();
        return posicao > 0 && posicao <= int(numeros.size()) ? numeros[posicao - 1] : QString();
    };
    // Without occurrences the event keeps its one row and stored message. The document is the
    // invoice number when there is exactly one invoice, and empty otherwise.
    if (ocorrencias.empty()) {
        TF_ReinfRetorno::Linha linha = evento;
        linha.documento = numeroDaNota(0);
        out.push_back(linha);
        return;
    }
    std::map<int, std::vector<QString>> porNota; // 0 (no position) sorts first, shown last
    for (const Ocorrencia& o : ocorrencias)
        porNota[o.nota].push_back(o.descricao);
    auto acrescenta = [&](int posicao, const std::vector<QString>& descricoes) {
        TF_ReinfRetorno::Linha linha = evento;
        linha.documento = numeroDaNota(posicao);
        linha.mensagem = numeradas(descricoes);
        out.push_back(linha);
    };
    // The map yields positions in ascending order, so rows follow invoice order. For example,
    // occurrences at positions 3, 1 and 3 plus one without a position give a row for 1, a row for
    // 3 with two numbered messages, and then the unpositioned row.
    for (const auto& [posicao, descricoes] : porNota)
        if (posicao > 0)
            acrescenta(posicao, descricoes);
    if (porNota.count(0))
        acrescenta(0, porNota.at(0));
}

// Returns an empty string when the user cancels. The default suffix appends .xml to a name typed
// without it.
QString escolheArquivoXml(QWidget* parent, const QString& titulo) {
    QFileDialog dialog(parent, titulo);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QApplication::translate("TF_ReinfRetorno", "Arquivo do tipo XML") +
                         " (*.xml)");
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

TF_ReinfRetorno::TF_ReinfRetorno(QWidget* owner, IdReinf pIdApuracao, EnumTipoEvento pTipoEvento)
    : TF_Single_Form5(owner), m_idApuracao(pIdApuracao), m_tipoEvento(pTipoEvento) {
    setObjectName(QStringLiteral("F_ReinfRetorno"));
    resize(980, 460);
    grdRetorno = new QTableWidget(0, QuantidadeColunas, clientArea());
    grdRetorno->setObjectName(QStringLiteral("grdRetorno"));
    grdRetorno->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRetorno->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRetorno->setWordWrap(true);
    grdRetorno->verticalHeader()->hide();
    // Rows grow to their content, so a wrapped multi-line message shows whole.
    grdRetorno->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdRetorno->horizontalHeader()->setSectionResizeMode(Mensagem, QHeaderView::Stretch);
    // A width of 0 skips the Mensagem column, which stretches to the remaining width instead.
    const int larguras[] = {110, 200, 130, 0, 120, 120};
    for (int c = 0; c < QuantidadeColunas; ++c)
        if (larguras[c])
            grdRetorno->setColumnWidth(c, larguras[c]);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdRetorno);
    auto* rolagem = grdRetorno->verticalScrollBar();
    // Both scrolling and a range change, from new rows or a resize, can bring unbuilt rows into
    // view, so each one refills the visible XML cells.
    connect(rolagem, &QScrollBar::valueChanged, this,
            guardedSlot(this, [this] { preencheVisiveis(); }));
    connect(rolagem, &QScrollBar::rangeChanged, this,
            guardedSlot(this, [this] { preencheVisiveis(); }));
    // Held as members so that salva and visualiza go through these functions instead of calling
    // the dialogs directly.
    escolheArquivo = [this](const QString& titulo) { return escolheArquivoXml(this, titulo); };
    // Shown inside the program: a desktop without an XML viewer would show nothing.
    abreArquivo = [this](const QString& arquivo) { mostraXml(this, arquivo); };
    retranslateUi();
}

TF_ReinfRetorno::~TF_ReinfRetorno() = default;

void TF_ReinfRetorno::retranslateUi() {
    TF_Single_Form5::retranslateUi();
    const QString tipo = QString::fromStdString(TipoEventoTexto(m_tipoEvento));
    // The code is hyphenated only for a type that has a query and a five-character code, so
    // "R2010" becomes "R-2010". Otherwise the title is generic.
    setWindowTitle(
        identificacao(m_tipoEvento) && tipo.size() == 5
            ? tr("Mensagens de Retorno do Evento %1").arg(tipo.left(1) + '-' + tipo.mid(1))
            : tr("Mensagens de Retorno"));
    grdRetorno->setHorizontalHeaderLabels({tr("Situação"), tr("Nome"), tr("Documento"),
                                           tr("Mensagem"), tr("XML Envio"), tr("XML Retorno")});
}

void TF_ReinfRetorno::showEvent(QShowEvent* event) {
    TF_Single_Form5::showEvent(event);
    // Loads only on the first show. Errors from loading are handed to ErrorBoundary instead of
    // leaving showEvent.
    if (!m_mostrado) {
        m_mostrado = true;
        ErrorBoundary::run(this, [this] { FormShow(); });
    }
}

void TF_ReinfRetorno::FormShow() {
    // Resets every piece of state, so the grid restarts empty. For a type without a query,
    // m_eventos stays empty and acrescentaEventos adds no row.
    m_eventos.clear();
    m_linhas.clear();
    m_acrescentados = 0;
    grdRetorno->setRowCount(0);
    const auto id = identificacao(m_tipoEvento);
    grdRetorno->setColumnHidden(Nome, !id || !id->nome);
    grdRetorno->setColumnHidden(Documento, !id || !id->documento);
    if (id)
        carregaLinhas();
    acrescentaEventos(Lote);
}

void TF_ReinfRetorno::carregaLinhas() {
    const auto id = identificacao(m_tipoEvento);
    // Called only when identificacao has a value. The type's subquery fills %1, and the query
    // returns events in situation 'NE' or 'P', labelled "Em Processamento" for P and "Com Erro"
    // otherwise, ordered by name and then id.
    Query q("data_base", QString::fromLatin1(SqlEventos).arg(id->sql).toStdString());
    q.bind("id_reinf_apuracao", m_idApuracao)
        .bind("tipo_evento", TipoEventoTexto(m_tipoEvento))
        .open();
    for (; !q.eof(); q.next()) {
        Linha linha{QString::fromStdString(q.field("situacao").asString()),
                    QString::fromStdString(q.field("nome").asString()),
                    QString::fromStdString(q.field("documento").asString()),
                    QString::fromStdString(q.field("mensagem").asString()),
                    textoOuNulo(q, "xml_envio"),
                    textoOuNulo(q, "xml_retorno")};
        // Only establishment CNPJs are masked; other documents are shown as stored.
        if (id->cnpj)
            linha.documento = mascaraCnpj(linha.documento);
        // The id and the raw returned XML are kept beside the row for the R-2010 split, which
        // happens only when the event is turned into rows.
        m_eventos.push_back({std::move(linha), q.field("id_reinf_evento").asInteger(),
                             q.field("xml_retorno").asString()});
    }
}

// Turns up to quantidade more events into rows and advances m_acrescentados. An R-2010 event may
// add several rows; any other event adds exactly one.
void TF_ReinfRetorno::acrescentaEventos(int quantidade) {
    const int antes = int(m_linhas.size());
    for (; quantidade > 0 && m_acrescentados < m_eventos.size(); --quantidade) {
        const Evento& evento = m_eventos[m_acrescentados++];
        if (m_tipoEvento == teR2010)
            acrescentaLinhas2010(evento.linha, evento.id, evento.xmlRetorno, m_linhas);
        else
            m_linhas.push_back(evento.linha);
    }
    // Text items are created only for the rows added from antes on, and earlier rows are left
    // untouched. The XML widgets are left to preencheVisiveis.
    grdRetorno->setRowCount(int(m_linhas.size()));
    for (int r = antes; r < int(m_linhas.size()); ++r) {
        const Linha& l = m_linhas[size_t(r)];
        const QString textos[] = {l.situacao, l.nome, l.documento, l.mensagem};
        for (int c = Situacao; c <= Mensagem; ++c)
            grdRetorno->setItem(r, c, new QTableWidgetItem(textos[c]));
    }
    preencheVisiveis();
}

void TF_ReinfRetorno::preencheVisiveis() {
    // With no rows there is nothing to build and nothing more to load, since only events turn into
    // rows.
    if (m_linhas.empty())
        return;
    const int altura = grdRetorno->viewport()->height();
    // rowAt gives -1 above the first row, so the first visible row is clamped to 0.
    const int primeira = std::max(grdRetorno->rowAt(0), 0);
    int ultima = grdRetorno->rowAt(std::max(altura - 1, 0));
    if (ultima < 0) // below the last row, or not laid out yet: a screen's worth
        ultima = std::min(int(m_linhas.size()) - 1, primeira + std::max(altura / 20, 40));
    // A cell is built only once; rows already built keep their widget when they scroll back into
    // view.
    for (int r = primeira; r <= ultima; ++r)
        for (Coluna c : {XmlEnvio, XmlRetorno})
            if (!grdRetorno->cellWidget(r, c))
                grdRetorno->setCellWidget(r, c, celulaXml(r, c));
    // the end in sight: the next events become rows
    if (m_acrescentados < m_eventos.size() && ultima >= int(m_linhas.size()) - 1 - Lote / 2)
        QTimer::singleShot(0, this, guardedSlot(this, [this] { acrescentaEventos(Lote); }));
}

QWidget* TF_ReinfRetorno::celulaXml(int r, Coluna c) {
    const Linha& l = m_linhas[size_t(r)];
    const std::optional<QString>& xml = c == XmlEnvio ? l.xmlEnvio : l.xmlRetorno;
    auto* celula = new QWidget(grdRetorno);
    auto* linhaCelula = new QHBoxLayout(celula);
    linhaCelula->setContentsMargins(2, 0, 0, 0);
    // The label shows at most 200 characters. Only the first 2000 are collapsed for whitespace
    // before the cut, so a large XML is never simplified whole. A null XML and an empty one both
    // read "VAZIO".
    auto* texto = new QLabel(xml && !xml->isEmpty() ? xml->left(2000).simplified().left(200)
                                                    : QStringLiteral("VAZIO"),
                             celula);
    texto->setMinimumWidth(10);
    auto* botao = new QToolButton(celula);
    botao->setObjectName(c == XmlEnvio ? QStringLiteral("B_XmlEnvio")
                                       : QStringLiteral("B_XmlRetorno"));
    botao->setText(QStringLiteral("…"));
    linhaCelula->addWidget(texto, 1);
    linhaCelula->addWidget(botao);
    // The button captures its row and column. Rows are only appended after FormShow, so r keeps
    // naming the same row.
    connect(botao, &QToolButton::clicked, this,
            guardedSlot(this, [this, r, c] { BotaoXmlClick(r, c); }));
    return celula;
}

void TF_ReinfRetorno::mostraXml(QWidget* parent, const QString& arquivo) {
    // A file that cannot be opened throws with Qt's error text. Otherwise the file is read as
    // UTF-8 into a read-only, fixed-width view shown modally.
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly))
        throw std::runtime_error(tr("Não foi possível ler o arquivo %1: %2")
                                     .arg(arquivo, entrada.errorString())
                                     .toStdString());
    QDialog janela(parent);
    janela.setObjectName("F_VisualizaXml");
    janela.setWindowTitle(tr("Visualizar XML"));
    auto* texto = new QPlainTextEdit(QString::fromUtf8(entrada.readAll()), &janela);
    texto->setReadOnly(true);
    texto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, &janela);
    connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
    auto* layout = new QVBoxLayout(&janela);
    layout->addWidget(texto);
    layout->addWidget(botoes);
    janela.resize(900, 600);
    janela.exec();
}

void TF_ReinfRetorno::BotaoXmlClick(int linha, Coluna coluna) {
    const Linha& l = m_linhas.at(size_t(linha));
    const std::optional<QString>& xml = coluna == XmlEnvio ? l.xmlEnvio : l.xmlRetorno;
    // A null XML gets an explanatory message instead of the choice. An empty but present XML can
    // still be saved or viewed.
    if (!xml) {
        MessageDialog::information(this, coluna == XmlEnvio
                                             ? tr("Este registro não tem XML de envio.")
                                             : tr("Este registro ainda não tem XML de retorno."));
        return;
    }
    const QString texto = coluna == XmlEnvio ? tr("XML Envio Reinf") : tr("XML Retorno Reinf");
    // The index follows the button list: 0 saves and 1 views. Any other result, Cancelar or
    // closing the box, does nothing.
    const int escolha = MessageDialog::choose(
        this, MessageDialog::caption(MessageDialog::Confirmation), QMessageBox::Question, texto,
        {tr("Salvar"), tr("Visualizar"), tr("Cancelar")});
    if (escolha == 0)
        salva(*xml,
              coluna == XmlEnvio ? tr("Salvar XML Envio Reinf") : tr("Salvar XML Retorno Reinf"));
    else if (escolha == 1)
        visualiza(*xml);
}

void TF_ReinfRetorno::salva(const QString& xml, const QString& titulo) {
    const QString arquivo = escolheArquivo(titulo);
    if (arquivo.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file untouched before it throws.
    QSaveFile saida(arquivo);
    const QByteArray bytes = xml.toUtf8();
    if (!saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size() || !saida.commit())
        throw std::runtime_error(tr("Não foi possível gravar o arquivo %1: %2")
                                     .arg(arquivo, saida.errorString())
                                     .toStdString());
}

// Each view gets its own file, created with a unique name readable only by the user, so
// that no other program or user can read it first or put another file in its place.
void TF_ReinfRetorno::visualiza(const QString& xml) {
    auto arquivo =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/reinf-XXXXXX.txt"));
    const QByteArray bytes = xml.toUtf8();
    // A failed open, a short write or a failed flush throws before the file is stored or shown.
    if (!arquivo->open() || arquivo->write(bytes) != bytes.size() || !arquivo->flush())
        throw std::runtime_error(tr("Não foi possível gravar o arquivo temporário: %1")
                                     .arg(arquivo->errorString())
                                     .toStdString());
    // Closed but kept in m_visualizados, so the file exists until the form is destroyed and
    // QTemporaryFile removes it.
    arquivo->close();
    const QString nome = arquivo->fileName();
    m_visualizados.push_back(std::move(arquivo));
    // Shown only after the file is stored, so the file is still removed with the form if
    // abreArquivo throws.
    abreArquivo(nome);
}

// The paths of every file viewed so far, in viewing order.
std::vector<QString> TF_ReinfRetorno::arquivosVisualizados() const {
    std::vector<QString> nomes;
    for (const auto& arquivo : m_visualizados)
        nomes.push_back(arquivo->fileName());
    return nomes;
}

// The form is modal and lives in this frame, so it and its temporary files are gone when this
// function returns.
void AbreRetornoReinf(QWidget* parent, IdReinf idApuracao, EnumTipoEvento tipo) {
    TF_ReinfRetorno form(parent, idApuracao, tipo);
    form.exec();
}
