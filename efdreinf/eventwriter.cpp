/*
 * Turns one event object into the unsigned text of its EFD-Reinf document. writeEvent checks that
 * the event exists in the chosen layout and that the Id has 36 characters. It then opens the Reinf
 * root and the event element carrying that Id, and hands the event to Writer. Writer's overload
 * for that event type emits the groups through the shared XmlBuilder: each helper opens a group,
 * writes its fields and closes it, so every open needs exactly one close before writeEvent closes
 * the two outer elements and takes the text. Elements come out in call order, so the order of
 * calls is the order of the document.
 */
#include "efdreinf/eventwriter.h"

#include "efdreinf/error.h"
#include "efdreinf/eventid.h"
#include "efdreinf/xmlbuilder.h"

namespace efdreinf {

namespace {

// Writes the groups of one event; member functions follow the layout's group names.
class Writer {
public:
    // Both arguments are held by reference, so the builder and the options must outlive the
    // Writer, as they do inside writeEvent.
    Writer(XmlBuilder& xml, const WriteOptions& options) : m_xml(xml), m_options(options) {}

    void write(const R1000& e);
    void write(const R1070& e);
    void write(const R2010& e);
    void write(const R2050& e);
    void write(const R2055& e);
    void write(const R2060& e);
    void write(const R2098& e);
    void write(const R2099& e);
    void write(const R4010& e);
    void write(const R4020& e);
    void write(const R4040& e);
    void write(const R4080& e);
    void write(const R4099& e);
    void write(const R9000& e);

private:
    // V2_01_02 is the only layout treated as 2.x; any other value takes the 1.x branches below.
    bool layout2() const { return m_options.layout == Layout::V2_01_02; }
    // The environment enum's underlying value is the number written as tpAmb.
    void tpAmb() { m_xml.number("tpAmb", static_cast<int>(m_options.environment)); }
    // All three ideEvento writers use these three fields in this order, so they share this helper.
    void emission(const IdeEvento& ide) {
        tpAmb();
        m_xml.number("procEmi", ide.procEmi);
        m_xml.text("verProc", ide.verProc, 20);
    }
    void ideEventoTable(const EventBase& e);
    void ideEventoPeriodic(const EventBase& e, std::string_view retifS1250 = {});
    void ideEventoClosing(const EventBase& e);
    void ideContri(const EventBase& e, bool withNatJur = false);
    void validade(const char* tag, const Validade& v);
    void infoCadastro(const InfoCadastro& c);
    void ideProcesso(const R1070& e, bool full);
    void procRetServ(const char* group, const char* tp, const char* nr, const char* cod,
                     const char* valor, const InfoProcRetServ& p);
    void ideRespInf(const std::optional<IdeRespInf>& r);
    void infoProcRetIR(const InfoProcRetIR& p, bool closeGroup = true);
    void despProcJud(const std::optional<DespProcJud>& d);
    void infoProcJud(const std::optional<InfoProcJud>& p);
    void infoPgtoExt(const std::optional<InfoPgtoExt>& p, bool withRelFontPg);
    void benefPen(const std::vector<BenefPen>& list, const char* valueTag);
    void infoPgtoPF(const InfoPgtoPF& p);
    void infoPgtoPJ(const InfoPgtoPJ& p);
    void infoReemb(const char* tag, const InfoReemb& r);
    void ideOpSaude(const IdeOpSaude& o);

