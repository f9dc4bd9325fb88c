// Each builder's field table on small fixtures of the demo database: the events the builder
// would send, loaded but not sent.

#include "efdreinf/client.h"
#include "efdreinf/eventid.h"
#include "reinf/U_Eventos.h"
#include "tests/reinf/enginetest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace enginetest;
using orvix::Decimal;

namespace {

// Builds a Decimal from text, so expected amounts keep their exact decimal digits.
Decimal D(const char* texto) {
    return Decimal::fromString(texto);
}

std::string s(IdReinf v) {
    return std::to_string(v);
}

// Runs a builder on one assessment and returns its pending events of one type; std::get throws
// std::bad_variant_access if a pending event is of another type.
template <class Evento, class Builder> std::vector<Evento> carregar(IdReinf apuracao) {
    Builder builder(apuracao);
    std::vector<Evento> eventos;
    for (auto& e : builder.eventosPendentes())
        eventos.push_back(std::get<Evento>(e));
    return eventos;
}

// Signs and validates the events against the official schema, as a send would.
void validarNoXsd(const std::vector<efdreinf::Event>& eventos) {
    // The test certificate, its password and the schema folder, with company 1's CNPJ as the
    // contributor.
    efdreinf::ClientConfig config;
    config.pfxPath = certsDir() + "/client.pfx";
    config.pfxPassword = pfxPassword();
    config.schemaFolder = schemasDir();
    config.contributorNumber = "11222333000181";
    efdreinf::Client cliente(config);
    for (const auto& e : eventos)
        cliente.addEvent(e);
    // Any error while generating, signing or validating comes out as an exception and fails the
    // test.
    EXPECT_NO_THROW(cliente.generate());
}

// The message of the EventoInvalido `carga` raises ("" when it raises none).
template <class Carga> std::string recusa(Carga&& carga) {
    // Only EventoInvalido is caught; any other exception leaves the helper and fails the test that
    // called it.
    try {
        carga();
    } catch (const EventoInvalido& e) {
        return e.what();
    }
    return "";
}

template <class Evento> std::vector<efdreinf::Event> comoEventos(const std::vector<Evento>& v) {
    // Converts each typed event into efdreinf::Event through the vector's range constructor, for
    // validarNoXsd.
    return {v.begin(), v.end()};
}

void aceitar(EngineDatabase& db, IdReinf idEvento, const std::string& recibo = "1-01-2026-1001-1") {
    // Marks the event as accepted by the Receita with a fixed protocol and the given receipt,
    // which goes into the SQL text as is.
    db.exec("update orvix_fis.reinf_evento set situacao_rfb = 'A', numero_protocolo = "
            "'2.202610.1', numero_recibo = '" +
            recibo + "' where id_reinf_evento = " + s(idEvento));
}

} // namespace

TEST(Builder1000, InclusionOrAlterationAndTheValidityToDeclare) {
    // Each case gives whether an R-1000 was accepted before, the start of validity the new
    // assessment asks for, and the operation and periods the builder must pick.
    struct Caso {
        const char* nome;
        bool aceitoAntes;
        const char* pedida;
        efdreinf::Operacao operacao;
        std::string idePeriodo;
        std::string novaValidade;
    };
    const std::vector<Caso> casos{
        {"first R-1000 of the CNPJ root", false, "2026-01-01", efdreinf::Operacao::Inclusao,
         "2026-01", ""},
        {"same validity as accepted before", true, "2026-01-01", efdreinf::Operacao::Alteracao,
         "2026-01", ""},
        {"new start month", true, "2026-06-01", efdreinf::Operacao::Alteracao, "2026-01",
         "2026-06"},
    };
    for (const Caso& c : casos) {
        // A fresh database per case, so an acceptance in one case cannot reach the next.
        EngineDatabase db;
        if (c.aceitoAntes) {
            // The acceptance is on assessment 1, the head office's, yet it decides the operation
            // of assessment 3 below.
            aceitar(db, novoEvento(ApuracaoEmpresa1, teR1000));
            db.exec("update orvix_fis.reinf_apuracao set validade_inicial_autorizada = "
                    "'2026-01-01' where id_reinf_apuracao = 1");
        }
        // The own branch (company 2) shares the head's 8-digit root.
        db.exec("insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, "
                "data_inicial, classificacao_tributaria, contato_nome, contato_cpf, "
                "contato_tel_fixo, contato_email, validade_inicial_contribuinte) values (3, 2, "
                "'2026-11-01', '99', 'ANA BEATRIZ COSTA', '52998224725', '1932345678', "
                "'fiscal@orvixdemo.com.br', '" +
                std::string(c.pedida) + "')");
        // Traced: with nothing accepted, Inclusao with iniValid 2026-01. With 2026-01-01
        // authorized and asked, Alteracao with no new validity. Asking for 2026-06-01 gives
        // Alteracao that keeps 2026-01, with novaValidade 2026-06.
        novoEvento(3, teR1000);
        const auto eventos = carregar<efdreinf::R1000, TEvento1000>(3);
        ASSERT_EQ(eventos.size(), 1u) << c.nome;
        const efdreinf::R1000& r = eventos[0];
        EXPECT_EQ(r.operacao, c.operacao) << c.nome;
        EXPECT_EQ(r.idePeriodo.iniValid, c.idePeriodo) << c.nome;
        EXPECT_EQ(r.idePeriodo.fimValid, "") << c.nome;
        EXPECT_EQ(r.novaValidade ? r.novaValidade->iniValid : "", c.novaValidade) << c.nome;
        // The contributor is the branch's full number, even though it shares the root.
        EXPECT_EQ(r.ideContri.nrInsc, "11222333000262") << c.nome;
        EXPECT_EQ(r.ideEvento.verProc, "2.01.02") << c.nome;
        EXPECT_EQ(r.infoCadastro.classTrib, "99") << c.nome;
        EXPECT_EQ(r.infoCadastro.contato.cpfCtt, "52998224725") << c.nome;
        EXPECT_EQ(r.infoCadastro.softHouse.size(), 1u) << c.nome;
    }
}

