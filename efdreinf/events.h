#pragma once

// Event objects: one plain struct per event the product sends, with the published layout's
// field names. Empty text, an empty DateTime or an empty optional means "not informed".
// Amounts are exact decimals written with the layout's decimal comma.

#include "common/datetime.h"
#include "common/decimal.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace efdreinf {

using Amount = orvix::Decimal;
using OptAmount = std::optional<orvix::Decimal>;
using Date = orvix::DateTime;

struct IdeEvento {
    int indRetif = 1;     // 1 original, 2 retification (periodic events only)
    std::string nrRecibo; // receipt of the retified event
    std::string perApur;  // "yyyy-mm" (periodic and closing events)
    int procEmi = 1;      // 1 contributor's application
    std::string verProc;  // version of the emitting application
};

struct IdeContri {
    int tpInsc = 1;     // 1 CNPJ, 2 CPF
    std::string nrInsc; // full CNPJ (14) or CPF (11) digits; the writer applies the root rule
    std::string natJur; // legal nature (4 digits): keeps the full CNPJ for public bodies
    // R-4010/R-4020 infoComplContri: declares natJur, only while the Receita's CNPJ base holds
    // an outdated legal nature.
    bool informaNatJur = false;
};

// Fields every event carries; `sequencial` is the event key that numbers the event Id.
struct EventBase {
    long long sequencial = 0;
    IdeEvento ideEvento;
    IdeContri ideContri;
};

enum class Operacao { Inclusao, Alteracao, Exclusao };

struct Validade {
    std::string iniValid; // "yyyy-mm"
    std::string fimValid; // "yyyy-mm" or empty
};

// ---- R-1000 -------------------------------------------------------------------------------

struct Contato {
    std::string nmCtt, cpfCtt, foneFixo, foneCel, email;
};

struct SoftHouse {
    std::string cnpjSoftHouse, nmRazao, nmCont, telefone, email;
};

struct InfoEFR {
    std::string ideEFR; // S|N
    std::string cnpjEFR;
};

struct InfoCadastro {
    std::string classTrib; // two digits, e.g. "01"
    int indEscrituracao = 0;
    int indDesoneracao = 0;
    int indAcordoIsenMulta = 0;
    std::optional<int> indSitPJ;
    std::optional<int> indUniao; // layout 2.x only
    Date dtTransfFinsLucr;       // layout 2.x only
    Date dtObito;                // layout 2.x only
    Contato contato;
    std::vector<SoftHouse> softHouse;
    std::optional<InfoEFR> infoEFR;
};

struct R1000 : EventBase {
    Operacao operacao = Operacao::Inclusao;
    Validade idePeriodo;
    InfoCadastro infoCadastro;            // not written for an exclusion
    std::optional<Validade> novaValidade; // alteration only
};

// ---- R-1070 -------------------------------------------------------------------------------

struct InfoSusp {
    std::string codSusp;
    std::string indSusp; // two digits, e.g. "01", "90"
    Date dtDecisao;
    std::string indDeposito; // S|N
};

struct DadosProcJud {
    std::string ufVara;
    std::string codMunic; // IBGE code, 7 digits
    std::string idVara;
};

struct R1070 : EventBase {
    Operacao operacao = Operacao::Inclusao;
    int tpProc = 1; // 1 administrative, 2 judicial
    std::string nrProc;
    Validade validade;
    std::optional<int> indAutoria; // mandatory in layout 1.x
    std::vector<InfoSusp> infoSusp;
    std::optional<DadosProcJud> dadosProcJud;
    std::optional<Validade> novaValidade; // alteration only
};

// ---- R-2010 -------------------------------------------------------------------------------

struct InfoTpServ {
    std::string tpServico; // 9 digits
    Amount vlrBaseRet, vlrRetencao;
    OptAmount vlrRetSub, vlrNRetPrinc, vlrServicos15, vlrServicos20, vlrServicos25, vlrAdicional,
        vlrNRetAdic;
};