    XmlBuilder& m_xml;
    const WriteOptions& m_options;
};

// Table and exclusion events (R-1000, R-1070, R-9000) carry no period and no retification data in
// ideEvento, only the emission fields.
void Writer::ideEventoTable(const EventBase& e) {
    m_xml.open("ideEvento");
    emission(e.ideEvento);
    m_xml.close();
}

// Periodic events write indRetif first, then the receipt, the period and the emission fields, and
// in layout 1.x the R-2055 flag last.
void Writer::ideEventoPeriodic(const EventBase& e, std::string_view retifS1250) {
    const IdeEvento& ide = e.ideEvento;
    m_xml.open("ideEvento");
    m_xml.number("indRetif", ide.indRetif);
    // A retification (indRetif 2) with no receipt is reported through fail. An original that has a
    // receipt still writes it.
    if (ide.indRetif == 2 && ide.nrRecibo.empty())
        m_xml.fail("nrRecibo", "obrigatório na retificação (indRetif = 2)");
    m_xml.optText("nrRecibo", ide.nrRecibo, 52);
    m_xml.period("perApur", ide.perApur);
    emission(ide);
    // Only R-2055 passes a value here; every other event uses the empty default, which means not
    // informed.
    if (!layout2())
        m_xml.optText("retifS1250", retifS1250, 1); // R-2055 of layout 1.x only
    m_xml.close();
}

// Closing events (R-2098, R-2099, R-4099) take only the period and the emission fields, with no
// retification.
void Writer::ideEventoClosing(const EventBase& e) {
    m_xml.open("ideEvento");
    m_xml.period("perApur", e.ideEvento.perApur);
    emission(e.ideEvento);
    m_xml.close();
}

// nrInsc goes through contributorNumber, so a 14-digit CNPJ is written as its root unless natJur
// keeps it whole. For example, tpInsc 1 with "12345678000190" and no natJur writes "12345678". A
// wrong length throws ValidationError there, before the builder's own length check runs.
void Writer::ideContri(const EventBase& e, bool withNatJur) {
    m_xml.open("ideContri");
    m_xml.number("tpInsc", e.ideContri.tpInsc);
    m_xml.digits("nrInsc",
                 contributorNumber(e.ideContri.tpInsc, e.ideContri.nrInsc, e.ideContri.natJur),
                 {8, 11, 14});
    // infoComplContri is written only when the caller asks for it (R-4010 and R-4020) and the
    // contributor sets informaNatJur; natJur must then have 4 digits.
    if (withNatJur && e.ideContri.informaNatJur) {
        m_xml.open("infoComplContri");
        m_xml.digits("natJur", e.ideContri.natJur, {4});
        m_xml.close();
    }
    m_xml.close();
}

// Shared by idePeriodo and novaValidade of R-1000 and by novaValidade of R-1070; the tag names the
// group, and an empty fimValid is not informed.
void Writer::validade(const char* tag, const Validade& v) {
    m_xml.open(tag);
    m_xml.period("iniValid", v.iniValid);
    m_xml.optPeriod("fimValid", v.fimValid);
    m_xml.close();
}

// The 2.x-only fields sit between indSitPJ and contato, and in layout 1.x they are skipped even
// when set.
void Writer::infoCadastro(const InfoCadastro& c) {
    m_xml.open("infoCadastro");
    m_xml.digits("classTrib", c.classTrib, {2});
    m_xml.number("indEscrituracao", c.indEscrituracao);
    m_xml.number("indDesoneracao", c.indDesoneracao);
    m_xml.number("indAcordoIsenMulta", c.indAcordoIsenMulta);
    m_xml.optNumber("indSitPJ", c.indSitPJ);
    if (layout2()) {
        m_xml.optNumber("indUniao", c.indUniao);
        m_xml.optDate("dtTransfFinsLucr", c.dtTransfFinsLucr);
        m_xml.optDate("dtObito", c.dtObito);
    }
    m_xml.open("contato");
    m_xml.text("nmCtt", c.contato.nmCtt, 70);
    m_xml.digits("cpfCtt", c.contato.cpfCtt, {11});
    m_xml.optText("foneFixo", c.contato.foneFixo, 13);
    m_xml.optText("foneCel", c.contato.foneCel, 13);
    m_xml.optText("email", c.contato.email, 60);
    m_xml.close();
    // The 99-occurrence ceiling is checked only in layout 2.x, before any softHouse group is
    // written; an empty list writes no softHouse at all.
    if (layout2() && c.softHouse.size() > 99)
        m_xml.fail("softHouse", "no máximo 99 ocorrências");
    for (const auto& s : c.softHouse) {
        m_xml.open("softHouse");
        m_xml.digits("cnpjSoftHouse", s.cnpjSoftHouse, {14});
        m_xml.text("nmRazao", s.nmRazao, 115);
        m_xml.text("nmCont", s.nmCont, 70);
        m_xml.optText("telefone", s.telefone, 13);
        m_xml.optText("email", s.email, 60);
        m_xml.close();
    }
    // infoEFR is written only when present, and cnpjEFR inside it may stay empty.
    if (c.infoEFR) {
        m_xml.open("infoEFR");
        m_xml.text("ideEFR", c.infoEFR->ideEFR, 1);
        m_xml.optDigits("cnpjEFR", c.infoEFR->cnpjEFR, {14});
        m_xml.close();
    }
    m_xml.close();
}

// Maps the operation to the element that wraps it; the final return covers a value outside the
// three enumerators.
const char* operationTag(Operacao op) {
    switch (op) {
    case Operacao::Inclusao:
        return "inclusao";
    case Operacao::Alteracao:
        return "alteracao";
    case Operacao::Exclusao:
        return "exclusao";
    }
    return "inclusao";
}

// infoContri wraps one operation element. An exclusion writes only idePeriodo. novaValidade is
// written only for an alteration, and is ignored on any other operation even when set.
void Writer::write(const R1000& e) {
    ideEventoTable(e);
    ideContri(e);
    m_xml.open("infoContri");
    m_xml.open(operationTag(e.operacao));
    validade("idePeriodo", e.idePeriodo);
    if (e.operacao != Operacao::Exclusao)
        infoCadastro(e.infoCadastro);
    if (e.operacao == Operacao::Alteracao && e.novaValidade)
        validade("novaValidade", *e.novaValidade);
    m_xml.close();
    m_xml.close();
}

// full is false for an exclusion, which names the process only by type, number and validity;
// suspension and court data follow only for inclusion and alteration.
void Writer::ideProcesso(const R1070& e, bool full) {
    m_xml.open("ideProcesso");
    m_xml.number("tpProc", e.tpProc);
    m_xml.text("nrProc", e.nrProc, 21);
    m_xml.period("iniValid", e.validade.iniValid);
    m_xml.optPeriod("fimValid", e.validade.fimValid);
    if (full) {
        // indAutoria is mandatory in layout 1.x and reported when missing; in 2.x it is written
        // only when set.
        if (!layout2() && !e.indAutoria)
            m_xml.fail("indAutoria", "campo obrigatório não informado");
        m_xml.optNumber("indAutoria", e.indAutoria);
        // Whenever the full group is written, at least one infoSusp is required.
        if (e.infoSusp.empty())
            m_xml.fail("infoSusp", "informe ao menos uma suspensão");
        for (const auto& s : e.infoSusp) {
            m_xml.open("infoSusp");
            m_xml.optText("codSusp", s.codSusp, 14);
            m_xml.digits("indSusp", s.indSusp, {2});
            m_xml.date("dtDecisao", s.dtDecisao);
            m_xml.text("indDeposito", s.indDeposito, 1);
            m_xml.close();
        }
        // dadosProcJud is written only when present; codMunic inside it must have 7 digits.
        if (e.dadosProcJud) {
            m_xml.open("dadosProcJud");
            m_xml.text("ufVara", e.dadosProcJud->ufVara, 2);
            m_xml.digits("codMunic", e.dadosProcJud->codMunic, {7});
            m_xml.text("idVara", e.dadosProcJud->idVara, 4);
            m_xml.close();
        }
    }
    m_xml.close();
}

// Same shape as R-1000: ideProcesso always comes first, and novaValidade is written only for an
// alteration.
void Writer::write(const R1070& e) {
    ideEventoTable(e);
    ideContri(e);
    m_xml.open("infoProcesso");
    m_xml.open(operationTag(e.operacao));
    ideProcesso(e, e.operacao != Operacao::Exclusao);
    if (e.operacao == Operacao::Alteracao && e.novaValidade)
        validade("novaValidade", *e.novaValidade);
    m_xml.close();
    m_xml.close();
}

// One writer for both process lists of R-2010: only the tag names differ between infoProcRetPr and
// infoProcRetAd, while the fields and limits are the same.
void Writer::procRetServ(const char* group, const char* tp, const char* nr, const char* cod,
                         const char* valor, const InfoProcRetServ& p) {
    m_xml.open(group);
    m_xml.number(tp, p.tpProc);
    m_xml.text(nr, p.nrProc, 21);
    m_xml.optText(cod, p.codSusp, 14);
    m_xml.amount(valor, p.valor);
    m_xml.close();
}

// The nesting is infoServTom, then ideEstabObra, then idePrestServ, which holds the totals, the
// invoices and both process lists; the three closes at the end unwind it.
void Writer::write(const R2010& e) {
    ideEventoPeriodic(e);
    ideContri(e);
    m_xml.open("infoServTom");
    m_xml.open("ideEstabObra");
    m_xml.number("tpInscEstab", e.tpInscEstab);
    // nrInscEstab accepts 12 or 14 digits, one length per tpInscEstab kind.
    m_xml.digits("nrInscEstab", e.nrInscEstab, {12, 14});
    m_xml.number("indObra", e.indObra);
    m_xml.open("idePrestServ");
    m_xml.digits("cnpjPrestador", e.cnpjPrestador, {14});
    m_xml.amount("vlrTotalBruto", e.vlrTotalBruto);
    m_xml.amount("vlrTotalBaseRet", e.vlrTotalBaseRet);
    m_xml.amount("vlrTotalRetPrinc", e.vlrTotalRetPrinc);
    m_xml.optAmount("vlrTotalRetAdic", e.vlrTotalRetAdic);
    m_xml.optAmount("vlrTotalNRetPrinc", e.vlrTotalNRetPrinc);
    m_xml.optAmount("vlrTotalNRetAdic", e.vlrTotalNRetAdic);
    m_xml.number("indCPRB", e.indCPRB);
    // An empty invoice list, or an invoice with no service type, is reported rather than written
    // as an empty group.
    if (e.nfs.empty())
        m_xml.fail("nfs", "informe ao menos uma nota fiscal");
    for (const auto& n : e.nfs) {
        m_xml.open("nfs");
        m_xml.text("serie", n.serie, 5);
        m_xml.text("numDocto", n.numDocto, 15);
        m_xml.date("dtEmissaoNF", n.dtEmissaoNF);
        m_xml.amount("vlrBruto", n.vlrBruto);
        m_xml.optText("obs", n.obs, 250);
        if (n.infoTpServ.empty())
            m_xml.fail("infoTpServ", "informe ao menos um tipo de serviço");
        for (const auto& t : n.infoTpServ) {
            m_xml.open("infoTpServ");
            m_xml.digits("tpServico", t.tpServico, {9});
            m_xml.amount("vlrBaseRet", t.vlrBaseRet);
            m_xml.amount("vlrRetencao", t.vlrRetencao);
            m_xml.optAmount("vlrRetSub", t.vlrRetSub);
            m_xml.optAmount("vlrNRetPrinc", t.vlrNRetPrinc);
            m_xml.optAmount("vlrServicos15", t.vlrServicos15);
            m_xml.optAmount("vlrServicos20", t.vlrServicos20);
            m_xml.optAmount("vlrServicos25", t.vlrServicos25);
            m_xml.optAmount("vlrAdicional", t.vlrAdicional);
            m_xml.optAmount("vlrNRetAdic", t.vlrNRetAdic);
            m_xml.close();
        }
        m_xml.close();
    }
    // Both process lists may be empty. Principal entries come before additional ones, each with
    // its own tag set.
    for (const auto& p : e.infoProcRetPr)
        procRetServ("infoProcRetPr", "tpProcRetPrinc", "nrProcRetPrinc", "codSuspPrinc",
                    "valorPrinc", p);
    for (const auto& p : e.infoProcRetAd)
        procRetServ("infoProcRetAd", "tpProcRetAdic", "nrProcRetAdic", "codSuspAdic", "valorAdic",
                    p);
    m_xml.close();
    m_xml.close();
    m_xml.close();
}

// ideEstab holds the totals and at least one tipoCom; the infoProc list inside each tipoCom may be
// empty.
void Writer::write(const R2050& e) {
    ideEventoPeriodic(e);
    ideContri(e);
    m_xml.open("infoComProd");
    m_xml.open("ideEstab");
    m_xml.number("tpInscEstab", e.tpInscEstab);
    m_xml.digits("nrInscEstab", e.nrInscEstab, {14});
    m_xml.amount("vlrRecBrutaTotal", e.vlrRecBrutaTotal);
    m_xml.amount("vlrCPApur", e.vlrCPApur);
    m_xml.amount("vlrRatApur", e.vlrRatApur);
    m_xml.amount("vlrSenarApur", e.vlrSenarApur);
    m_xml.optAmount("vlrCPSuspTotal", e.vlrCPSuspTotal);
    m_xml.optAmount("vlrRatSuspTotal", e.vlrRatSuspTotal);
    m_xml.optAmount("vlrSenarSuspTotal", e.vlrSenarSuspTotal);
    if (e.tipoCom.empty())
        m_xml.fail("tipoCom", "informe ao menos um tipo de comercialização");
    for (const auto& t : e.tipoCom) {
        m_xml.open("tipoCom");
        m_xml.number("indCom", t.indCom);
        m_xml.amount("vlrRecBruta", t.vlrRecBruta);
        // Process entries are optional per commercialization type, and their suspended amounts are
        // each written only when set.
        for (const auto& p : t.infoProc) {
            m_xml.open("infoProc");
            m_xml.number("tpProc", p.tpProc);
            m_xml.text("nrProc", p.nrProc, 21);
            m_xml.optText("codSusp", p.codSusp, 14);
            m_xml.optAmount("vlrCPSusp", p.vlrCPSusp);
            m_xml.optAmount("vlrRatSusp", p.vlrRatSusp);
            m_xml.optAmount("vlrSenarSusp", p.vlrSenarSusp);
            m_xml.close();
        }
        m_xml.close();
    }
    m_xml.close();
    m_xml.close();
}

// retifS1250 goes into ideEvento, where only layout 1.x writes it. The nesting is infoAquisProd,
// then ideEstabAdquir, then ideProdutor, unwound by the three closes at the end.
void Writer::write(const R2055& e) {
    ideEventoPeriodic(e, e.retifS1250);
    ideContri(e);
    m_xml.open("infoAquisProd");
    m_xml.open("ideEstabAdquir");
    m_xml.number("tpInscAdq", e.tpInscAdq);
    m_xml.digits("nrInscAdq", e.nrInscAdq, {14});
    m_xml.open("ideProdutor");
    m_xml.number("tpInscProd", e.tpInscProd);
    // The producer number takes 11 or 14 digits, matching tpInscProd 2 or 1.
    m_xml.digits("nrInscProd", e.nrInscProd, {11, 14});
    m_xml.optText("indOpcCP", e.indOpcCP, 1);
    if (e.detAquis.empty())
        m_xml.fail("detAquis", "informe ao menos uma aquisição");
    for (const auto& d : e.detAquis) {
        m_xml.open("detAquis");
        m_xml.number("indAquis", d.indAquis);
        m_xml.amount("vlrBruto", d.vlrBruto);
        m_xml.amount("vlrCPDescPR", d.vlrCPDescPR);
        m_xml.amount("vlrRatDescPR", d.vlrRatDescPR);
        m_xml.amount("vlrSenarDesc", d.vlrSenarDesc);
        for (const auto& p : d.infoProcJud) {
            m_xml.open("infoProcJud");
            m_xml.text("nrProcJud", p.nrProcJud, 21);
            m_xml.optText("codSusp", p.codSusp, 14);
            m_xml.optAmount("vlrCPNRet", p.vlrCPNRet);
            m_xml.optAmount("vlrRatNRet", p.vlrRatNRet);
            m_xml.optAmount("vlrSenarNRet", p.vlrSenarNRet);
            m_xml.close();
        }
        m_xml.close();
    }
    m_xml.close();
    m_xml.close();
    m_xml.close();
}

// As in R-2010, nrInscEstab takes 12 or 14 digits. At least one tipoCod is required, and each may
// list adjustments and processes, both optional.
void Writer::write(const R2060& e) {
    ideEventoPeriodic(e);
    ideContri(e);
    m_xml.open("infoCPRB");
    m_xml.open("ideEstab");
    m_xml.number("tpInscEstab", e.tpInscEstab);
    m_xml.digits("nrInscEstab", e.nrInscEstab, {12, 14});
    m_xml.amount("vlrRecBrutaTotal", e.vlrRecBrutaTotal);
    m_xml.amount("vlrCPApurTotal", e.vlrCPApurTotal);
    m_xml.optAmount("vlrCPRBSuspTotal", e.vlrCPRBSuspTotal);
    if (e.tipoCod.empty())
        m_xml.fail("tipoCod", "informe ao menos uma atividade");
    for (const auto& t : e.tipoCod) {
        m_xml.open("tipoCod");
        m_xml.digits("codAtivEcon", t.codAtivEcon, {8});
        m_xml.amount("vlrRecBrutaAtiv", t.vlrRecBrutaAtiv);
        m_xml.amount("vlrExcRecBruta", t.vlrExcRecBruta);
        m_xml.amount("vlrAdicRecBruta", t.vlrAdicRecBruta);
        m_xml.amount("vlrBcCPRB", t.vlrBcCPRB);
        m_xml.optAmount("vlrCPRBapur", t.vlrCPRBapur);
        for (const auto& a : t.tipoAjuste) {
            m_xml.open("tipoAjuste");
            m_xml.number("tpAjuste", a.tpAjuste);
            m_xml.number("codAjuste", a.codAjuste);
            m_xml.amount("vlrAjuste", a.vlrAjuste);
            m_xml.text("descAjuste", a.descAjuste, 20);
            // dtAjuste is a "yyyy-mm" period, not a full date, so it goes through the period
            // writer.
            m_xml.period("dtAjuste", a.dtAjuste);
            m_xml.close();
        }
        for (const auto& p : t.infoProc) {
            m_xml.open("infoProc");
            m_xml.number("tpProc", p.tpProc);
            m_xml.text("nrProc", p.nrProc, 21);
            m_xml.optText("codSusp", p.codSusp, 14);
            m_xml.amount("vlrCPRBSusp", p.vlrCPRBSusp);
            m_xml.close();
        }
        m_xml.close();
    }
    m_xml.close();
    m_xml.close();
}

// R-2098 carries only the identification groups and no body.
void Writer::write(const R2098& e) {
    ideEventoClosing(e);
    ideContri(e);
}

// ideRespInf is optional in both R-2099 and R-4099; an empty optional writes nothing.
void Writer::ideRespInf(const std::optional<IdeRespInf>& r) {
    if (!r)
        return;
    m_xml.open("ideRespInf");
    m_xml.text("nmResp", r->nmResp, 70);
    m_xml.digits("cpfResp", r->cpfResp, {11});
    m_xml.optText("telefone", r->telefone, 13);
    m_xml.optText("email", r->email, 60);
    m_xml.close();
}

// The seven event flags are single characters that default to "N". evtPgtos and compSemMovto are
// written only in layout 1.x and are skipped in 2.x even when set.
void Writer::write(const R2099& e) {
    ideEventoClosing(e);
    ideContri(e);
    ideRespInf(e.ideRespInf);
    m_xml.open("infoFech");
    m_xml.text("evtServTm", e.evtServTm, 1);
    m_xml.text("evtServPr", e.evtServPr, 1);
    m_xml.text("evtAssDespRec", e.evtAssDespRec, 1);
    m_xml.text("evtAssDespRep", e.evtAssDespRep, 1);
    m_xml.text("evtComProd", e.evtComProd, 1);
    m_xml.text("evtCPRB", e.evtCPRB, 1);
    m_xml.text("evtAquis", e.evtAquis, 1);
    if (!layout2()) {
        m_xml.optText("evtPgtos", e.evtPgtos, 1);
        m_xml.optPeriod("compSemMovto", e.compSemMovto);
    }
    m_xml.close();
}

// With closeGroup false the infoProcRet group is left open, so the caller can add fields and close
// it, as infoPgtoPJ does with the CSLL, Cofins and PP amounts.
void Writer::infoProcRetIR(const InfoProcRetIR& p, bool closeGroup) {
    m_xml.open("infoProcRet");
    m_xml.number("tpProcRet", p.tpProcRet);
    m_xml.text("nrProcRet", p.nrProcRet, 21);
    m_xml.optText("codSusp", p.codSusp, 14);
    m_xml.optAmount("vlrBaseSuspIR", p.vlrBaseSuspIR);
    m_xml.optAmount("vlrNIR", p.vlrNIR);
    m_xml.optAmount("vlrDepIR", p.vlrDepIR);
    if (closeGroup)
        m_xml.close();
}

// Shared by infoProcJud and infoRRA. Costs and lawyers' fees are required once the group is
// present; the lawyer entries may be empty.
void Writer::despProcJud(const std::optional<DespProcJud>& d) {
    if (!d)
        return;
    m_xml.open("despProcJud");
    m_xml.amount("vlrDespCustas", d->vlrDespCustas);
    m_xml.amount("vlrDespAdvogados", d->vlrDespAdvogados);
    for (const auto& a : d->ideAdv) {
        m_xml.open("ideAdv");
        m_xml.number("tpInscAdv", a.tpInscAdv);
        m_xml.digits("nrInscAdv", a.nrInscAdv, {11, 14});
        m_xml.optAmount("vlrAdv", a.vlrAdv);
        m_xml.close();
    }
    m_xml.close();
}

// The court process group is written only when present; cnpjOrigRecurso and desc may stay empty.
void Writer::infoProcJud(const std::optional<InfoProcJud>& p) {
    if (!p)
        return;
    m_xml.open("infoProcJud");
    m_xml.text("nrProc", p->nrProc, 21);
    m_xml.number("indOrigRec", p->indOrigRec);
    m_xml.optDigits("cnpjOrigRecurso", p->cnpjOrigRecurso, {14});
    m_xml.optText("desc", p->desc, 50);
    despProcJud(p->despProcJud);
    m_xml.close();
}

// withRelFontPg is true for R-4020 and false for R-4010; when it is true, relFontPg must hold 3
// digits.
void Writer::infoPgtoExt(const std::optional<InfoPgtoExt>& p, bool withRelFontPg) {
    if (!p)
        return;
    m_xml.open("infoPgtoExt");
    m_xml.number("indNIF", p->indNIF);
    m_xml.optText("nifBenef", p->nifBenef, 30);
    if (withRelFontPg)
        m_xml.digits("relFontPg", p->relFontPg, {3});
    m_xml.digits("frmTribut", p->frmTribut, {2});
    if (p->endExt) {
        const EndExt& a = *p->endExt;
        m_xml.open("endExt");
        m_xml.optText("dscLograd", a.dscLograd, 80);
        m_xml.optText("nrLograd", a.nrLograd, 10);
        m_xml.optText("complem", a.complem, 30);
        m_xml.optText("bairro", a.bairro, 60);
        m_xml.optText("cidade", a.cidade, 40);
        m_xml.optText("estado", a.estado, 40);
        m_xml.optText("codPostal", a.codPostal, 12);
        m_xml.optText("telef", a.telef, 15);
        m_xml.close();
    }
    m_xml.close();
}

// The same beneficiary list sits in detDed and in dedSusp; valueTag names its amount, either
// vlrDepen or vlrDepenSusp.
void Writer::benefPen(const std::vector<BenefPen>& list, const char* valueTag) {
    for (const auto& b : list) {
        m_xml.open("benefPen");
        m_xml.digits("cpfDep", b.cpfDep, {11});
        m_xml.amount(valueTag, b.valor);
        m_xml.close();
    }
}

// One payment of R-4010. The scalar fields come first, then deductions, exempt income, processes,
// RRA, the court process and the foreign payment, in that order.
void Writer::infoPgtoPF(const InfoPgtoPF& p) {
    m_xml.open("infoPgto");
    m_xml.date("dtFG", p.dtFG);
    m_xml.optText("compFP", p.compFP, 7);
    m_xml.optText("indDecTerc", p.indDecTerc, 1);
    m_xml.amount("vlrRendBruto", p.vlrRendBruto);
    m_xml.optAmount("vlrRendTrib", p.vlrRendTrib);
    m_xml.optAmount("vlrIR", p.vlrIR);
    m_xml.optText("indRRA", p.indRRA, 1);
    m_xml.optNumber("indFciScp", p.indFciScp);
    m_xml.optDigits("nrInscFciScp", p.nrInscFciScp, {14});
    // percSCP here and qtdMesesRRA below are written with one decimal place.
    m_xml.optOneDecimal("percSCP", p.percSCP);
    m_xml.optText("indJud", p.indJud, 1);
    m_xml.optDigits("paisResidExt", p.paisResidExt, {3});
    m_xml.optDate("dtEscrCont", p.dtEscrCont);
    m_xml.optText("observ", p.observ, 200);
    for (const auto& d : p.detDed) {
        m_xml.open("detDed");
        m_xml.number("indTpDeducao", d.indTpDeducao);
        m_xml.amount("vlrDeducao", d.vlrDeducao);
        m_xml.optText("infoEntid", d.infoEntid, 1);
        m_xml.optDigits("nrInscPrevComp", d.nrInscPrevComp, {14});
        m_xml.optAmount("vlrPatrocFunp", d.vlrPatrocFunp);
        benefPen(d.benefPen, "vlrDepen");
        m_xml.close();
    }
    for (const auto& r : p.rendIsento) {
        m_xml.open("rendIsento");
        m_xml.number("tpIsencao", r.tpIsencao);
        m_xml.amount("vlrIsento", r.vlrIsento);
        m_xml.optText("descRendimento", r.descRendimento, 100);
        m_xml.optDate("dtLaudo", r.dtLaudo);
        m_xml.close();
    }
    // Each process entry may nest suspended deductions, and each of those may nest its own
    // beneficiary list.
    for (const auto& r : p.infoProcRet) {
        m_xml.open("infoProcRet");
        m_xml.number("tpProcRet", r.tpProcRet);
        m_xml.text("nrProcRet", r.nrProcRet, 21);
        m_xml.optText("codSusp", r.codSusp, 14);
        m_xml.optAmount("vlrNRetido", r.vlrNRetido);
        m_xml.optAmount("vlrDepJud", r.vlrDepJud);
        m_xml.optAmount("vlrCmpAnoCal", r.vlrCmpAnoCal);
        m_xml.optAmount("vlrCmpAnoAnt", r.vlrCmpAnoAnt);
        m_xml.optAmount("vlrRendSusp", r.vlrRendSusp);
        for (const auto& d : r.dedSusp) {
            m_xml.open("dedSusp");
            m_xml.number("indTpDeducao", d.indTpDeducao);
            m_xml.optAmount("vlrDedSusp", d.vlrDedSusp);
            benefPen(d.benefPen, "vlrDepenSusp");
            m_xml.close();
        }
        m_xml.close();
    }
    // infoRRA is optional, but once present it requires tpProcRRA, indOrigRec and qtdMesesRRA.
    if (p.infoRRA) {
        const InfoRRA& r = *p.infoRRA;
        m_xml.open("infoRRA");
        m_xml.number("tpProcRRA", r.tpProcRRA);
        m_xml.optText("nrProcRRA", r.nrProcRRA, 21);
        m_xml.number("indOrigRec", r.indOrigRec);
        m_xml.optText("descRRA", r.descRRA, 50);
        m_xml.oneDecimal("qtdMesesRRA", r.qtdMesesRRA);
        m_xml.optDigits("cnpjOrigRecurso", r.cnpjOrigRecurso, {14});
        despProcJud(r.despProcJud);
        m_xml.close();
    }
    infoProcJud(p.infoProcJud);
    infoPgtoExt(p.infoPgtoExt, false);
    m_xml.close();
}

// tag chooses infoReemb at the operator level or infoReembDep at the dependant level; the fields
// are the same.
void Writer::infoReemb(const char* tag, const InfoReemb& r) {
    m_xml.open(tag);
    m_xml.number("tpInsc", r.tpInsc);
    m_xml.digits("nrInsc", r.nrInsc, {11, 14});
    m_xml.optAmount("vlrReemb", r.vlrReemb);
    m_xml.optAmount("vlrReembAnt", r.vlrReembAnt);
    m_xml.close();
}

// One health operator: its CNPJ and total come first, then the holder's reimbursements, then each
// dependant with its own reimbursements.
void Writer::ideOpSaude(const IdeOpSaude& o) {
    m_xml.open("ideOpSaude");
    m_xml.digits("nrInsc", o.nrInsc, {14});
    m_xml.optDigits("regANS", o.regANS, {6});
    m_xml.amount("vlrSaude", o.vlrSaude);
    for (const auto& r : o.infoReemb)
        infoReemb("infoReemb", r);
    for (const auto& d : o.infoDependPl) {
        m_xml.open("infoDependPl");
        m_xml.digits("cpfDep", d.cpfDep, {11});
        m_xml.amount("vlrSaude", d.vlrSaude);
        for (const auto& r : d.infoReembDep)
            infoReemb("infoReembDep", r);
        m_xml.close();
    }
    m_xml.close();
}

// ideContri gets the natJur complement here. ideBenef holds the dependants, the payment groups and
// the health operators, and each payment group needs at least one infoPgto.
void Writer::write(const R4010& e) {
    ideEventoPeriodic(e);
    ideContri(e, true);
    m_xml.open("ideEstab");
    m_xml.number("tpInscEstab", e.tpInscEstab);
    m_xml.digits("nrInscEstab", e.nrInscEstab, {11, 14});
    m_xml.open("ideBenef");
    m_xml.optDigits("cpfBenef", e.cpfBenef, {11});
    m_xml.optText("nmBenef", e.nmBenef, 70);
    m_xml.optText("ideEvtAdic", e.ideEvtAdic, 8);
    for (const auto& d : e.ideDep) {
        m_xml.open("ideDep");
        m_xml.digits("cpfDep", d.cpfDep, {11});
        m_xml.number("relDep", d.relDep);
        m_xml.optText("descrDep", d.descrDep, 30);
        m_xml.close();
    }
    for (const auto& g : e.idePgto) {
        m_xml.open("idePgto");
        m_xml.digits("natRend", g.natRend, {5});
        m_xml.optText("observ", g.observ, 200);
        if (g.infoPgto.empty())
            m_xml.fail("infoPgto", "informe ao menos um pagamento");
        for (const auto& p : g.infoPgto)
            infoPgtoPF(p);
        m_xml.close();
    }
    for (const auto& o : e.ideOpSaude)
        ideOpSaude(o);
    m_xml.close();
    m_xml.close();
}

// One payment of R-4020. The retencoes group is optional, and each of its amounts may be absent.
void Writer::infoPgtoPJ(const InfoPgtoPJ& p) {
    m_xml.open("infoPgto");
    m_xml.date("dtFG", p.dtFG);
    m_xml.amount("vlrBruto", p.vlrBruto);
    m_xml.optNumber("indFciScp", p.indFciScp);
    m_xml.optDigits("nrInscFciScp", p.nrInscFciScp, {14});
    m_xml.optOneDecimal("percSCP", p.percSCP);
    m_xml.optText("indJud", p.indJud, 1);
    m_xml.optDigits("paisResidExt", p.paisResidExt, {3});
    m_xml.optDate("dtEscrCont", p.dtEscrCont);
    m_xml.optText("observ", p.observ, 200);
    if (p.retencoes) {
        const Retencoes& r = *p.retencoes;
        m_xml.open("retencoes");
        m_xml.optAmount("vlrBaseIR", r.vlrBaseIR);
        m_xml.optAmount("vlrIR", r.vlrIR);
        m_xml.optAmount("vlrBaseAgreg", r.vlrBaseAgreg);
        m_xml.optAmount("vlrAgreg", r.vlrAgreg);
        m_xml.optAmount("vlrBaseCSLL", r.vlrBaseCSLL);
        m_xml.optAmount("vlrCSLL", r.vlrCSLL);
        m_xml.optAmount("vlrBaseCofins", r.vlrBaseCofins);
        m_xml.optAmount("vlrCofins", r.vlrCofins);
        m_xml.optAmount("vlrBasePP", r.vlrBasePP);
        m_xml.optAmount("vlrPP", r.vlrPP);
        m_xml.close();
    }
    // Each process entry writes the income-tax part through infoProcRetIR, left open, then adds
    // the amounts for legal entities and closes the group here.
    for (const auto& r : p.infoProcRet) {
        infoProcRetIR(r, false);
        m_xml.optAmount("vlrBaseSuspCSLL", r.vlrBaseSuspCSLL);
        m_xml.optAmount("vlrNCSLL", r.vlrNCSLL);
        m_xml.optAmount("vlrDepCSLL", r.vlrDepCSLL);
        m_xml.optAmount("vlrBaseSuspCofins", r.vlrBaseSuspCofins);
        m_xml.optAmount("vlrNCofins", r.vlrNCofins);
        m_xml.optAmount("vlrDepCofins", r.vlrDepCofins);
        m_xml.optAmount("vlrBaseSuspPP", r.vlrBaseSuspPP);
        m_xml.optAmount("vlrNPP", r.vlrNPP);
        m_xml.optAmount("vlrDepPP", r.vlrDepPP);
        m_xml.close();
    }
    infoProcJud(p.infoProcJud);
    infoPgtoExt(p.infoPgtoExt, true);
    m_xml.close();
}

// ideContri gets the natJur complement here too. At least one idePgto is required, and each needs
// at least one payment.
void Writer::write(const R4020& e) {
    ideEventoPeriodic(e);
    ideContri(e, true);
    m_xml.open("ideEstab");
    m_xml.number("tpInscEstab", e.tpInscEstab);
    m_xml.digits("nrInscEstab", e.nrInscEstab, {11, 14});
    m_xml.open("ideBenef");
    m_xml.optDigits("cnpjBenef", e.cnpjBenef, {14});
    m_xml.optText("nmBenef", e.nmBenef, 70);
    m_xml.optNumber("isenImun", e.isenImun);
    m_xml.optText("ideEvtAdic", e.ideEvtAdic, 8);
    if (e.idePgto.empty())
        m_xml.fail("idePgto", "informe ao menos uma natureza de rendimento");
    for (const auto& g : e.idePgto) {
        m_xml.open("idePgto");
        m_xml.digits("natRend", g.natRend, {5});
        m_xml.optText("observ", g.observ, 200);
        if (g.infoPgto.empty())
            m_xml.fail("infoPgto", "informe ao menos um pagamento");
        for (const auto& p : g.infoPgto)
            infoPgtoPJ(p);
        m_xml.close();
    }
    m_xml.close();
    m_xml.close();
}

// ideEstab holds ideEvtAdic and the ideNat groups directly, so a single close ends the event body.
void Writer::write(const R4040& e) {
    ideEventoPeriodic(e);
    ideContri(e);
    m_xml.open("ideEstab");
    m_xml.number("tpInscEstab", e.tpInscEstab);
    m_xml.digits("nrInscEstab", e.nrInscEstab, {14});
    m_xml.optText("ideEvtAdic", e.ideEvtAdic, 8);
    if (e.ideNat.empty())
        m_xml.fail("ideNat", "informe ao menos uma natureza de rendimento");
    for (const auto& n : e.ideNat) {
        m_xml.open("ideNat");
        m_xml.digits("natRend", n.natRend, {5});
        if (n.infoPgto.empty())
            m_xml.fail("infoPgto", "informe ao menos um pagamento");
        for (const auto& p : n.infoPgto) {
            m_xml.open("infoPgto");
            m_xml.date("dtFG", p.dtFG);
            m_xml.optAmount("vlrLiq", p.vlrLiq);
            m_xml.amount("vlrBaseIR", p.vlrBaseIR);
            m_xml.optAmount("vlrIR", p.vlrIR);
            m_xml.optDate("dtEscrCont", p.dtEscrCont);
            m_xml.text("descr", p.descr, 200);
            // These process entries carry only the income-tax fields, so infoProcRetIR closes each
            // group itself.
            for (const auto& r : p.infoProcRet)
                infoProcRetIR(r);
            m_xml.close();
        }
        m_xml.close();
    }
    m_xml.close();
}

// ideFont nests inside ideEstab; each income group needs at least one infoRec, whose three amounts
// are all required.
void Writer::write(const R4080& e) {
    ideEventoPeriodic(e);
    ideContri(e);
    m_xml.open("ideEstab");
    m_xml.number("tpInscEstab", e.tpInscEstab);
    m_xml.digits("nrInscEstab", e.nrInscEstab, {14});
    m_xml.open("ideFont");
    m_xml.digits("cnpjFont", e.cnpjFont, {14});
    if (e.ideRend.empty())
        m_xml.fail("ideRend", "informe ao menos uma natureza de rendimento");
    for (const auto& g : e.ideRend) {
        m_xml.open("ideRend");
        m_xml.digits("natRend", g.natRend, {5});
        m_xml.optText("observ", g.observ, 200);
        if (g.infoRec.empty())
            m_xml.fail("infoRec", "informe ao menos um recebimento");
        for (const auto& r : g.infoRec) {
            m_xml.open("infoRec");
            m_xml.date("dtFG", r.dtFG);
            m_xml.amount("vlrBruto", r.vlrBruto);
            m_xml.amount("vlrBaseIR", r.vlrBaseIR);
            m_xml.amount("vlrIR", r.vlrIR);
            m_xml.optText("observ", r.observ, 200);
            for (const auto& p : r.infoProcRet)
                infoProcRetIR(p);
            m_xml.close();
        }
        m_xml.close();
    }
    m_xml.close();
    m_xml.close();
}

// R-4099 carries the optional responsible person and a single fechRet number inside infoFech.
void Writer::write(const R4099& e) {
    ideEventoClosing(e);
    ideContri(e);
    ideRespInf(e.ideRespInf);
    m_xml.open("infoFech");
    m_xml.number("fechRet", e.fechRet);
    m_xml.close();
}

// R-9000 names the excluded event by its type code and receipt, then the period it belongs to.
void Writer::write(const R9000& e) {
    ideEventoTable(e);
    ideContri(e);
    m_xml.open("infoExclusao");
    m_xml.text("tpEvento", e.tpEvento, 6);
    m_xml.text("nrRecEvt", e.nrRecEvt, 52);
    // A 10-character perApur ("yyyy-mm-dd") is written as plain text; any other length goes
    // through the month-period writer.
    if (e.perApur.size() == 10)
        m_xml.text("perApur", e.perApur, 10); // day form, R-3010 only
    else
        m_xml.period("perApur", e.perApur);
    m_xml.close();
}

} // namespace

// Throws ReinfError for an event that does not exist in layout 1.05.01 and ValidationError for an
// Id that is not 36 characters long, in both cases before anything is written.
std::string writeEvent(const Event& event, const WriteOptions& options) {
    const EventTypeInfo& info = eventTypeInfo(eventTypeOf(event));
    if (options.layout == Layout::V1_05_01 && !info.inLayout1)
        throw ReinfError(std::string("O evento ") + info.code +
                         " não existe no leiaute 1.05.01 da EFD-Reinf.");
    if (options.eventId.size() != 36)
        throw ValidationError("Identificador do evento inválido: \"" + options.eventId + "\".");
    XmlBuilder xml(options.layout == Layout::V1_05_01 ? 14 : 12);
    // The namespace depends on both the event type and the layout.
    xml.openWithAttribute("Reinf", "xmlns", eventNamespace(info.type, options.layout));
    xml.openWithAttribute(info.element, "id", options.eventId);
    Writer writer(xml, options);
    // std::visit calls the write overload for the event's type; field problems come up from inside
    // it, through the builder.
    std::visit([&writer](const auto& e) { writer.write(e); }, event);
    // These two closes end the event element and the Reinf root opened above, after which release
    // hands over the text.
    xml.close();
    xml.close();
    return xml.release();
}

} // namespace efdreinf