// A public body of the federal direct administration is a contributor of its own full CNPJ:
// declared with 14 digits, accepted as such, and its branch is another contributor.
TEST(Builder1000, APublicBodyDeclaresItsFullCnpj) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    // Both company 1 and its branch, company 2, get nature 1040.
    db.exec(
        "update orvix_fis.empresa set natureza_juridica = '1040' where codigo_empresa in (1, 2)");
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR1000);
    // The transmitter is set up for assessment 1 before enviar, so the send goes to the simulator
    // configured above.
    TTransmissor::getInstance().configurarTransmissor(ApuracaoEmpresa1);
    EXPECT_TRUE(TEvento1000(ApuracaoEmpresa1).enviar());
    // On refusal the event's mensagem column is printed to show why.
    EXPECT_EQ(db.value("select situacao_rfb from orvix_fis.reinf_evento where id_reinf_evento = " +
                       s(evento)),
              "A")
        << db.value("select mensagem from orvix_fis.reinf_evento where id_reinf_evento = " +
                    s(evento));
    EXPECT_NE(db.value("select xml_envio from orvix_fis.reinf_evento where id_reinf_evento = " +
                       s(evento))
                  .find("<nrInsc>11222333000181</nrInsc>"),
              std::string::npos);

    // Assessment 3 for the branch: for a public body the head office's accepted R-1000 does not
    // cover it, so the branch's R-1000 is an inclusion.
    db.exec("insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, "
            "data_inicial, classificacao_tributaria, contato_nome, contato_cpf, contato_email, "
            "validade_inicial_contribuinte) values (3, 2, '2026-10-01', '99', 'ANA BEATRIZ "
            "COSTA', '52998224725', 'fiscal@orvixdemo.com.br', '2026-01-01')");
    novoEvento(3, teR1000);
    const auto filial = carregar<efdreinf::R1000, TEvento1000>(3);
    ASSERT_EQ(filial.size(), 1u);
    EXPECT_EQ(filial[0].operacao, efdreinf::Operacao::Inclusao);
    EXPECT_EQ(filial[0].ideContri.natJur, "1040");
}

// One event per process carrying every suspension of the process, the alteration too: the
// Receita replaces the process's list with the one sent.
TEST(Builder1070, OneEventPerProcessWithItsWholeListOfSuspensions) {
    struct Caso {
        const char* nome;
        const char* ligacoes; // (suspension, operation) rows of the event
        efdreinf::Operacao operacao;
    };
    const Caso casos[] = {
        {"new process", "(1, 'I'), (2, 'A')", efdreinf::Operacao::Inclusao},
        {"one suspension changed", "(2, 'A')", efdreinf::Operacao::Alteracao},
    };
    for (const Caso& c : casos) {
        EngineDatabase db;
        const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR1070);
        // One link row per (suspension, operation) pair, each with a new id from the sequence.
        db.exec("insert into orvix_fis.reinf_apuracao_processo select nextval("
                "'orvix_fis.sq_reinf_apuracao_processo'), " +
                s(evento) + ", l.s, l.o from (values " + c.ligacoes + ") l(s, o)");
        // Case one holds an 'I' and comes out as Inclusao; case two links only suspension 2 with
        // 'A', comes out as Alteracao and still carries both suspensions.
        const auto eventos = carregar<efdreinf::R1070, TEvento1070>(ApuracaoEmpresa1);
        ASSERT_EQ(eventos.size(), 1u) << c.nome;
        const auto& r = eventos[0];
        EXPECT_EQ(r.sequencial, evento) << c.nome;
        EXPECT_EQ(r.operacao, c.operacao) << c.nome;
        EXPECT_EQ(r.tpProc, 2) << c.nome;
        EXPECT_EQ(r.nrProc, "50012345620264036100") << c.nome;
        EXPECT_EQ(r.validade.iniValid, "2026-03") << c.nome;
        EXPECT_EQ(r.indAutoria, 1) << c.nome;
        ASSERT_EQ(r.infoSusp.size(), 2u) << c.nome;
        EXPECT_EQ(r.infoSusp[0].codSusp, "1") << c.nome;
        EXPECT_EQ(r.infoSusp[1].codSusp, "2") << c.nome;
        EXPECT_EQ(r.infoSusp[1].indSusp, "08") << c.nome;
        ASSERT_TRUE(r.dadosProcJud) << c.nome;
        EXPECT_EQ(r.dadosProcJud->ufVara, "SP") << c.nome;
        EXPECT_EQ(r.dadosProcJud->codMunic.size(), 7u) << c.nome;
        validarNoXsd(comoEventos(eventos));
    }
}