struct Nfs {
    std::string serie, numDocto;
    Date dtEmissaoNF;
    Amount vlrBruto;
    std::string obs;
    std::vector<InfoTpServ> infoTpServ;
};

// infoProcRetPr / infoProcRetAd of R-2010
struct InfoProcRetServ {
    int tpProc = 1;
    std::string nrProc, codSusp;
    Amount valor;
};

struct R2010 : EventBase {
    int tpInscEstab = 1; // 1 CNPJ, 4 CNO
    std::string nrInscEstab;
    int indObra = 0;
    std::string cnpjPrestador;
    Amount vlrTotalBruto, vlrTotalBaseRet, vlrTotalRetPrinc;
    OptAmount vlrTotalRetAdic, vlrTotalNRetPrinc, vlrTotalNRetAdic;
    int indCPRB = 0;
    std::vector<Nfs> nfs;
    std::vector<InfoProcRetServ> infoProcRetPr, infoProcRetAd;
};

// ---- R-2050 -------------------------------------------------------------------------------

struct InfoProcComProd {
    int tpProc = 1;
    std::string nrProc, codSusp;
    OptAmount vlrCPSusp, vlrRatSusp, vlrSenarSusp;
};

struct TipoCom {
    int indCom = 1;
    Amount vlrRecBruta;
    std::vector<InfoProcComProd> infoProc;
};

struct R2050 : EventBase {
    int tpInscEstab = 1;
    std::string nrInscEstab;
    Amount vlrRecBrutaTotal, vlrCPApur, vlrRatApur, vlrSenarApur;
    OptAmount vlrCPSuspTotal, vlrRatSuspTotal, vlrSenarSuspTotal;
    std::vector<TipoCom> tipoCom;
};

// ---- R-2055 -------------------------------------------------------------------------------

struct InfoProcJudAquis {
    std::string nrProcJud, codSusp;
    OptAmount vlrCPNRet, vlrRatNRet, vlrSenarNRet;
};

struct DetAquis {
    int indAquis = 1;
    Amount vlrBruto, vlrCPDescPR, vlrRatDescPR, vlrSenarDesc;
    std::vector<InfoProcJudAquis> infoProcJud;
};

struct R2055 : EventBase {
    int tpInscAdq = 1; // 1 CNPJ, 3 CAEPF
    std::string nrInscAdq;
    int tpInscProd = 1; // 1 CNPJ, 2 CPF
    std::string nrInscProd;
    std::string indOpcCP;   // "S" or empty
    std::string retifS1250; // layout 1.x only: "S" or empty
    std::vector<DetAquis> detAquis;
};

// ---- R-2060 -------------------------------------------------------------------------------

struct TipoAjuste {
    int tpAjuste = 0; // 0 reduction, 1 addition
    int codAjuste = 1;
    Amount vlrAjuste;
    std::string descAjuste;
    std::string dtAjuste; // "yyyy-mm"
};

struct InfoProcCPRB {
    int tpProc = 1;
    std::string nrProc, codSusp;
    Amount vlrCPRBSusp;
};

struct TipoCod {
    std::string codAtivEcon; // 8 digits
    Amount vlrRecBrutaAtiv, vlrExcRecBruta, vlrAdicRecBruta, vlrBcCPRB;
    OptAmount vlrCPRBapur;
    std::vector<TipoAjuste> tipoAjuste;
    std::vector<InfoProcCPRB> infoProc;
};

struct R2060 : EventBase {
    int tpInscEstab = 1; // 1 CNPJ, 4 CNO
    std::string nrInscEstab;
    Amount vlrRecBrutaTotal, vlrCPApurTotal;
    OptAmount vlrCPRBSuspTotal;
    std::vector<TipoCod> tipoCod;
};

// ---- R-2098, R-2099, R-4099 ---------------------------------------------------------------

struct R2098 : EventBase {};

struct IdeRespInf {
    std::string nmResp, cpfResp, telefone, email;
};

