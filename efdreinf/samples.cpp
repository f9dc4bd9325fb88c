/*
 * Builds one fully populated example Event per event type for a chosen layout, with fixed
 * identifiers, dates and amounts. withHeader gives every sample the same contributor number and
 * process version, and gives periodic samples the same period. It also marks most periodic samples
 * as rectifications of one receipt. sampleEvent dispatches on EventType and passes the layout only
 * to builders whose fields differ between layouts, while sampleEvents collects the samples valid
 * for a layout in enum order.
 */
#include "efdreinf/samples.h"

namespace efdreinf {

namespace {

constexpr const char* SampleCnpj = "11222333000181";
constexpr const char* SamplePeriod = "2024-05";
// Receipt cited by every rectified sample and by the R-9000 sample.
constexpr const char* SampleReceipt = "1234567890-12-2024-0501-123456";
// Contains &, <, >, both quote marks and non-ASCII letters, so any field set to it needs every XML
// escape and non-ASCII output.
constexpr const char* SpecialText = "Manutenção & Reparo <Ltda> \"Aço\" 'Pinhão'";

// Amounts below are given as text with varying numbers of decimal places, e.g. "10.5", "10.50" and
// "10000".
Amount A(const char* text) {
    return orvix::Decimal::fromString(text);
}

Date D(int y, int m, int d) {
    return orvix::DateTime::fromYmd(y, m, d);
}

// perApur is left empty for non-periodic events. Only when periodic and retification are both true
// are indRetif set to 2 and nrRecibo to SampleReceipt; otherwise indRetif keeps the type's
// default. Example: R-2010 built with (3, true) becomes a rectification of SampleReceipt for
// 2024-05, while R-2098 built with (7, true, false) keeps the period but cites no receipt.
template <class T> T withHeader(long long sequencial, bool periodic, bool retification = true) {
    T event;
    event.sequencial = sequencial;
    event.ideEvento.verProc = "Orvix 1.0";
    event.ideEvento.perApur = periodic ? SamplePeriod : "";
    if (periodic && retification) {
        event.ideEvento.indRetif = 2;
        event.ideEvento.nrRecibo = SampleReceipt;
    }
    event.ideContri.nrInsc = SampleCnpj;
    return event;
}

// Shared by the R-2099 and R-4099 samples; each call returns a fresh value.
IdeRespInf responsible() {
    return {"José da Conceição", "12345678909", "1133334444", "jose@orvix.com.br"};
}

R1000 sample1000() {
    // Non-periodic, so there is no period and no rectification; with Operacao::Alteracao both
    // idePeriodo and novaValidade are filled.
    auto e = withHeader<R1000>(1, false);
    e.operacao = Operacao::Alteracao;
    e.idePeriodo = {"2024-01", ""};
    e.novaValidade = Validade{"2024-05", "2025-12"};
    InfoCadastro& c = e.infoCadastro;
    c.classTrib = "99";
    c.indEscrituracao = 1;
    c.indDesoneracao = 0;
    c.indAcordoIsenMulta = 0;
    c.indSitPJ = 0;
    c.indUniao = 0;
    c.dtTransfFinsLucr = D(2023, 12, 31);
    c.dtObito = D(2024, 1, 2);
    c.contato = {"Maria Antônia d'Ávila", "12345678909", "1133334444", "11999998888",
                 "contato@orvix.com.br"};
    // The single software-house entry has a name that holds XML-reserved characters.
    c.softHouse.push_back({"99888777000166", "Orvix Sistemas & Serviços <ERP> \"Fiscal\"",
                           "João Ninguém", "1144445555", "suporte@orvix.com.br"});
    c.infoEFR = InfoEFR{"N", "11222333000181"};
    return e;
}

R1070 sample1070() {
    // Non-periodic like R-1000; the two infoSusp entries give a repeated group with more than one
    // item, with "S" and "N" in the last field.
    auto e = withHeader<R1070>(2, false);
    e.operacao = Operacao::Alteracao;
    e.tpProc = 2;
    e.nrProc = "00012345620244036100";
    e.validade = {"2024-01", "2024-12"};
    e.indAutoria = 1;
    e.infoSusp.push_back({"123", "01", D(2024, 2, 10), "S"});
    e.infoSusp.push_back({"124", "92", D(2024, 3, 11), "N"});
    e.dadosProcJud = DadosProcJud{"SP", "3550308", "12"};
    e.novaValidade = Validade{"2024-05", ""};
    return e;
}

R2010 sample2010() {
    // Totals agree with the single invoice's service line: base 10000, retained 1100, additional
    // 40, not retained 10.50 and 5.25, the last two also matching the two process entries.
    auto e = withHeader<R2010>(3, true);
    e.tpInscEstab = 1;
    e.nrInscEstab = SampleCnpj;
    e.indObra = 0;
    e.cnpjPrestador = "44555666000181";
    e.vlrTotalBruto = A("12000.00");
    e.vlrTotalBaseRet = A("10000.00");
    e.vlrTotalRetPrinc = A("1100.00");
    e.vlrTotalRetAdic = A("40.00");
    e.vlrTotalNRetPrinc = A("10.50");
    e.vlrTotalNRetAdic = A("5.25");
    e.indCPRB = 0;
    InfoTpServ t;
    t.tpServico = "100000003";
    t.vlrBaseRet = A("10000");
    t.vlrRetencao = A("1100");
    t.vlrRetSub = A("100");
    t.vlrNRetPrinc = A("10.5");
    t.vlrServicos15 = A("1000");
    t.vlrServicos20 = A("500");
    t.vlrServicos25 = A("250");
    t.vlrAdicional = A("40");
    t.vlrNRetAdic = A("5.25");
    // The invoice's gross 12000 equals vlrTotalBruto, and its free text is SpecialText.
    e.nfs.push_back({"A1", "12345", D(2024, 5, 10), A("12000"), SpecialText, {t}});
    e.infoProcRetPr.push_back({2, "00012345620244036100", "123", A("10.50")});
    e.infoProcRetAd.push_back({1, "123456", "124", A("5.25")});
    return e;
}

R2050 sample2050() {
    // The three suspended totals (60, 5, 10) equal the amounts of the one process entry under the
    // first tipoCom.
    auto e = withHeader<R2050>(4, true);
    e.nrInscEstab = SampleCnpj;
    e.vlrRecBrutaTotal = A("50000");
    e.vlrCPApur = A("600");
    e.vlrRatApur = A("50");
    e.vlrSenarApur = A("100");
    e.vlrCPSuspTotal = A("60");
    e.vlrRatSuspTotal = A("5");
    e.vlrSenarSuspTotal = A("10");
    TipoCom t{1, A("50000"), {}};
    t.infoProc.push_back({1, "123456", "123", A("60"), A("5"), A("10")});
    e.tipoCom.push_back(t);
    // The second tipoCom entry has a zero amount and an empty infoProc list, covering both empty
    // cases.
    e.tipoCom.push_back({8, A("0"), {}});
    return e;
}

R2055 sample2055(Layout layout) {
    auto e = withHeader<R2055>(5, true);
    e.tpInscAdq = 1;
    e.nrInscAdq = SampleCnpj;
    e.tpInscProd = 2;
    e.nrInscProd = "12345678909";
    e.indOpcCP = "S";
    // retifS1250 is set only for layout 1.05.01 and is left unset under 2.01.02.
    if (layout == Layout::V1_05_01)
        e.retifS1250 = "S";
    DetAquis d{1, A("10000"), A("120"), A("10"), A("20"), {}};
    d.infoProcJud.push_back({"00012345620244036100", "123", A("12"), A("1"), A("2")});
    e.detAquis.push_back(d);
    return e;
}

R2060 sample2060() {
    auto e = withHeader<R2060>(6, true);
    e.tpInscEstab = 1;
    e.nrInscEstab = SampleCnpj;
    e.vlrRecBrutaTotal = A("1000");
    e.vlrCPApurTotal = A("45");
    // vlrCPApurTotal 45 equals the activity's vlrCPRBapur, and the suspended total 4.5 equals its
    // one infoProc entry.
    e.vlrCPRBSuspTotal = A("4.5");
    TipoCod t;
    t.codAtivEcon = "00000001";
    t.vlrRecBrutaAtiv = A("1000");
    t.vlrExcRecBruta = A("100");
    t.vlrAdicRecBruta = A("100");
    t.vlrBcCPRB = A("1000");
    t.vlrCPRBapur = A("45");
    // Two adjustments with 0 and 1 in the first field, each with reserved characters in the
    // description and the sample period.
    t.tipoAjuste.push_back({0, 1, A("100"), "Redução & <ajuste>", SamplePeriod});
    t.tipoAjuste.push_back({1, 11, A("100"), "Adição \"São\"", SamplePeriod});
    t.infoProc.push_back({1, "123456", "123", A("4.5")});
    e.tipoCod.push_back(t);
    return e;
}

R2099 sample2099(Layout layout) {
    // Periodic but not a rectification, so no receipt is cited.
    auto e = withHeader<R2099>(8, true, false);
    e.ideRespInf = responsible();
    e.evtServTm = "S";
    e.evtComProd = "S";
    e.evtCPRB = "S";
    e.evtAquis = "S";
    // evtPgtos and compSemMovto are filled only for layout 1.05.01.
    if (layout == Layout::V1_05_01) {
        e.evtPgtos = "N";
        e.compSemMovto = "2018-01";
    }
    return e;
}

// Each call builds a new value, so the R-4010 and R-4020 samples get separate copies for their
// infoRRA and infoProcJud groups.
DespProcJud expenses() {
    DespProcJud d{A("150"), A("300"), {}};
    d.ideAdv.push_back({1, "12345678909", A("300")});
    return d;
}

// relFontPg is "500" when withRelation is true and empty otherwise; R-4010 passes false and R-4020
// passes true. The address fields include reserved characters.
InfoPgtoExt abroad(bool withRelation) {
    InfoPgtoExt x;
    x.indNIF = 1;
    x.nifBenef = "AR-2034567";
    x.relFontPg = withRelation ? "500" : "";
    x.frmTribut = "10";
    x.endExt = EndExt{"Avenida de Mayo & Perú", "1370", "Piso 3",   "Montserrat",
                      "Buenos Aires",           "CABA", "C1085ABD", "541143445555"};
    return x;
}

R4010 sample4010() {
    // Sets natJur with informaNatJur true and fills the optional groups of one payment:
    // deductions, exemptions, a suspended-retention process, RRA, judicial process and abroad
    // data.
    auto e = withHeader<R4010>(9, true);
    e.ideContri.natJur = "2062";
    e.ideContri.informaNatJur = true;
    e.nrInscEstab = SampleCnpj;
    e.cpfBenef = "12345678909";
    e.nmBenef = "Conceição Araújo";
    e.ideEvtAdic = "1";
    e.ideDep.push_back({"98765432100", 3, "Filha & herdeira"});
    InfoPgtoPF p;
    p.dtFG = D(2024, 5, 15);
    p.compFP = SamplePeriod;
    p.indDecTerc = "S";
    p.vlrRendBruto = A("5000");
    p.vlrRendTrib = A("4000");
    p.vlrIR = A("350.75");
    p.indRRA = "S";
    p.indFciScp = 1;
    p.nrInscFciScp = "55666777000188";
    p.percSCP = A("12.5");
    p.indJud = "S";
    p.paisResidExt = "063";
    p.dtEscrCont = D(2024, 5, 31);
    p.observ = SpecialText;
    // The deduction value 189.59 is repeated in its single benefPen entry, as 15 is for dedSusp
    // below.
    DetDed ded{1, A("189.59"), "S", "55666777000188", A("20"), {}};
    ded.benefPen.push_back({"98765432100", A("189.59")});
    p.detDed.push_back(ded);
    p.rendIsento.push_back({1, A("100"), "Isenção <parcial>", D(2023, 1, 5)});
    InfoProcRetPF r;
    r.tpProcRet = 2;
    r.nrProcRet = "00012345620244036100";
    r.codSusp = "123";
    r.vlrNRetido = A("10");
    r.vlrDepJud = A("11");
    r.vlrCmpAnoCal = A("12");
    r.vlrCmpAnoAnt = A("13");
    r.vlrRendSusp = A("14");
    DedSusp ds{1, A("15"), {}};
    ds.benefPen.push_back({"98765432100", A("15")});
    r.dedSusp.push_back(ds);
    p.infoProcRet.push_back(r);
    p.infoRRA = InfoRRA{1, "123456", 1, "RRA & cia", A("12.0"), "55666777000188", expenses()};
    p.infoProcJud =
        InfoProcJud{"00012345620244036100", 1, "55666777000188", "Ação <cível>", expenses()};
    p.infoPgtoExt = abroad(false);
    e.idePgto.push_back({"10001", "Rendimento do trabalho & afins", {p}});
    // One IdeOpSaude entry with one infoReemb item and one InfoDependPl dependant that carries its
    // own infoReembDep item.
    IdeOpSaude o{"55666777000188", "123456", A("250"), {}, {}};
    o.infoReemb.push_back({1, "12345678909", A("10"), A("5")});
    InfoDependPl dep{"98765432100", A("120"), {}};
    dep.infoReembDep.push_back({2, "55666777000188", A("7"), A("3")});
    o.infoDependPl.push_back(dep);
    e.ideOpSaude.push_back(o);
    return e;
}

R4020 sample4020() {
    auto e = withHeader<R4020>(10, true);
    e.ideContri.natJur = "2062";
    e.ideContri.informaNatJur = true;
    e.nrInscEstab = SampleCnpj;
    e.cnpjBenef = "44555666000181";
    e.nmBenef = "Empresa Associada & Cia <Demo>";
    e.isenImun = 2;
    e.ideEvtAdic = "1";
    InfoPgtoPJ p;
    p.dtFG = D(2024, 5, 20);
    p.vlrBruto = A("10000");
    p.indFciScp = 1;
    p.nrInscFciScp = "55666777000188";
    p.percSCP = A("100");
    p.indJud = "N";
    p.paisResidExt = "063";
    p.dtEscrCont = D(2024, 5, 31);
    p.observ = SpecialText;
    // Alternating values: 10000 in each odd position, followed in turn by 150, 465, 100, 300 and
    // 65.
    p.retencoes = Retencoes{A("10000"), A("150"),   A("10000"), A("465"),   A("10000"),
                            A("100"),   A("10000"), A("300"),   A("10000"), A("65")};
    InfoProcRetPJ r;
    r.tpProcRet = 1;
    r.nrProcRet = "123456";
    r.codSusp = "123";
    // The twelve suspended-process amounts are numbered 1 to 12 in the order they are assigned.
    r.vlrBaseSuspIR = A("1");
    r.vlrNIR = A("2");
    r.vlrDepIR = A("3");
    r.vlrBaseSuspCSLL = A("4");
    r.vlrNCSLL = A("5");
    r.vlrDepCSLL = A("6");
    r.vlrBaseSuspCofins = A("7");
    r.vlrNCofins = A("8");
    r.vlrDepCofins = A("9");
    r.vlrBaseSuspPP = A("10");
    r.vlrNPP = A("11");
    r.vlrDepPP = A("12");
    p.infoProcRet.push_back(r);
    p.infoProcJud = InfoProcJud{"00012345620244036100", 2, "55666777000188", "Mandado", expenses()};
    p.infoPgtoExt = abroad(true);
    e.idePgto.push_back({"15001", "Serviços & consultoria", {p}});
    return e;
}

R4040 sample4040() {
    // One ideNat group with one payment; vlrLiq 700 equals vlrBaseIR 1000 minus vlrIR 300.
    auto e = withHeader<R4040>(11, true);
    e.nrInscEstab = SampleCnpj;
    e.ideEvtAdic = "1";
    InfoPgtoNId p;
    p.dtFG = D(2024, 5, 3);
    p.vlrLiq = A("700");
    p.vlrBaseIR = A("1000");
    p.vlrIR = A("300");
    p.dtEscrCont = D(2024, 5, 31);
    p.descr = "Pagamento a beneficiário não identificado & <sem CPF>";
    p.infoProcRet.push_back({1, "123456", "123", A("1"), A("2"), A("3")});
    e.ideNat.push_back({"19001", {p}});
    return e;
}

R4080 sample4080() {
    auto e = withHeader<R4080>(12, true);
    e.nrInscEstab = SampleCnpj;
    e.cnpjFont = "44555666000181";
    // One ideRend group holding one receipt whose free text is SpecialText and whose single
    // process entry holds 1, 2 and 3.
    InfoRec r{D(2024, 5, 8), A("2000"), A("2000"), A("30"), SpecialText, {}};
    r.infoProcRet.push_back({2, "00012345620244036100", "123", A("1"), A("2"), A("3")});
    e.ideRend.push_back({"20001", "Retenção & recebimento", {r}});
    return e;
}

R4099 sample4099() {
    // Periodic but not a rectification, like R-2099, so no receipt is cited.
    auto e = withHeader<R4099>(13, true, false);
    e.ideRespInf = responsible();
    e.fechRet = 0;
    return e;
}

R9000 sample9000() {
    // Non-periodic, so the header's perApur is empty; the event's own perApur, tpEvento and
    // nrRecEvt refer to the R-2010 sample's period and receipt.
    auto e = withHeader<R9000>(14, false);
    e.tpEvento = "R-2010";
    e.nrRecEvt = SampleReceipt;
    e.perApur = SamplePeriod;
    return e;
}

} // namespace

// Only the R-2055 and R-2099 builders take the layout; R-2098 needs nothing beyond the header.
Event sampleEvent(EventType type, Layout layout) {
    switch (type) {
    case EventType::R1000:
        return sample1000();
    case EventType::R1070:
        return sample1070();
    case EventType::R2010:
        return sample2010();
    case EventType::R2050:
        return sample2050();
    case EventType::R2055:
        return sample2055(layout);
    case EventType::R2060:
        return sample2060();
    case EventType::R2098:
        return withHeader<R2098>(7, true, false);
    case EventType::R2099:
        return sample2099(layout);
    case EventType::R4010:
        return sample4010();
    case EventType::R4020:
        return sample4020();
    case EventType::R4040:
        return sample4040();
    case EventType::R4080:
        return sample4080();
    case EventType::R4099:
        return sample4099();
    case EventType::R9000:
        return sample9000();
    }
    // Reached only when type holds a value outside the listed enumerators, e.g. one cast from an
    // integer; it falls back to the R-1000 sample.
    return sample1000();
}

std::vector<Event> sampleEvents(Layout layout) {
    std::vector<Event> events;
    // Relies on the enumerators running from 0 to R9000 without gaps. For V1_05_01 the five R-40xx
    // types, whose inLayout1 is false, are skipped, giving 9 events; V2_01_02 gives all 14.
    for (int i = 0; i <= static_cast<int>(EventType::R9000); ++i) {
        const auto type = static_cast<EventType>(i);
        if (layout == Layout::V2_01_02 || eventTypeInfo(type).inLayout1)
            events.push_back(sampleEvent(type, layout));
    }
    return events;
}

} // namespace efdreinf
