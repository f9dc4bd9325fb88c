// Each builder's field table on small fixtures of the demo database: the events the builder
// would send, loaded but not sent.

#include "U_Eventos.h"
#include "enginetest.h"

#include <gtest/gtest.h>

using namespace enginetest;
using orvix::Decimal;

namespace {

Decimal D(const char* texto) {
    return Decimal::fromString(texto);
}

std::string s(IdReinf v) {
    return std::to_string(v);
}

template <class Evento, class Builder> std::vector<Evento> carregar(IdReinf apuracao) {
    Builder builder(apuracao);
    std::vector<Evento> eventos;
    for (auto& e : builder.eventosPendentes())
        eventos.push_back(std::get<Evento>(e));
    return eventos;
}

void aceitar(EngineDatabase& db, IdReinf idEvento, const std::string& recibo = "1-01-2026-1001-1") {
    db.exec("update orvix_fis.reinf_evento set situacao_rfb = 'A', numero_protocolo = "
            "'2.202610.1', numero_recibo = '" +
            recibo + "' where id_reinf_evento = " + s(idEvento));
}

} // namespace

TEST(Builder1000, InclusionOrAlterationAndTheValidityToDeclare) {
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
        EngineDatabase db;
        if (c.aceitoAntes) {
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
        novoEvento(3, teR1000);
        const auto eventos = carregar<efdreinf::R1000, TEvento1000>(3);
        ASSERT_EQ(eventos.size(), 1u) << c.nome;
        const efdreinf::R1000& r = eventos[0];
        EXPECT_EQ(r.operacao, c.operacao) << c.nome;
        EXPECT_EQ(r.idePeriodo.iniValid, c.idePeriodo) << c.nome;
        EXPECT_EQ(r.idePeriodo.fimValid, "") << c.nome;
        EXPECT_EQ(r.novaValidade ? r.novaValidade->iniValid : "", c.novaValidade) << c.nome;
        EXPECT_EQ(r.ideContri.nrInsc, "11222333000262") << c.nome;
        EXPECT_EQ(r.ideEvento.verProc, "2.01.02") << c.nome;
        EXPECT_EQ(r.infoCadastro.classTrib, "99") << c.nome;
        EXPECT_EQ(r.infoCadastro.contato.cpfCtt, "52998224725") << c.nome;
        EXPECT_EQ(r.infoCadastro.softHouse.size(), 1u) << c.nome;
    }
}

TEST(Builder1070, ProcessSuspensionAndCourt) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR1070);
    db.exec("insert into orvix_fis.reinf_apuracao_processo values (nextval("
            "'orvix_fis.sq_reinf_apuracao_processo'), " +
            s(evento) + ", 2, 'A')");
    const auto eventos = carregar<efdreinf::R1070, TEvento1070>(ApuracaoEmpresa1);
    ASSERT_EQ(eventos.size(), 1u);
    const auto& r = eventos[0];
    EXPECT_EQ(r.sequencial, evento);
    EXPECT_EQ(r.operacao, efdreinf::Operacao::Alteracao);
    EXPECT_EQ(r.tpProc, 2);
    EXPECT_EQ(r.nrProc, "50012345620264036100");
    EXPECT_EQ(r.validade.iniValid, "2026-03");
    EXPECT_EQ(r.validade.fimValid, "");
    EXPECT_EQ(r.indAutoria, 1);
    ASSERT_EQ(r.infoSusp.size(), 1u);
    EXPECT_EQ(r.infoSusp[0].codSusp, "2");
    EXPECT_EQ(r.infoSusp[0].indSusp, "08");
    ASSERT_TRUE(r.dadosProcJud);
    EXPECT_EQ(r.dadosProcJud->ufVara, "SP");
    EXPECT_EQ(r.dadosProcJud->idVara, "21");
    EXPECT_EQ(r.dadosProcJud->codMunic.size(), 7u);
}