struct R2099 : EventBase {
    std::optional<IdeRespInf> ideRespInf;
    std::string evtServTm = "N", evtServPr = "N", evtAssDespRec = "N", evtAssDespRep = "N",
                evtComProd = "N", evtCPRB = "N", evtAquis = "N";
    std::string evtPgtos;     // layout 1.x only
    std::string compSemMovto; // layout 1.x only, "yyyy-mm"
};

struct R4099 : EventBase {
    std::optional<IdeRespInf> ideRespInf;
    int fechRet = 0; // 0 close, 1 reopen
};

// ---- R-4010 / R-4020 shared groups --------------------------------------------------------

struct IdeAdv {
    int tpInscAdv = 1;
    std::string nrInscAdv;
    OptAmount vlrAdv;
};

struct DespProcJud {
    Amount vlrDespCustas, vlrDespAdvogados;
    std::vector<IdeAdv> ideAdv;
};

struct InfoProcJud {
    std::string nrProc;
    int indOrigRec = 1;
    std::string cnpjOrigRecurso, desc;
    std::optional<DespProcJud> despProcJud;
};

struct EndExt {
    std::string dscLograd, nrLograd, complem, bairro, cidade, estado, codPostal, telef;
};

struct InfoPgtoExt {
    int indNIF = 1;
    std::string nifBenef;
    std::string relFontPg; // R-4020 only, 3 digits
    std::string frmTribut; // 2 digits
    std::optional<EndExt> endExt;
};

// infoProcRet of R-4040 / R-4080 (income tax only); R-4020 extends it
struct InfoProcRetIR {
    int tpProcRet = 1;
    std::string nrProcRet, codSusp;
    OptAmount vlrBaseSuspIR, vlrNIR, vlrDepIR;
};

// ---- R-4010 -------------------------------------------------------------------------------

struct IdeDep {
    std::string cpfDep;
    int relDep = 1;
    std::string descrDep;
};

struct BenefPen {
    std::string cpfDep;
    Amount valor; // vlrDepen (detDed) or vlrDepenSusp (dedSusp)
};

struct DetDed {
    int indTpDeducao = 1;
    Amount vlrDeducao;
    std::string infoEntid, nrInscPrevComp;
    OptAmount vlrPatrocFunp;
    std::vector<BenefPen> benefPen;
};

struct RendIsento {
    int tpIsencao = 1;
    Amount vlrIsento;
    std::string descRendimento;
    Date dtLaudo;
};

struct DedSusp {
    int indTpDeducao = 1;
    OptAmount vlrDedSusp;
    std::vector<BenefPen> benefPen;
};

struct InfoProcRetPF {
    int tpProcRet = 1;
    std::string nrProcRet, codSusp;
    OptAmount vlrNRetido, vlrDepJud, vlrCmpAnoCal, vlrCmpAnoAnt, vlrRendSusp;
    std::vector<DedSusp> dedSusp;
};

struct InfoRRA {
    int tpProcRRA = 1;
    std::string nrProcRRA;
    int indOrigRec = 1;
    std::string descRRA;
    orvix::Decimal qtdMesesRRA; // one decimal
    std::string cnpjOrigRecurso;
    std::optional<DespProcJud> despProcJud;
};

struct InfoPgtoPF {
    Date dtFG;
    std::string compFP; // "yyyy" or "yyyy-mm"
    std::string indDecTerc;
    Amount vlrRendBruto;
    OptAmount vlrRendTrib, vlrIR;
    std::string indRRA;
    std::optional<int> indFciScp;
    std::string nrInscFciScp;
    OptAmount percSCP; // one decimal
    std::string indJud;
    std::string paisResidExt;
    Date dtEscrCont;
    std::string observ;
    std::vector<DetDed> detDed;
    std::vector<RendIsento> rendIsento;
    std::vector<InfoProcRetPF> infoProcRet;
    std::optional<InfoRRA> infoRRA;
    std::optional<InfoProcJud> infoProcJud;
    std::optional<InfoPgtoExt> infoPgtoExt;
};

struct IdePgtoPF {
    std::string natRend, observ;
    std::vector<InfoPgtoPF> infoPgto;
};