TEST(Builder2010, OneEventPerSupplierWithItsInvoicesServicesAndProcesses) {
    EngineDatabase db;
    // Links each listed item to an event under assessment 1, with a new link id each time.
    auto ligar = [&](IdReinf evento, std::initializer_list<int> itens) {
        for (int item : itens)
            db.exec("insert into orvix_fis.reinf_servicos_tomados values (nextval("
                    "'orvix_fis.sq_reinf_servicos_tomados'), 1, " +
                    s(evento) + ", " + std::to_string(item) + ")");
    };
    // Two more items of invoice 998 whose additional contribution is 0.005 each.
    db.exec("insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
            "item, codigo_material, quantidade, valor_unitario, valor_total, prev_base_calculo, "
            "prev_retencao_principal, prev_base_15_anos, prev_aliquota_15_anos, "
            "prev_possui_contribuicao, codigo_tipo_servico) select 9001 + g, 1, 90 + g, "
            "codigo_material, 1, 10, 10, 10, 1.10, 0.50, 1, 1, 100000001 from "
            "orvix_mat.item_entrada, generate_series(0, 1) g where sequencial_item_entrada = 1");
    const IdReinf limpeza = novoEvento(ApuracaoEmpresa1, teR2010);
    const IdReinf construtora = novoEvento(ApuracaoEmpresa1, teR2010);
    const IdReinf vigilancia = novoEvento(ApuracaoEmpresa1, teR2010);
    // The items are linked in no particular order, and the invoices still come out sorted below.
    ligar(limpeza, {4, 3, 1, 9001, 9002});
    ligar(vigilancia, {5});
    ligar(construtora, {14});
    // Events come out by supplier code, not in creation order: vigilancia was created after
    // construtora yet comes second.
    const auto eventos = carregar<efdreinf::R2010, TEvento2010>(ApuracaoEmpresa1);
    ASSERT_EQ(eventos.size(), 3u);

    const auto& a = eventos[0]; // supplier 101, by supplier code
    EXPECT_EQ(a.sequencial, limpeza);
    EXPECT_EQ(a.ideEvento.perApur, "2026-10");
    EXPECT_EQ(a.nrInscEstab, "11222333000181");
    EXPECT_EQ(a.cnpjPrestador, "23456789000195");
    EXPECT_EQ(a.vlrTotalBruto, D("48020"));
    EXPECT_EQ(a.vlrTotalBaseRet, D("48020"));
    EXPECT_EQ(a.vlrTotalRetPrinc, D("5282.20")); // an empty subcontracted value counts as 0
    EXPECT_FALSE(a.vlrTotalNRetPrinc);
    ASSERT_EQ(a.nfs.size(), 3u);
    EXPECT_EQ(a.nfs[0].numDocto, "998");
    EXPECT_EQ(a.nfs[1].numDocto, "1021");
    EXPECT_EQ(a.nfs[2].numDocto, "1035");
    EXPECT_EQ(a.nfs[0].vlrBruto, D("20020"));
    // Items 9001 and 9002 add 0.005 each; rounded one by one they give 0.01 + 0.01 = 0.02, where
    // rounding their sum would give 0.01.
    ASSERT_EQ(a.nfs[0].infoTpServ.size(), 1u);
    EXPECT_EQ(a.nfs[0].infoTpServ[0].tpServico, "100000001");
    EXPECT_EQ(a.nfs[0].infoTpServ[0].vlrAdicional, D("0.02")); // each item rounded first
    EXPECT_TRUE(a.infoProcRetPr.empty());

    const auto& b = eventos[1]; // supplier 102: CPRB, principal partly suspended
    EXPECT_EQ(b.sequencial, vigilancia);
    EXPECT_EQ(b.indCPRB, 1);
    EXPECT_EQ(b.vlrTotalRetPrinc, D("1225"));
    // The suspended 225 appears three times: in the total not retained, in the process's value and
    // in the invoice's service type.
    EXPECT_EQ(b.vlrTotalNRetPrinc, D("225"));
    ASSERT_EQ(b.infoProcRetPr.size(), 1u);
    EXPECT_EQ(b.infoProcRetPr[0].tpProc, 2);
    EXPECT_EQ(b.infoProcRetPr[0].nrProc, "50012345620264036100");
    EXPECT_EQ(b.infoProcRetPr[0].codSusp, "1");
    EXPECT_EQ(b.infoProcRetPr[0].valor, D("225"));
    EXPECT_EQ(b.nfs.at(0).infoTpServ.at(0).vlrNRetPrinc, D("225"));

    const auto& c = eventos[2]; // supplier 103 at the branch: subcontracting, 25 years
    EXPECT_EQ(c.nrInscEstab, "11222333000262");
    EXPECT_EQ(c.vlrTotalRetPrinc, D("3300"));
    EXPECT_EQ(c.vlrTotalRetAdic, D("400"));
    EXPECT_EQ(c.vlrTotalNRetAdic, D("100"));
    EXPECT_TRUE(c.infoProcRetPr.empty());
    ASSERT_EQ(c.infoProcRetAd.size(), 1u);
    const auto& t = c.nfs.at(0).infoTpServ.at(0);
    EXPECT_EQ(t.vlrRetSub, D("1100"));
    EXPECT_EQ(t.vlrServicos25, D("10000"));
    EXPECT_EQ(t.vlrAdicional, D("400"));
    EXPECT_EQ(t.vlrNRetAdic, D("100"));
}

// One tipoCom per indicator, amounts summed; the layout's codes 1, 7, 8 and 9 as stored, any
// other code as 1; one infoProc per process and suspension of the indicator.
TEST(Builder2050, CommercializationsProcessesAndSuspendedTotals) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR2050);
    // Every reinf_2050 row of the demo moves onto the new event.
    db.exec("update orvix_fis.reinf_2050 set id_reinf_evento = " + s(evento));
    // The rows carry indicators 8, 7, 5 and 8: the two 8s become one tipoCom of 1000 + 200 = 1200,
    // and code 5, not one kept as stored, is added to indicator 1.
    db.exec("insert into orvix_fis.reinf_2050_comercializacao values (2, 1, 8, 1000), "
            "(3, 1, 7, 500), (4, 1, 5, 10), (5, 1, 8, 200)");
    db.exec("insert into orvix_fis.reinf_2050_processo values (1, 2, 4, 30, 3, 1), "
            "(2, 3, 1, 20, 2, 1), (3, 5, 4, 5, 1, 0)");
    const auto eventos = carregar<efdreinf::R2050, TEvento2050>(ApuracaoEmpresa1);
    ASSERT_EQ(eventos.size(), 1u);
    const auto& r = eventos[0];
    EXPECT_EQ(r.nrInscEstab, "11222333000181");
    // 150010 for indicator 1, which includes the 10 of code 5, plus 500 plus 1200 gives 151710.
    EXPECT_EQ(r.vlrRecBrutaTotal, D("151710"));
    EXPECT_EQ(r.vlrCPApur, D("1800"));
    EXPECT_EQ(r.vlrSenarApur, D("375"));
    // The processes with indicator 92 are listed but suspend nothing.
    EXPECT_EQ(r.vlrCPSuspTotal, D("20"));
    // The three suspended totals take 20, 2 and 1 from the process on row 3 only.
    EXPECT_EQ(r.vlrRatSuspTotal, D("2"));
    EXPECT_EQ(r.vlrSenarSuspTotal, D("1"));
    ASSERT_EQ(r.tipoCom.size(), 3u);
    EXPECT_EQ(r.tipoCom[0].indCom, 1);
    EXPECT_EQ(r.tipoCom[0].vlrRecBruta, D("150010"));
    EXPECT_EQ(r.tipoCom[1].indCom, 7);
    EXPECT_EQ(r.tipoCom[2].indCom, 8);
    EXPECT_EQ(r.tipoCom[2].vlrRecBruta, D("1200"));
    ASSERT_EQ(r.tipoCom[2].infoProc.size(), 1u);
    EXPECT_EQ(r.tipoCom[2].infoProc[0].nrProc, "10023456720254036105");
    // The processes on rows 2 and 5, both under indicator 8, share one infoProc: 30 + 5 = 35.
    EXPECT_EQ(r.tipoCom[2].infoProc[0].vlrCPSusp, D("35"));
    validarNoXsd(comoEventos(eventos));
}