TEST(Builder2010, OneEventPerSupplierWithItsInvoicesServicesAndProcesses) {
    EngineDatabase db;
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
    ligar(limpeza, {4, 3, 1, 9001, 9002});
    ligar(vigilancia, {5});
    ligar(construtora, {14});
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
    ASSERT_EQ(a.nfs[0].infoTpServ.size(), 1u);
    EXPECT_EQ(a.nfs[0].infoTpServ[0].tpServico, "100000001");
    EXPECT_EQ(a.nfs[0].infoTpServ[0].vlrAdicional, D("0.02")); // each item rounded first
    EXPECT_TRUE(a.infoProcRetPr.empty());

    const auto& b = eventos[1]; // supplier 102: CPRB, principal partly suspended
    EXPECT_EQ(b.sequencial, vigilancia);
    EXPECT_EQ(b.indCPRB, 1);
    EXPECT_EQ(b.vlrTotalRetPrinc, D("1225"));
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

TEST(Builder2050, CommercializationsProcessesAndSuspendedTotals) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR2050);
    db.exec("update orvix_fis.reinf_2050 set id_reinf_evento = " + s(evento));
    db.exec("insert into orvix_fis.reinf_2050_comercializacao values (2, 1, 8, 1000), "
            "(3, 1, 9, 500), (4, 1, 5, 10)");
    db.exec("insert into orvix_fis.reinf_2050_processo values (1, 2, 4, 30, 3, 1), "
            "(2, 3, 1, 20, 2, 1)");
    const auto eventos = carregar<efdreinf::R2050, TEvento2050>(ApuracaoEmpresa1);
    ASSERT_EQ(eventos.size(), 1u);
    const auto& r = eventos[0];
    EXPECT_EQ(r.nrInscEstab, "11222333000181");
    EXPECT_EQ(r.vlrRecBrutaTotal, D("151510"));
    EXPECT_EQ(r.vlrCPApur, D("1800"));
    EXPECT_EQ(r.vlrSenarApur, D("375"));
    // The process with indicator 92 is listed but suspends nothing.
    EXPECT_EQ(r.vlrCPSuspTotal, D("20"));
    EXPECT_EQ(r.vlrRatSuspTotal, D("2"));
    EXPECT_EQ(r.vlrSenarSuspTotal, D("1"));
    ASSERT_EQ(r.tipoCom.size(), 4u);
    std::vector<int> codigos;
    for (const auto& c : r.tipoCom)
        codigos.push_back(c.indCom);
    EXPECT_EQ(codigos, (std::vector<int>{1, 8, 9, 1}));
    ASSERT_EQ(r.tipoCom[1].infoProc.size(), 1u);
    EXPECT_EQ(r.tipoCom[1].infoProc[0].nrProc, "10023456720254036105");
    EXPECT_EQ(r.tipoCom[1].infoProc[0].vlrCPSusp, D("30"));
}

TEST(Builder2055, ProducerAcquisitionsAndJudicialProcesses) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR2055);
    db.exec("insert into orvix_fis.reinf_2055 values (10, 1, " + s(evento) +
            ", 1, null, '111.444.777-35')");
    db.exec("insert into orvix_fis.reinf_2055_aquisicao values (10, 10, 1, 'N', 9000, 108, 9, "
            "18), (11, 10, 2, 'S', 1000, 12, 1, 2)");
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

    db.exec("update orvix_fis.reinf_2055_aquisicao set ind_aquisicao = 8 where "
            "id_reinf_2055_aquisicao = 11");
    EXPECT_THROW((carregar<efdreinf::R2055, TEvento2055>(ApuracaoEmpresa1)), std::runtime_error);
}

TEST(Builder2060, ActivitiesAdjustmentsAndProcesses) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa3, teR2060);
    db.exec("update orvix_fis.reinf_2060 set id_reinf_evento = " + s(evento));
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
    EXPECT_EQ(t.vlrBcCPRB, D("78100"));
    EXPECT_EQ(t.tipoAjuste.size(), 3u);
    EXPECT_EQ(t.tipoAjuste[0].dtAjuste, "2026-10");
    ASSERT_EQ(t.infoProc.size(), 1u);
    EXPECT_EQ(t.infoProc[0].vlrCPRBSusp, D("500"));

    db.exec("update orvix_fis.reinf_2060 set tipo_inscricao = 4");
    EXPECT_EQ((carregar<efdreinf::R2060, TEvento2060>(ApuracaoEmpresa3)[0].tpInscEstab), 4);
}

