// How a consultation answer becomes the row's new values (no network: parsed answer texts).

#include "efdreinf/answers.h"
#include "reinf/U_CReinfApuracao.h"

#include <gtest/gtest.h>

namespace {

// The event returns are wrapped in retornoEventos only when given, so a status-only answer carries
// no event element at all.
std::string resposta(const std::string& cdResposta, const std::string& descricao,
                     const std::string& eventos = {}) {
    return "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/retornoLoteEventosAssincrono/"
           "v1_00_00\"><retornoLoteEventosAssincrono><status><cdResposta>" +
           cdResposta + "</cdResposta><descResposta>" + descricao +
           "</descResposta></status><dadosRecepcaoLote><dhRecepcao>2026-11-02T10:00:00"
           "</dhRecepcao><protocoloEnvio>2.202611.5</protocoloEnvio></dadosRecepcaoLote>" +
           (eventos.empty() ? "" : "<retornoEventos>" + eventos + "</retornoEventos>") +
           "</retornoLoteEventosAssincrono></Reinf>";
}

// The processing time is written with a -03:00 offset, and the accepted-event test expects it read
// back as 10:00:05 on the same day.
std::string evtTotal(const std::string& cdRetorno, const std::string& ocorrencias,
                     const std::string& recibo = {}) {
    return "<evento Id=\"ID1\"><retornoEvento><Reinf xmlns=\"http://www.reinf.esocial.gov.br/"
           "schemas/evtTotal/v2_01_02\"><evtTotal id=\"ID2\"><ideRecRetorno><ideStatus>"
           "<cdRetorno>" +
           cdRetorno + "</cdRetorno><descRetorno>x</descRetorno>" + ocorrencias +
           "</ideStatus></ideRecRetorno><infoRecEv><nrRecArqBase>" + recibo +
           "</nrRecArqBase><nrProtEntr>2.202611.5</nrProtEntr><dhRecepcao>2026-11-02T10:00:00"
           "</dhRecepcao><dhProcess>2026-11-02T10:00:05-03:00</dhProcess><tpEv>R-2010</tpEv>"
           "</infoRecEv></evtTotal></Reinf></retornoEvento></evento>";
}

// Each occurrence names infoServTom as its location, which the reader appends after the occurrence
// text in the row's message.
std::string ocorrencia(const std::string& codigo, const std::string& texto) {
    return "<regOcorrs><tpOcorr>1</tpOcorr><localErroAviso>infoServTom</localErroAviso><codResp>" +
           codigo + "</codResp><dscResp>" + texto + "</dscResp></regOcorrs>";
}

// Every answer is read against protocol "2.202611.5", the same protocol the built answers carry.
TTransmissor::LeituraConsulta ler(const std::string& texto) {
    return TTransmissor::lerConsulta(efdreinf::parseAnswer(texto), "2.202611.5", true);
}

} // namespace

TEST(LeituraConsulta, BatchStatusAndEventReturnGiveCodeAndState) {
    struct Caso {
        const char* nome;
        std::string texto;
        int codigo;
        bool registra;
        std::string situacao;
    };
    // Batch status 2 or 3 with an event return takes its code from cdRetorno: 0 gives "A" and 1
    // gives "NE". Status 1 gives 2 and "P" whatever its text. Statuses 8, 9 and 99 give -1 and
    // nothing to record.
    const std::vector<Caso> casos{
        {"accepted event", resposta("2", "ok", evtTotal("0", "", "1-00-2026-1102-7")), 0, true,
         "A"},
        {"refused event", resposta("3", "ocorrencias", evtTotal("1", ocorrencia("MS0030", "Erro"))),
         1, true, "NE"},
        {"still processing, usual text", resposta("1", "Lote aguardando processamento"), 2, true,
         "P"},
        {"still processing, any other text", resposta("1", "Em processamento"), 2, true, "P"},
        {"query with occurrences", resposta("8", "protocolo invalido"), -1, false, ""},
        {"batch not found", resposta("9", "nao encontrado"), -1, false, ""},
        {"internal error", resposta("99", "erro interno"), -1, false, ""},
    };
    for (const Caso& c : casos) {
        const auto l = ler(c.texto);
        EXPECT_EQ(l.codigo, c.codigo) << c.nome;
        EXPECT_EQ(l.registrar, c.registra) << c.nome;
        // The situation is compared only when the row is to be written, since otherwise the
        // registro is not meant to be applied.
        if (c.registra) {
            EXPECT_EQ(l.registro.situacao, c.situacao) << c.nome;
        }
    }
}

TEST(LeituraConsulta, AcceptedEventRecordsItsReceiptProcessingTimeAndOccurrences) {
    const auto l =
        ler(resposta("2", "ok",
                     evtTotal("0", ocorrencia("MS0001", "Aviso") + ocorrencia("MS0002", "Outro"),
                              "1-00-2026-1102-7")));
    EXPECT_EQ(l.registro.recibo, "1-00-2026-1102-7");
    EXPECT_EQ(l.registro.protocolo, "2.202611.5");
    EXPECT_EQ(l.registro.dhProcesso, orvix::DateTime::fromYmd(2026, 11, 2, 10, 0, 5));
    // Occurrences are joined by a carriage return, each as "code - text location".
    EXPECT_EQ(l.registro.mensagem, "MS0001 - Aviso infoServTom\rMS0002 - Outro infoServTom");
    EXPECT_TRUE(l.registro.xmlEnvio.empty()); // a consultation never touches the XML sent
}

TEST(LeituraConsulta, Ms0008LeavesTheRowAsItIs) {
    // The event is refused (code 1), yet an MS0008 occurrence means registrar is false, so the row
    // is not written.
    const auto l = ler(resposta("3", "x", evtTotal("1", ocorrencia("MS0008", "Em analise"))));
    EXPECT_FALSE(l.registrar);
    EXPECT_EQ(l.codigo, 1);
}

TEST(LeituraConsulta, ReturnCodeThatIsNoNumberIsAnError) {
    // A cdRetorno of "X" cannot be read as a number, and reading must throw instead of picking a
    // code.
    EXPECT_THROW(ler(resposta("2", "ok", evtTotal("X", ""))), std::exception);
}