TEST(Builder2055, ProducerAcquisitionsAndJudicialProcesses) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR2055);
    // The producer's registration is written with punctuation, and the builder keeps only its 11
    // digits.
    db.exec("insert into orvix_fis.reinf_2055 values (10, 1, " + s(evento) +
            ", 1, null, '111.444.777-35')");
    db.exec("insert into orvix_fis.reinf_2055_aquisicao values (10, 10, 1, 'N', 9000, 108, 9, "
            "18), (11, 10, 2, 'S', 1000, 12, 1, 2)");
    // One judicial process, on the first acquisition only.
    db.exec("insert into orvix_fis.reinf_2055_processo values (10, 10, 1, 50, 5, 10)");
    const auto eventos = carregar<efdreinf::R2055, TEvento2055>(ApuracaoEmpresa1);
    ASSERT_EQ(eventos.size(), 1u);
    const auto& r = eventos[0];
    EXPECT_EQ(r.nrInscAdq, "11222333000181");
    EXPECT_EQ(r.tpInscProd, 1); // empty registration type counts as 0
    EXPECT_EQ(r.nrInscProd, "11144477735");
    EXPECT_EQ(r.indOpcCP, ""); // only the first acquisition's option counts
    ASSERT_EQ(r.detAquis.size(), 2u);
    EXPECT_EQ(r.detAquis[0].indAquis, 1);
    EXPECT_EQ(r.detAquis[0].vlrBruto, D("9000"));
    EXPECT_EQ(r.detAquis[0].vlrSenarDesc, D("18"));
    ASSERT_EQ(r.detAquis[0].infoProcJud.size(), 1u);
    EXPECT_EQ(r.detAquis[0].infoProcJud[0].vlrRatNRet, D("5"));
    EXPECT_TRUE(r.detAquis[1].infoProcJud.empty());

    // An acquisition indicator outside what the builder accepts makes the load throw.
    db.exec("update orvix_fis.reinf_2055_aquisicao set ind_aquisicao = 8 where "
            "id_reinf_2055_aquisicao = 11");
    EXPECT_THROW((carregar<efdreinf::R2055, TEvento2055>(ApuracaoEmpresa1)), std::runtime_error);
}

TEST(Builder2060, ActivitiesAdjustmentsAndProcesses) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa3, teR2060);
    // Every reinf_2060 row of the demo moves onto the new event of company 3's assessment.
    db.exec("update orvix_fis.reinf_2060 set id_reinf_evento = " + s(evento));
    // Two adjustments join the one the demo already has, so three come out in tipoAjuste.
    db.exec("insert into orvix_fis.reinf_2060_ajuste values (2, 1, 1, 1, 50, 'Adicao', "
            "'2026-10'), (3, 1, 1, 1, 50, 'Adicao', '2026-10')");
    auto eventos = carregar<efdreinf::R2060, TEvento2060>(ApuracaoEmpresa3);
    ASSERT_EQ(eventos.size(), 1u);
    const auto& r = eventos[0];
    EXPECT_EQ(r.tpInscEstab, 1);
    EXPECT_EQ(r.nrInscEstab, "44555666000181");
    EXPECT_EQ(r.vlrRecBrutaTotal, D("80000"));
    EXPECT_EQ(r.vlrCPApurTotal, D("3510"));
    EXPECT_EQ(r.vlrCPRBSuspTotal, D("0")); // indicator 92 suspends nothing
    ASSERT_EQ(r.tipoCod.size(), 1u);
    const auto& t = r.tipoCod[0];
    EXPECT_EQ(t.codAtivEcon, "00000025");
    EXPECT_EQ(t.vlrExcRecBruta, D("2000"));
    EXPECT_EQ(t.vlrAdicRecBruta, D("100"));
    // 80000 - 2000 + 100 = 78100.
    EXPECT_EQ(t.vlrBcCPRB, D("78100"));
    EXPECT_EQ(t.tipoAjuste.size(), 3u);
    EXPECT_EQ(t.tipoAjuste[0].dtAjuste, "2026-10");
    ASSERT_EQ(t.infoProc.size(), 1u);
    EXPECT_EQ(t.infoProc[0].vlrCPRBSusp, D("500"));

    // The establishment becomes a work site of type 4, its number written with punctuation.
    db.exec("update orvix_fis.reinf_2060 set tipo_inscricao = 4, numero_inscricao = "
            "'51.000.12345/67'");
    // at(0) throws if the builder returns no event.
    const auto obra = carregar<efdreinf::R2060, TEvento2060>(ApuracaoEmpresa3).at(0);
    EXPECT_EQ(obra.tpInscEstab, 4);
    EXPECT_EQ(obra.nrInscEstab, "510001234567"); // the work site's CNO, not the company's CNPJ
}

// The Receita keys tipoCod by the activity code and infoProc by process and suspension: rows of
// one code are one tipoCod with their amounts, adjustments and processes summed, and the
// contribution total is the sum of the activities'.
TEST(Builder2060, OneTipoCodPerActivityCodeAndOneInfoProcPerSuspension) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa3, teR2060);
    db.exec("update orvix_fis.reinf_2060 set id_reinf_evento = " + s(evento));
    // A second activity row with the same code 00000025 merges into the existing tipoCod.
    db.exec("insert into orvix_fis.reinf_2060_atividade values (2, 1, '00000025', 20000, 877.50)");
    db.exec("insert into orvix_fis.reinf_2060_ajuste values (2, 2, 0, 6, 500, 'Vendas canceladas', "
            "'2026-10')");
    db.exec("insert into orvix_fis.reinf_2060_processo values (2, 2, 4, 100)");
    const auto r = carregar<efdreinf::R2060, TEvento2060>(ApuracaoEmpresa3).at(0);
    ASSERT_EQ(r.tipoCod.size(), 1u);
    const auto& t = r.tipoCod[0];
    EXPECT_EQ(t.vlrRecBrutaAtiv, D("100000"));
    EXPECT_EQ(t.vlrExcRecBruta, D("2500"));
    // The exclusions grow from 2000 to 2500 with the new adjustment of 500, so the base is 100000
    // - 2500 = 97500.
    EXPECT_EQ(t.vlrBcCPRB, D("97500"));
    EXPECT_EQ(t.tipoAjuste.size(), 2u);
    ASSERT_EQ(t.infoProc.size(), 1u);
    // The earlier 500 plus the new row's 100 gives 600 in one infoProc, since process and
    // suspension are the same.
    EXPECT_EQ(t.infoProc[0].vlrCPRBSusp, D("600"));
    // 3510 from the first activity row plus 877.50 from the new one.
    EXPECT_EQ(r.vlrCPApurTotal, D("4387.50"));
}