struct InfoReemb {
    int tpInsc = 1;
    std::string nrInsc;
    OptAmount vlrReemb, vlrReembAnt;
};

struct InfoDependPl {
    std::string cpfDep;
    Amount vlrSaude;
    std::vector<InfoReemb> infoReembDep;
};

struct IdeOpSaude {
    std::string nrInsc, regANS;
    Amount vlrSaude;
    std::vector<InfoReemb> infoReemb;
    std::vector<InfoDependPl> infoDependPl;
};

struct R4010 : EventBase {
    int tpInscEstab = 1;
    std::string nrInscEstab;
    std::string cpfBenef, nmBenef, ideEvtAdic;
    std::vector<IdeDep> ideDep;
    std::vector<IdePgtoPF> idePgto;
    std::vector<IdeOpSaude> ideOpSaude;
};

// ---- R-4020 -------------------------------------------------------------------------------

struct Retencoes {
    OptAmount vlrBaseIR, vlrIR, vlrBaseAgreg, vlrAgreg, vlrBaseCSLL, vlrCSLL, vlrBaseCofins,
        vlrCofins, vlrBasePP, vlrPP;
};

struct InfoProcRetPJ : InfoProcRetIR {
    OptAmount vlrBaseSuspCSLL, vlrNCSLL, vlrDepCSLL, vlrBaseSuspCofins, vlrNCofins, vlrDepCofins,
        vlrBaseSuspPP, vlrNPP, vlrDepPP;
};

struct InfoPgtoPJ {
    Date dtFG;
    Amount vlrBruto;
    std::optional<int> indFciScp;
    std::string nrInscFciScp;
    OptAmount percSCP;
    std::string indJud;
    std::string paisResidExt;
    Date dtEscrCont;
    std::string observ;
    std::optional<Retencoes> retencoes;
    std::vector<InfoProcRetPJ> infoProcRet;
    std::optional<InfoProcJud> infoProcJud;
    std::optional<InfoPgtoExt> infoPgtoExt;
};

struct IdePgtoPJ {
    std::string natRend, observ;
    std::vector<InfoPgtoPJ> infoPgto;
};

struct R4020 : EventBase {
    int tpInscEstab = 1;
    std::string nrInscEstab;
    std::string cnpjBenef, nmBenef;
    std::optional<int> isenImun;
    std::string ideEvtAdic;
    std::vector<IdePgtoPJ> idePgto;
};

// ---- R-4040 -------------------------------------------------------------------------------

struct InfoPgtoNId {
    Date dtFG;
    OptAmount vlrLiq;
    Amount vlrBaseIR;
    OptAmount vlrIR;
    Date dtEscrCont;
    std::string descr;
    std::vector<InfoProcRetIR> infoProcRet;
};

struct IdeNat {
    std::string natRend;
    std::vector<InfoPgtoNId> infoPgto;
};

struct R4040 : EventBase {
    int tpInscEstab = 1;
    std::string nrInscEstab;
    std::string ideEvtAdic;
    std::vector<IdeNat> ideNat;
};

// ---- R-4080 -------------------------------------------------------------------------------

struct InfoRec {
    Date dtFG;
    Amount vlrBruto, vlrBaseIR, vlrIR;
    std::string observ;
    std::vector<InfoProcRetIR> infoProcRet;
};

struct IdeRend {
    std::string natRend, observ;
    std::vector<InfoRec> infoRec;
};

struct R4080 : EventBase {
    int tpInscEstab = 1;
    std::string nrInscEstab;
    std::string cnpjFont;
    std::vector<IdeRend> ideRend;
};

// ---- R-9000 -------------------------------------------------------------------------------

struct R9000 : EventBase {
    std::string tpEvento; // "R-2010"
    std::string nrRecEvt;
    std::string perApur; // "yyyy-mm" (or "yyyy-mm-dd" for R-3010)
};

using Event = std::variant<R1000, R1070, R2010, R2050, R2055, R2060, R2098, R2099, R4010, R4020,
                           R4040, R4080, R4099, R9000>;

} // namespace efdreinf