TEST(Builder4010, NaturesInOrderThirteenthSalaryAndPayrollCompetence) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR4010);
    const std::string colunas =
        "insert into orvix_fis.reinf_4010 (id_reinf_4010, id_reinf_apuracao, id_reinf_evento, "
        "codigo_empresa, codigo_tipo_imposto, sequencial_nota_entrada, data, codigo_fornecedor, "
        "codigo_natureza_rendimento, valor_bruto, rendimento_tributavel, valor_ir, observacao) "
        "values ";
    db.exec(colunas + "(1, 1, " + s(evento) +
            ", 1, 5, 8, '2026-10-10', 201, 13002, 5000, 5000, "
            "75, 'b'), "
            "(2, 1, " +
            s(evento) + ", 1, 5, 8, '2026-10-05', 201, 13002, 5000, 5000, 75, 'a'), (3, 1, " +
            s(evento) + ", 1, 5, 8, '2026-10-20', 201, 10001, 5000, 4000, 60, null), (4, 1, " +
            s(evento) + ", 1, 5, 8, '2026-10-21', 201, 10002, 5000, 4000, 60, null)");
    const auto eventos = carregar<efdreinf::R4010, TEvento4010>(ApuracaoEmpresa1);
    ASSERT_EQ(eventos.size(), 1u);
    const auto& r = eventos[0];
    EXPECT_EQ(r.cpfBenef, "12345678909");
    EXPECT_EQ(r.ideEvtAdic, "1");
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
    EXPECT_EQ(p[0].vlrRendBruto, D("5000"));
    EXPECT_EQ(p[0].vlrIR, D("75"));
    EXPECT_EQ(p[0].paisResidExt, "");
    EXPECT_TRUE(p[0].dtEscrCont.isEmpty());
}

TEST(Builder4020, ForeignBeneficiaryFundsAndClosingDate) {
    EngineDatabase db;
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR4020);
    db.exec("insert into orvix_fis.reinf_4020 (id_reinf_4020, id_reinf_apuracao, id_reinf_evento, "
            "codigo_empresa, codigo_tipo_imposto, sequencial_nota_entrada, data, "
            "codigo_fornecedor, codigo_natureza_rendimento, valor_bruto, base_ir, valor_ir, "
            "data_encerramento) values (1, 1, " +
            s(evento) +
            ", 1, 5, 7, '2026-10-18', 106, 16001, 30000, 30000, 4500, '2026-09-30'), (2, 1, " +
            s(evento) + ", 1, 5, 7, '2026-10-19', 106, 12052, 1000, 1000, 150, '2026-09-30')");
    const auto eventos = carregar<efdreinf::R4020, TEvento4020>(ApuracaoEmpresa1);
    ASSERT_EQ(eventos.size(), 1u);
    const auto& r = eventos[0];
    EXPECT_EQ(r.cnpjBenef, "0"); // abroad, no CNPJ
    ASSERT_EQ(r.idePgto.size(), 2u);
    const auto& lucros = r.idePgto[0].infoPgto.at(0);
    EXPECT_EQ(r.idePgto[0].natRend, "12052");
    EXPECT_EQ(lucros.indFciScp, 1);
    EXPECT_EQ(lucros.dtEscrCont, orvix::DateTime::fromYmd(2026, 9, 30));
    EXPECT_EQ(lucros.indJud, "N");
    EXPECT_EQ(lucros.paisResidExt, "249");
    const auto& software = r.idePgto[1].infoPgto.at(0);
    EXPECT_FALSE(software.indFciScp);
    EXPECT_TRUE(software.dtEscrCont.isEmpty());
    EXPECT_EQ(software.vlrBruto, D("30000"));
    ASSERT_TRUE(software.retencoes);
    EXPECT_EQ(software.retencoes->vlrIR, D("4500"));
    EXPECT_FALSE(software.retencoes->vlrCSLL);
}