TEST(Builder4010, NaturesInOrderThirteenthSalaryAndPayrollCompetence) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR4010);
    const std::string colunas =
        "insert into orvix_fis.reinf_4010 (id_reinf_4010, id_reinf_apuracao, id_reinf_evento, "
        "codigo_empresa, codigo_tipo_imposto, sequencial_nota_entrada, data, codigo_fornecedor, "
        "codigo_natureza_rendimento, valor_bruto, rendimento_tributavel, valor_ir, observacao) "
        "values ";
    // Four rows for one supplier: nature 13002 twice, on 10-10 with 'b' and on 10-05 with 'a',
    // plus 10001 and 10002.
    db.exec(colunas + "(1, 1, " + s(evento) +
            ", 1, 5, 8, '2026-10-10', 201, 13002, 5000, 5000, 75, 'b'), (2, 1, " + s(evento) +
            ", 1, 5, 9, '2026-10-05', 201, 13002, 6000, 6000, 90, 'a'), (3, 1, " + s(evento) +
            ", 1, 5, 2, '2026-10-20', 201, 10001, 12000, 4000, 60, null), (4, 1, " + s(evento) +
            ", 1, 5, 1, '2026-10-21', 201, 10002, 20000, 4000, 60, null)");
    const auto eventos = carregar<efdreinf::R4010, TEvento4010>(ApuracaoEmpresa1);
    ASSERT_EQ(eventos.size(), 1u);
    const auto& r = eventos[0];
    EXPECT_EQ(r.cpfBenef, "12345678909");
    EXPECT_EQ(r.nmBenef, "");
    EXPECT_EQ(r.ideEvtAdic, "1");
    // Natures come out ascending as 10001, 10002 and 13002, and the two 13002 rows become two
    // payments of one group.
    ASSERT_EQ(r.idePgto.size(), 3u);
    EXPECT_EQ(r.idePgto[0].natRend, "10001");
    EXPECT_EQ(r.idePgto[0].infoPgto.at(0).indDecTerc, "S");
    EXPECT_EQ(r.idePgto[0].infoPgto.at(0).compFP, "2026");
    EXPECT_EQ(r.idePgto[1].infoPgto.at(0).indDecTerc, "");
    EXPECT_EQ(r.idePgto[1].infoPgto.at(0).compFP, "2026-10"); // group 10
    const auto& p = r.idePgto[2].infoPgto;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].observ, "a"); // date order
    EXPECT_EQ(p[0].compFP, "");
    EXPECT_EQ(p[0].vlrRendBruto, D("6000"));
    EXPECT_EQ(p[0].vlrIR, D("90"));
    EXPECT_EQ(p[1].vlrRendBruto, D("5000"));
    EXPECT_EQ(p[0].paisResidExt, "");
    EXPECT_TRUE(p[0].dtEscrCont.isEmpty());
}

// A supplier whose country is not Brazil: named, paid abroad, never identified by a number.
TEST(Builder4020, ForeignBeneficiaryFundsAndClosingDate) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR4020);
    // Supplier 106 is the foreign one, and relation 510 and form 13 are copied into infoPgtoExt.
    db.exec("update orvix_mat.fornecedor set relacao_fonte_pagadora = 510, "
            "forma_tributacao_exterior = '13' where codigo_fornecedor = 106");
    db.exec("insert into orvix_fis.reinf_4020 (id_reinf_4020, id_reinf_apuracao, id_reinf_evento, "
            "codigo_empresa, codigo_tipo_imposto, sequencial_nota_entrada, data, "
            "codigo_fornecedor, codigo_natureza_rendimento, valor_bruto, base_ir, valor_ir, "
            "data_encerramento) values (1, 1, " +
            s(evento) +
            ", 1, 5, 7, '2026-10-18', 106, 16001, 30000, 30000, 4500, '2026-09-30'), (2, 1, " +
            s(evento) + ", 1, 5, 2, '2026-10-19', 106, 12052, 12000, 1000, 150, '2026-09-30')");
    auto eventos = carregar<efdreinf::R4020, TEvento4020>(ApuracaoEmpresa1);
    ASSERT_EQ(eventos.size(), 1u);
    const auto& r = eventos[0];
    EXPECT_EQ(r.cnpjBenef, "");
    EXPECT_EQ(r.nmBenef, "GLOBAL SOFTWARE INC");
    EXPECT_EQ(r.ideEvtAdic, ""); // only with a CNPJ
    // Natures come out ascending, 12052 before 16001, the reverse of the insertion order.
    ASSERT_EQ(r.idePgto.size(), 2u);
    const auto& lucros = r.idePgto[0].infoPgto.at(0);
    EXPECT_EQ(r.idePgto[0].natRend, "12052");
    EXPECT_EQ(lucros.indFciScp, 1);
    // Both rows have a closing date, but it is kept only for nature 12052, and the 16001 payment
    // leaves it empty.
    EXPECT_EQ(lucros.dtEscrCont, orvix::DateTime::fromYmd(2026, 9, 30));
    EXPECT_EQ(lucros.indJud, "N");
    const auto& software = r.idePgto[1].infoPgto.at(0);
    EXPECT_FALSE(software.indFciScp);
    EXPECT_TRUE(software.dtEscrCont.isEmpty());
    EXPECT_EQ(software.vlrBruto, D("30000"));
    ASSERT_TRUE(software.retencoes);
    EXPECT_EQ(software.retencoes->vlrIR, D("4500"));
    EXPECT_FALSE(software.retencoes->vlrCSLL);
    for (const auto& g : r.idePgto) {
        const auto& p = g.infoPgto.at(0);
        EXPECT_EQ(p.paisResidExt, "249");
        ASSERT_TRUE(p.infoPgtoExt);
        EXPECT_EQ(p.infoPgtoExt->indNIF, 1);
        EXPECT_EQ(p.infoPgtoExt->nifBenef, "94-1234567");
        EXPECT_EQ(p.infoPgtoExt->relFontPg, "510");
        EXPECT_EQ(p.infoPgtoExt->frmTribut, "13");
        ASSERT_TRUE(p.infoPgtoExt->endExt);
        EXPECT_EQ(p.infoPgtoExt->endExt->telef, "14155550123");
    }
    validarNoXsd(comoEventos(eventos));

    // Without a tax number, the country decides whether one was due.
    db.exec("update orvix_ven.entidade set nif = null where id_entidade = 16");
    db.exec("update orvix_fis.pais set exige_nif = 'N' where id_pais = 249");
    eventos = carregar<efdreinf::R4020, TEvento4020>(ApuracaoEmpresa1);
    // Indicator 3: there is no number and the country does not require one.
    EXPECT_EQ(eventos.at(0).idePgto.at(0).infoPgto.at(0).infoPgtoExt->indNIF, 3);
    EXPECT_EQ(eventos.at(0).idePgto.at(0).infoPgto.at(0).infoPgtoExt->nifBenef, "");

    // A supplier in Brazil without a CNPJ cannot be declared.
    db.exec("update orvix_ven.entidade set id_pais = 105, uf = 'SP' where id_entidade = 16");
    // Back in Brazil with no CNPJ, the refusal names the supplier, its code and the event.
    EXPECT_EQ(recusa([] { carregar<efdreinf::R4020, TEvento4020>(ApuracaoEmpresa1); }),
              "R-4020: o beneficiário GLOBAL SOFTWARE INC (fornecedor 106) do evento " + s(evento) +
                  " não tem CNPJ cadastrado nem país de residência no exterior.");
}

