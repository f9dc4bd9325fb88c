/*
 * Prints a ConferenciaTotais, which holds the Receita's totals beside the assessed ones, each line
 * keyed by series, CR, nature and establishment. The output is a fixed-width table, CSV or JSON.
 * imprimirTotais picks the printer and returns conferencia.confere() whatever the format, and the
 * totals command turns that into exit 0 or 11. The shared helpers show absent values differently
 * in each format: placeholders in text, empty fields in CSV, and null in JSON.
 */
#include "tools/reinf-cli/totais.h"

#include <iomanip>
#include <ostream>
#include <sstream>

namespace reinfcli {

namespace {

// Every series other than R2000 is printed as R-4000.
std::string nomeSerie(SerieFechamento serie) {
    return serie == SerieFechamento::R2000 ? "R-2000" : "R-4000";
}

// Two decimal places. An absent value gives the placeholder, which is empty by default.
std::string valor(const std::optional<orvix::Decimal>& v, const char* ausente = "") {
    return v ? v->toString(2) : ausente;
}

// In the text table, a month-level line (the closing's own totals) shows a label instead of the
// establishment. CSV prints the raw establishment and a separate mes column.
std::string estabelecimento(const LinhaConferencia& l) {
    return l.mes ? "mes (fechamento)" : l.estabelecimento;
}

// A nature of 0 counts as absent and prints as empty.
std::string natureza(const LinhaConferencia& l) {
    return l.natureza ? std::to_string(l.natureza) : "";
}

// Informed minus assessed, with a missing informed value replaced by a default Decimal. With
// informado 100.00 and apurado 150.00 the result is -50.00. Without an assessed value there is no
// difference.
std::optional<orvix::Decimal> diferenca(const LinhaConferencia& l) {
    if (!l.apurado)
        return std::nullopt;
    return l.informado.value_or(orvix::Decimal()) - *l.apurado;
}

// informadoDifere is tested first, so a line where both checks differ reports only the informed
// mismatch.
std::string situacao(const LinhaConferencia& l) {
    if (l.informadoDifere())
        return "informado difere do apurado";
    if (l.calculadoDifere())
        return "calculado difere do informado";
    return "confere";
}

std::string eventos(const LinhaConferencia& l) {
    std::string texto;
    for (IdReinf id : l.eventos)
        texto += (texto.empty() ? "" : " ") + std::to_string(id);
    return texto;
}

// Wraps the text in quotes and backslash-escapes only the quote and backslash characters.
std::string jsonTexto(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string jsonNumero(const std::optional<orvix::Decimal>& v) {
    return v ? v->toString(2) : "null";
}

// Prints one row per line and then one summary. The summary warns when no closing has been
// accepted and counts the divergent lines when the totals do not match. "Totais conferem" is
// printed only when they match and at least one series is closed.
void imprimirTexto(std::ostream& out, const ConferenciaTotais& c) {
    out << std::left << std::setw(7) << "Serie" << std::setw(8) << "CR" << std::setw(9)
        << "Natureza" << std::setw(18) << "Estabelecimento" << std::right << std::setw(15)
        << "Apurado" << std::setw(15) << "Informado" << std::setw(15) << "Calculado"
        << std::setw(13) << "Diferenca"
        << "  Situacao\n";
    for (const LinhaConferencia& l : c.linhas)
        out << std::left << std::setw(7) << nomeSerie(l.serie) << std::setw(8) << l.codigoReceita
            << std::setw(9) << natureza(l) << std::setw(18) << estabelecimento(l) << std::right
            << std::setw(15) << valor(l.apurado, "nao apurado") << std::setw(15)
            << valor(l.informado, "-") << std::setw(15) << valor(l.calculado, "nao calculado")
            << std::setw(13) << valor(diferenca(l), "-") << "  " << situacao(l) << " (eventos "
            << eventos(l) << ")\n";
    if (c.seriesFechadas.empty())
        out << "Nenhum fechamento aceito: os totais do mês ainda não chegaram.\n";
    if (!c.confere())
        out << c.divergencias() << " linha(s) divergente(s).\n";
    else if (!c.seriesFechadas.empty())
        out << "Totais conferem.\n";
}

// Fields are written as they are, with no quoting; mes is written as 1 or 0, and the event ids are
// separated by spaces.
void imprimirCsv(std::ostream& out, const ConferenciaTotais& c) {
    out << "serie,cr,natureza,estabelecimento,mes,apurado,informado,calculado,diferenca,"
           "situacao,eventos\n";
    for (const LinhaConferencia& l : c.linhas)
        out << nomeSerie(l.serie) << ',' << l.codigoReceita << ',' << natureza(l) << ','
            << l.estabelecimento << ',' << (l.mes ? 1 : 0) << ',' << valor(l.apurado) << ','
            << valor(l.informado) << ',' << valor(l.calculado) << ',' << valor(diferenca(l)) << ','
            << situacao(l) << ',' << eventos(l) << '\n';
}

// Writes one object: overall confere, the divergence count, the closed series, and one object per
// line. A nature of 0 becomes null, and the event ids become a numeric array.
void imprimirJson(std::ostream& out, const ConferenciaTotais& c) {
    out << "{\"confere\": " << (c.confere() ? "true" : "false")
        << ", \"divergencias\": " << c.divergencias() << ", \"series_fechadas\": [";
    for (size_t i = 0; i < c.seriesFechadas.size(); ++i)
        out << (i ? ", " : "") << jsonTexto(nomeSerie(c.seriesFechadas[i]));
    out << "], \"linhas\": [";
    for (size_t i = 0; i < c.linhas.size(); ++i) {
        const LinhaConferencia& l = c.linhas[i];
        out << (i ? ",\n  " : "\n  ") << "{\"serie\": " << jsonTexto(nomeSerie(l.serie))
            << ", \"cr\": " << jsonTexto(l.codigoReceita)
            << ", \"natureza\": " << (l.natureza ? std::to_string(l.natureza) : "null")
            << ", \"estabelecimento\": " << jsonTexto(l.estabelecimento)
            << ", \"mes\": " << (l.mes ? "true" : "false")
            << ", \"apurado\": " << jsonNumero(l.apurado)
            << ", \"informado\": " << jsonNumero(l.informado)
            << ", \"calculado\": " << jsonNumero(l.calculado)
            << ", \"diferenca\": " << jsonNumero(diferenca(l))
            << ", \"confere\": " << (l.confere() ? "true" : "false") << ", \"eventos\": [";
        for (size_t j = 0; j < l.eventos.size(); ++j)
            out << (j ? ", " : "") << l.eventos[j];
        out << "]}";
    }
    out << "\n]}\n";
}

} // namespace

// Returns false on unknown text and leaves formato as it was; matching is exact and
// case-sensitive.
bool lerFormatoTotais(const std::string& texto, FormatoTotais& formato) {
    if (texto == "text")
        formato = FormatoTotais::Texto;
    else if (texto == "csv")
        formato = FormatoTotais::Csv;
    else if (texto == "json")
        formato = FormatoTotais::Json;
    else
        return false;
    return true;
}

bool imprimirTotais(std::ostream& out, const ConferenciaTotais& conferencia,
                    FormatoTotais formato) {
    switch (formato) {
    case FormatoTotais::Texto:
        imprimirTexto(out, conferencia);
        break;
    case FormatoTotais::Csv:
        imprimirCsv(out, conferencia);
        break;
    case FormatoTotais::Json:
        imprimirJson(out, conferencia);
        break;
    }
    return conferencia.confere();
}

} // namespace reinfcli