TEST(Builder4040And4080, OneGroupPerRowInDateOrder) {
    EngineDatabase db;
    const IdReinf matriz = novoEvento(ApuracaoEmpresa1, teR4040);
    const IdReinf filial = novoEvento(ApuracaoEmpresa1, teR4040);
    db.exec(
        "insert into orvix_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, id_reinf_evento, "
        "codigo_empresa, data_fato_gerador, descricao_pagamento, codigo_natureza_rendimento, "
        "valor_liquido, valor_base_ir, valor_ir, data_encerramento) values (1, 1, " +
        s(matriz) + ", 1, '2026-10-20', 'Segundo', 12052, 650, 1000, 350, '2026-09-30'), (2, 1, " +
        s(matriz) + ", 1, '2026-10-05', 'Primeiro', 19001, 65, 100, 35, '2026-09-30'), (3, 1, " +
        s(filial) + ", 2, '2026-10-07', 'Filial', 19001, 65, 100, 35, null)");
    const auto pagamentos = carregar<efdreinf::R4040, TEvento4040>(ApuracaoEmpresa1);
    ASSERT_EQ(pagamentos.size(), 2u);
    EXPECT_EQ(pagamentos[0].ideEvtAdic, "1");
    ASSERT_EQ(pagamentos[0].ideNat.size(), 2u);
    EXPECT_EQ(pagamentos[0].ideNat[0].infoPgto.at(0).descr, "Primeiro");
    EXPECT_TRUE(pagamentos[0].ideNat[0].infoPgto.at(0).dtEscrCont.isEmpty());
    EXPECT_FALSE(pagamentos[0].ideNat[1].infoPgto.at(0).dtEscrCont.isEmpty()); // 12052
    EXPECT_EQ(pagamentos[1].nrInscEstab, "11222333000262");
    EXPECT_EQ(pagamentos[1].ideEvtAdic, "2");

    const IdReinf recebimento = novoEvento(ApuracaoEmpresa1, teR4080);
    db.exec("insert into orvix_fis.reinf_4080 (id_reinf_4080, id_reinf_apuracao, id_reinf_evento, "
            "codigo_empresa, data_recebimento, id_entidade_fonte_pagadora, "
            "codigo_natureza_rendimento, valor_bruto, valor_base_ir, valor_ir, observacao) "
            "values (1, 1, " +
            s(recebimento) + ", 1, '2026-10-09', 16, 17001, 100, 100, 1.5, 'b'), (2, 1, " +
            s(recebimento) + ", 1, '2026-10-08', 16, 17001, 200, 200, 3, 'a')");
    const auto recebimentos = carregar<efdreinf::R4080, TEvento4080>(ApuracaoEmpresa1);
    ASSERT_EQ(recebimentos.size(), 1u);
    EXPECT_EQ(recebimentos[0].cnpjFont, "0"); // the source has no registered number
    ASSERT_EQ(recebimentos[0].ideRend.size(), 2u);
    EXPECT_EQ(recebimentos[0].ideRend[0].natRend, "17001");
    EXPECT_EQ(recebimentos[0].ideRend[0].infoRec.at(0).observ, "a");
    EXPECT_EQ(recebimentos[0].ideRend[0].infoRec.at(0).vlrIR, D("3"));
}

TEST(BuilderFechamento, MovementFlagsIgnoreExcludedEventsAndExclusionCarriesTheReceipt) {
    EngineDatabase db;
    aceitar(db, novoEvento(ApuracaoEmpresa1, teR1000));
    const IdReinf servicos = novoEvento(ApuracaoEmpresa1, teR2010);
    aceitar(db, servicos, "1-01-2026-1001-7 ");
    aceitar(db, novoEvento(ApuracaoEmpresa1, teR2050));
    novoEvento(ApuracaoEmpresa1, teR9000, servicos);
    novoEvento(ApuracaoEmpresa1, teR2099);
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
    EXPECT_EQ(exclusoes[0].nrRecEvt, "1-01-2026-1001-7");
    EXPECT_EQ(exclusoes[0].perApur, "2026-10");

    // A closing is held back while an earlier event of its series is not accepted.
    const IdReinf pendente = novoEvento(ApuracaoEmpresa1, teR2055);
    novoEvento(ApuracaoEmpresa1, teR2099);
    db.exec("delete from orvix_fis.reinf_evento where tipo_evento = 'R2099' and "
            "id_reinf_evento < " +
            s(pendente));
    EXPECT_TRUE((carregar<efdreinf::R2099, TEvento2099>(ApuracaoEmpresa1)).empty());
}