// The package's row of an invoice with two withholdings becomes one payment that declares the
// invoice's gross amount once, with both withholdings.
TEST(Builder4020, AnInvoiceWithTwoWithholdingsDeclaresItsGrossOnce) {
    EngineDatabase db;
    // Builds the R-4020 events from the package's own data instead of hand-written rows.
    TEvento4020(ApuracaoEmpresa1).apurarEvento();
    const auto eventos = carregar<efdreinf::R4020, TEvento4020>(ApuracaoEmpresa1);
    ASSERT_FALSE(eventos.empty());
    Decimal declarado;
    int comDuasRetencoes = 0;
    for (const auto& r : eventos)
        for (const auto& g : r.idePgto)
            for (const auto& p : g.infoPgto) {
                declarado += p.vlrBruto;
                // Counts payments that carry both an IR and an aggregated withholding, each bool
                // adding 1.
                comDuasRetencoes += p.retencoes->vlrIR && p.retencoes->vlrAgreg;
            }
    // The reference is the sum of every invoice with R-4020 rows in assessment 1, and the
    // in-subquery counts each invoice once whatever its number of rows.
    const std::string notas = db.value(
        "select sum(n.valor_total) from orvix_mat.nota_entrada n where n.sequencial_nota_entrada "
        "in (select sequencial_nota_entrada from orvix_fis.reinf_4020 where id_reinf_apuracao = "
        "1)");
    EXPECT_EQ(declarado, D(notas.c_str()));
    EXPECT_GT(comDuasRetencoes, 0) << "the October invoices withhold IR and the aggregated pair";
    validarNoXsd(comoEventos(eventos));
}

// The gross amounts an invoice declares across its natures must add up to the invoice: a split
// that does not is refused before signing, naming the invoice.
TEST(Builder4020, AGrossSplitThatDoesNotAddUpToTheInvoiceIsRefused) {
    EngineDatabase db;
    const IdReinf e = novoEvento(ApuracaoEmpresa1, teR4020);
    // Invoice 2 split between natures 15015 and 15044 with gross parts 9000 and 2000 gives 11000,
    // against the invoice's 12000.
    db.exec("insert into orvix_fis.reinf_4020 (id_reinf_4020, id_reinf_apuracao, id_reinf_evento, "
            "codigo_empresa, codigo_tipo_imposto, sequencial_nota_entrada, data, "
            "codigo_fornecedor, codigo_natureza_rendimento, valor_bruto, valor_bruto_natureza, "
            "base_ir, valor_ir) values (1, 1, " +
            s(e) + ", 1, 5, 2, '2026-10-20', 104, 15015, 12000, 9000, 12000, 180), (2, 1, " + s(e) +
            ", 1, 5, 2, '2026-10-20', 104, 15044, 12000, 2000, 4000, 60)");
    // Loads assessment 1's R-4020 events, once for the refusal and once after the correction.
    auto carregar4020 = [] { return carregar<efdreinf::R4020, TEvento4020>(ApuracaoEmpresa1); };
    EXPECT_EQ(recusa(carregar4020),
              "R-4020: o valor bruto da nota 431 distribuído entre as naturezas de rendimento "
              "soma 11000,00, mas a nota vale 12000,00. Corrija o valor bruto de cada natureza "
              "para que somem o valor da nota.");
    // 9000 + 3000 = 12000, so the same split now loads.
    db.exec("update orvix_fis.reinf_4020 set valor_bruto_natureza = 3000 where id_reinf_4020 = 2");
    const auto r = carregar4020().at(0);
    ASSERT_EQ(r.idePgto.size(), 2u);
    EXPECT_EQ(r.idePgto[0].infoPgto.at(0).vlrBruto + r.idePgto[1].infoPgto.at(0).vlrBruto,
              D("12000"));
}

TEST(Builder4040And4080, OneEventPerEstablishmentOrSourceInDateOrder) {
    EngineDatabase db;
    // Two events: the head office's with two rows and the branch's with one.
    const IdReinf matriz = novoEvento(ApuracaoEmpresa1, teR4040);
    const IdReinf filial = novoEvento(ApuracaoEmpresa1, teR4040);
    db.exec(
        "insert into orvix_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, id_reinf_evento, "
        "codigo_empresa, data_fato_gerador, descricao_pagamento, codigo_natureza_rendimento, "
        "valor_liquido, valor_base_ir, valor_ir, data_encerramento) values (1, 1, " +
        s(matriz) + ", 1, '2026-10-20', 'Segundo', 12052, 650, 1000, 350, '2026-09-30'), (2, 1, " +
        s(matriz) + ", 1, '2026-10-05', 'Primeiro', 19001, 65, 100, 35, '2026-09-30'), (3, 1, " +
        s(filial) + ", 2, '2026-10-07', 'Filial', 19001, 65, 100, 35, null)");
    // One event per establishment, head office and branch.
    const auto pagamentos = carregar<efdreinf::R4040, TEvento4040>(ApuracaoEmpresa1);
    ASSERT_EQ(pagamentos.size(), 2u);
    EXPECT_EQ(pagamentos[0].ideEvtAdic, "1");
    ASSERT_EQ(pagamentos[0].ideNat.size(), 2u);
    // Natures are in ascending order whatever the dates: 12052 on 10-20 comes before 19001 on
    // 10-05.
    EXPECT_EQ(pagamentos[0].ideNat[0].natRend, "12052");
    EXPECT_FALSE(pagamentos[0].ideNat[0].infoPgto.at(0).dtEscrCont.isEmpty());
    EXPECT_EQ(pagamentos[0].ideNat[1].infoPgto.at(0).descr, "Primeiro");
    EXPECT_TRUE(pagamentos[0].ideNat[1].infoPgto.at(0).dtEscrCont.isEmpty()); // not 12052
    EXPECT_EQ(pagamentos[1].nrInscEstab, "11222333000262");
    // ideEvtAdic numbers the events 1 and 2 in order.
    EXPECT_EQ(pagamentos[1].ideEvtAdic, "2");
    validarNoXsd(comoEventos(pagamentos));

    const IdReinf recebimento = novoEvento(ApuracaoEmpresa1, teR4080);
    db.exec("insert into orvix_fis.reinf_4080 (id_reinf_4080, id_reinf_apuracao, id_reinf_evento, "
            "codigo_empresa, data_recebimento, id_entidade_fonte_pagadora, "
            "codigo_natureza_rendimento, valor_bruto, valor_base_ir, valor_ir, observacao) "
            "values (1, 1, " +
            s(recebimento) + ", 1, '2026-10-09', 16, 17001, 100, 100, 1.5, 'b')");
    const auto recebimentos = carregar<efdreinf::R4080, TEvento4080>(ApuracaoEmpresa1);
    ASSERT_EQ(recebimentos.size(), 1u);
    EXPECT_EQ(recebimentos[0].cnpjFont, "0"); // the source has no registered number
    EXPECT_EQ(recebimentos[0].ideRend.at(0).infoRec.at(0).vlrIR, D("1.5"));
}

// The layout's group keys: one group per key value, holding every row of that key in order.
TEST(BuilderGroupKeys, OneGroupPerKeyValue) {
    struct Caso {
        const char* evento;
        std::function<std::vector<std::string>(EngineDatabase&)> grupos; // "key: entries"
        std::vector<std::string> esperado;
    };
    // Turns each group into "key: entries", so a case compares the groups, their order and their
    // contents in one comparison.
    auto chaves = [](const auto& lista, auto chave, auto entradas) {
        std::vector<std::string> r;
        for (const auto& g : lista) {
            std::string linha = chave(g) + ":";
            for (const auto& e : entradas(g))
                linha += " " + e;
            r.push_back(linha);
        }
        return r;
    };
    const std::vector<Caso> casos{
        {"R-4020",
         [&](EngineDatabase& db) {
             const IdReinf e = novoEvento(ApuracaoEmpresa1, teR4020);
             // Two rows of nature 15015 for supplier 104: the one on 10-15 for 20000 with no
             // aggregated amount, and the one on 10-20 for 12000 with 558.
             db.exec(
                 "insert into orvix_fis.reinf_4020 (id_reinf_4020, id_reinf_apuracao, "
                 "id_reinf_evento, codigo_empresa, codigo_tipo_imposto, "
                 "sequencial_nota_entrada, data, codigo_fornecedor, "
                 "codigo_natureza_rendimento, valor_bruto, base_ir, valor_ir, base_agregado, "
                 "valor_agregado) values (1, 1, " +
                 s(e) +
                 ", 1, 5, 2, '2026-10-20', 104, 15015, 12000, 12000, 180, 12000, 558), (3, 1, " +
                 s(e) + ", 1, 5, 1, '2026-10-15', 104, 15015, 20000, 20000, 200, 0, 0)");
             const auto r = carregar<efdreinf::R4020, TEvento4020>(ApuracaoEmpresa1).at(0);
             return chaves(
                 r.idePgto, [](const auto& g) { return g.natRend; },
                 [](const auto& g) {
                     std::vector<std::string> v;
                     for (const auto& p : g.infoPgto)
                         v.push_back(p.vlrBruto.toString() + "/" + p.retencoes->vlrIR->toString() +
                                     "/" + p.retencoes->vlrAgreg.value_or(Decimal()).toString());
                     return v;
                 });
         },
         {"15015: 20000.00/200.00/0 12000.00/180.00/558.00"}},
        {"R-4040",
         [&](EngineDatabase& db) {
             const IdReinf e = novoEvento(ApuracaoEmpresa1, teR4040);
             // Descriptions a, b and c fall on 10-05, 10-06 and 10-20, under natures 19009, 19001
             // and 19001.
             db.exec("insert into orvix_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, "
                     "id_reinf_evento, codigo_empresa, data_fato_gerador, descricao_pagamento, "
                     "codigo_natureza_rendimento, valor_liquido, valor_base_ir, valor_ir) values "
                     "(1, 1, " +
                     s(e) + ", 1, '2026-10-20', 'c', 19001, 65, 100, 35), (2, 1, " + s(e) +
                     ", 1, '2026-10-05', 'a', 19009, 65, 100, 35), (3, 1, " + s(e) +
                     ", 1, '2026-10-06', 'b', 19001, 65, 100, 35)");
             const auto r = carregar<efdreinf::R4040, TEvento4040>(ApuracaoEmpresa1).at(0);
             return chaves(
                 r.ideNat, [](const auto& g) { return g.natRend; },
                 [](const auto& g) {
                     std::vector<std::string> v;
                     for (const auto& p : g.infoPgto)
                         v.push_back(p.descr);
                     return v;
                 });
         },
         {"19001: b c", "19009: a"}},
        {"R-4080",
         [&](EngineDatabase& db) {
             const IdReinf e = novoEvento(ApuracaoEmpresa1, teR4080);
             // Both rows share one source and one nature, so they sort by date: 'a' on 10-08
             // before 'b' on 10-09.
             db.exec("insert into orvix_fis.reinf_4080 (id_reinf_4080, id_reinf_apuracao, "
                     "id_reinf_evento, codigo_empresa, data_recebimento, "
                     "id_entidade_fonte_pagadora, codigo_natureza_rendimento, valor_bruto, "
                     "valor_base_ir, valor_ir, observacao) values (1, 1, " +
                     s(e) + ", 1, '2026-10-09', 14, 17001, 100, 100, 1.5, 'b'), (2, 1, " + s(e) +
                     ", 1, '2026-10-08', 14, 17001, 200, 200, 3, 'a')");
             const auto r = carregar<efdreinf::R4080, TEvento4080>(ApuracaoEmpresa1).at(0);
             return chaves(
                 r.ideRend, [](const auto& g) { return g.natRend; },
                 [](const auto& g) {
                     std::vector<std::string> v;
                     for (const auto& p : g.infoRec)
                         v.push_back(p.observ);
                     return v;
                 });
         },
         {"17001: a b"}},
        {"R-2050",
         [&](EngineDatabase& db) {
             db.exec("update orvix_fis.reinf_2050 set id_reinf_evento = " +
                     s(novoEvento(ApuracaoEmpresa1, teR2050)));
             // The indicator-9 rows, 300 and 200, add up to 500, and the 50 of indicator 1 joins
             // the demo's indicator-1 amount.
             db.exec("insert into orvix_fis.reinf_2050_comercializacao values (2, 1, 9, 300), "
                     "(3, 1, 9, 200), (4, 1, 1, 50)");
             const auto r = carregar<efdreinf::R2050, TEvento2050>(ApuracaoEmpresa1).at(0);
             return chaves(
                 r.tipoCom, [](const auto& g) { return std::to_string(g.indCom); },
                 [](const auto& g) { return std::vector<std::string>{g.vlrRecBruta.toString()}; });
         },
         {"1: 150050.00", "9: 500.00"}},
    };
    for (const Caso& c : casos) {
        EngineDatabase db;
        // A fresh database per case.
        EXPECT_EQ(c.grupos(db), c.esperado) << c.evento;
    }
}

// A group over the layout's limit is refused before signing, naming the event, the limit and
// the rows.
TEST(BuilderGroupKeys, RowsOverALayoutLimitAreRefusedBeforeSigning) {
    EngineDatabase db;
    const IdReinf e = novoEvento(ApuracaoEmpresa1, teR4040);
    // For g from 1 to 4, 1 + g % 4 picks 19009, 12052, 15001 and 19001 once each, so the event has
    // four natures against a limit of three.
    db.exec("insert into orvix_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, id_reinf_evento, "
            "codigo_empresa, data_fato_gerador, descricao_pagamento, codigo_natureza_rendimento, "
            "valor_liquido, valor_base_ir, valor_ir, data_encerramento) select 100 + g, 1, " +
            s(e) +
            ", 1, '2026-10-01'::date + g % 28, 'Pagamento', (array[19001, 19009, 12052, "
            "15001])[1 + g % 4], 65, 100, 35, '2026-10-01' from generate_series(1, 4) g");
    // Wrapped in a lambda so recusa can run the load and catch the refusal.
    auto carregar4040 = [] { carregar<efdreinf::R4040, TEvento4040>(ApuracaoEmpresa1); };
    EXPECT_EQ(recusa(carregar4040),
              "R-4040: o leiaute admite no máximo 3 naturezas de rendimento por evento; o evento " +
                  s(e) + " tem 4 (12052, 15001, 19001, 19009).");
    // One payment per nature and day: 32 rows on 28 days are 28 payments, within the limit.
    db.exec("update orvix_fis.reinf_4040 set codigo_natureza_rendimento = 19001");
    // Rows 5 to 32 fall on 10-01 + g % 28; together with rows 1 to 4, g % 28 takes every value
    // from 0 to 27, so there are 28 days.
    db.exec("insert into orvix_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, id_reinf_evento, "
            "codigo_empresa, data_fato_gerador, descricao_pagamento, codigo_natureza_rendimento, "
            "valor_liquido, valor_base_ir, valor_ir) select 100 + g, 1, " +
            s(e) +
            ", 1, '2026-10-01'::date + g % 28, 'Pagamento', 19001, 65, 100, 35 "
            "from generate_series(5, 32) g");
    // All 32 rows now share nature 19001.
    const auto r = carregar<efdreinf::R4040, TEvento4040>(ApuracaoEmpresa1).at(0);
    ASSERT_EQ(r.ideNat.size(), 1u);
    EXPECT_EQ(r.ideNat[0].infoPgto.size(), 28u);
}

TEST(BuilderFechamento, MovementFlagsIgnoreExcludedEventsAndExclusionCarriesTheReceipt) {
    EngineDatabase db;
    // R-1000, R-2010 and R-2050 are accepted, and the R-2010 receipt has a trailing space.
    aceitar(db, novoEvento(ApuracaoEmpresa1, teR1000));
    const IdReinf servicos = novoEvento(ApuracaoEmpresa1, teR2010);
    aceitar(db, servicos, "1-01-2026-1001-7 ");
    aceitar(db, novoEvento(ApuracaoEmpresa1, teR2050));
    // An exclusion that refers to the accepted R-2010 by its id.
    novoEvento(ApuracaoEmpresa1, teR9000, servicos);
    novoEvento(ApuracaoEmpresa1, teR2099);
    // One closing for assessment 1.
    const auto fechamentos = carregar<efdreinf::R2099, TEvento2099>(ApuracaoEmpresa1);
    ASSERT_EQ(fechamentos.size(), 1u);
    EXPECT_EQ(fechamentos[0].evtServTm, "N"); // excluded
    EXPECT_EQ(fechamentos[0].evtComProd, "S");
    EXPECT_EQ(fechamentos[0].evtAquis, "N");
    ASSERT_TRUE(fechamentos[0].ideRespInf);
    EXPECT_EQ(fechamentos[0].ideRespInf->cpfResp, "52998224725");
    EXPECT_EQ(fechamentos[0].ideRespInf->telefone, "19987654321");

    const auto exclusoes = carregar<efdreinf::R9000, TEvento9000>(ApuracaoEmpresa1);
    ASSERT_EQ(exclusoes.size(), 1u);
    EXPECT_EQ(exclusoes[0].tpEvento, "R-2010");
    // The receipt comes back without the trailing space.
    EXPECT_EQ(exclusoes[0].nrRecEvt, "1-01-2026-1001-7");
    EXPECT_EQ(exclusoes[0].perApur, "2026-10");

    // A closing is held back while an earlier event of its series is not accepted.
    const IdReinf pendente = novoEvento(ApuracaoEmpresa1, teR2055);
    novoEvento(ApuracaoEmpresa1, teR2099);
    // Removes the earlier closings and leaves only the one created after the unaccepted R-2055.
    db.exec("delete from orvix_fis.reinf_evento where tipo_evento = 'R2099' and "
            "id_reinf_evento < " +
            s(pendente));
    // That closing is the only one pending, and it is held back.
    EXPECT_TRUE((carregar<efdreinf::R2099, TEvento2099>(ApuracaoEmpresa1)).empty());
}

// A public body closes, reopens and excludes under its full CNPJ, as its batch and its R-1000 do.
TEST(BuilderFechamento, APublicBodyClosesAndExcludesUnderItsFullCnpj) {
    EngineDatabase db;
    // Nature 1040 is set for company 1 only.
    db.exec("update orvix_fis.empresa set natureza_juridica = '1040' where codigo_empresa = 1");
    aceitar(db, novoEvento(ApuracaoEmpresa1, teR1000));
    const IdReinf servicos = novoEvento(ApuracaoEmpresa1, teR2010);
    aceitar(db, servicos);
    novoEvento(ApuracaoEmpresa1, teR9000, servicos);
    novoEvento(ApuracaoEmpresa1, teR2098);
    novoEvento(ApuracaoEmpresa1, teR2099);
    novoEvento(ApuracaoEmpresa1, teR4099);
    const std::vector<std::pair<const char*, std::function<efdreinf::IdeContri()>>> eventos = {
        {"R-2099",
         [] { return carregar<efdreinf::R2099, TEvento2099>(ApuracaoEmpresa1).at(0).ideContri; }},
        {"R-4099",
         [] { return carregar<efdreinf::R4099, TEvento4099>(ApuracaoEmpresa1).at(0).ideContri; }},
        {"R-2098",
         [] { return carregar<efdreinf::R2098, TEvento2098>(ApuracaoEmpresa1).at(0).ideContri; }},
        {"R-9000",
         [] { return carregar<efdreinf::R9000, TEvento9000>(ApuracaoEmpresa1).at(0).ideContri; }},
    };
    for (const auto& [nome, ideContri] : eventos) {
        const efdreinf::IdeContri c = ideContri();
        // contributorNumber gives the 14-digit CNPJ for each of the four closing, reopening and
        // exclusion events.
        EXPECT_EQ(efdreinf::contributorNumber(c.tpInsc, c.nrInsc, c.natJur), "11222333000181")
            << nome;
    }
}
