/*
 * Turns R-2050, R-2055 and R-2060 events into contribution lines per group and CR, and turns
 * stored lines back into the R-9001 infoTotal XML. contributionLines picks a reader by event type.
 * Each reader walks its establishment node and feeds Sums, which merges lines with the same group
 * and CR and yields them ordered RComl, RAquis, RCPRB, then by CR. encode writes a line's four
 * fields separated by semicolons, and decodeContributionLines reads records back.
 * contributionTotals re-sums the lines through contributionGroups, where a skew flag can add 1 to
 * the first positive value. R-2060 CRs come from the AtividadesCprbCsv text, which is parsed once
 * on first use.
 */
#include "simulator/contribution.h"

#include "simulator/storedlines.h"
#include "simulator/xmldocument.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <tuple>

namespace receitasim {

// CSV text of Tabela 09, read only by cprbTable; its first row is a header and its fifth column
// holds the CR.
extern const char* const AtividadesCprbCsv;

namespace {

using orvix::Decimal;

// The fields of one CSV record; quoted fields may hold commas and doubled quotes.
std::vector<std::string> csvFields(const std::string& line) {
    // Starts with one empty field, so an empty line yields one empty field and a trailing comma
    // yields an empty last field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes, a doubled quote stands for one literal quote, and the index skips its
        // second half: "a""b",c gives the fields a"b and c.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Tabela 09: activity code -> CR.
const std::map<std::string, std::string>& cprbTable() {
    // The lambda runs once, on the first call, and later calls share the map it built.
    static const std::map<std::string, std::string> codes = [] {
        std::map<std::string, std::string> out;
        std::istringstream in(AtividadesCprbCsv);
        std::string line;
        std::getline(in, line); // header: codigo, descricao, ncm, aliquota, codigo_receita...
        while (std::getline(in, line)) {
            const std::vector<std::string> f = csvFields(line);
            // Rows with fewer than five fields or an empty CR give no entry; a repeated activity
            // code keeps the CR of its last row.
            if (f.size() > 4 && !f[4].empty())
                out[f[0]] = f[4];
        }
        return out;
    }();
    return codes;
}

// A value that tryParse rejects counts as a default Decimal instead of failing the event.
Decimal amount(xmlNode* node, const char* name) {
    return Decimal::tryParse(textAt(node, name)).value_or(Decimal());
}

// Only the value is escaped; the element names come from this file's literals.
std::string element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + xmlEscape(value) + "</" + name + ">";
}

// Lines summed per group and CR, in the order the schemas list the groups.
class Sums {
public:
    // An empty CR is how acquisitionCodes and cprbRevenueCode say there is no code, so such
    // amounts are dropped. Lines with the same group and CR accumulate both value and suspended.
    void add(const char* group, const std::string& code, const Decimal& value,
             const Decimal& suspended) {
        if (code.empty())
            return;
        ContributionLine& line = m_lines[{order(group), code}];
        line.group = group;
        line.code = code;
        line.value += value;
        line.suspended += suspended;
    }
    // Map order yields lines by group rank first, then by CR compared as a string.
    std::vector<ContributionLine> lines() const {
        std::vector<ContributionLine> out;
        for (const auto& [key, line] : m_lines)
            out.push_back(line);
        return out;
    }

private:
    // Any group other than RComl and RAquis ranks 2, which is where RCPRB goes.
    static int order(const std::string& group) {
        return group == "RComl" ? 0 : (group == "RAquis" ? 1 : 2);
    }
    std::map<std::pair<int, std::string>, ContributionLine> m_lines;
};

// R-2050: CP, GILRAT and SENAR of the establishment, their CRs by the contributor's
// classTrib (7, rural producer company, or another: agroindustry).
void readCommercialization(xmlNode* establishment, const ContributorFacts& contributor,
                           Sums& sums) {
    // atoi gives 0 for an empty classTrib (no R-1000 in force) or a non-numeric one, so that case
    // takes the other codes.
    const bool producer = std::atoi(contributor.classTrib.c_str()) == 7;
    struct Contribution {
        const char *value, *suspended, *producerCode, *otherCode;
    };
    static const Contribution Contributions[] = {
        {"vlrCPApur", "vlrCPSuspTotal", "165701", "165702"},
        {"vlrRatApur", "vlrRatSuspTotal", "164605", "164606"},
        {"vlrSenarApur", "vlrSenarSuspTotal", "121302", "121304"},
    };
    // All three contributions are added even when zero; contributionGroups later leaves out CRs
    // with nothing positive.
    for (const Contribution& c : Contributions)
        sums.add("RComl", producer ? c.producerCode : c.otherCode, amount(establishment, c.value),
                 amount(establishment, c.suspended));
}

// R-2055 CRs of one acquisition: CP, GILRAT and SENAR by the acquisition indicator, the
// declarant's and the acquiring establishment's inscription types. Exempt (4, 5, 6) and
// exported (7) production owe no CP nor GILRAT; none is due when the producer pays on its
// payroll (indOpcCP).
std::tuple<std::string, std::string, std::string>
acquisitionCodes(int indicator, const std::string& tpInsc, const std::string& tpInscAdq) {
    // Indicators without a case, such as 4 to 7 or 0, leave cp and rat empty, so Sums drops their
    // CP and GILRAT amounts.
    std::string cp, rat, senar;
    switch (indicator) {
    case 1:
        // A CPF declarant (tpInsc 2) takes the other pair of codes than a CNPJ one.
        cp = tpInsc == "2" ? "165602" : "165601";
        rat = tpInsc == "2" ? "164604" : "164603";
        break;
    case 2:
        cp = "165603";
        rat = "164607";
        break;
    case 3:
        cp = "165604";
        rat = "164608";
        break;
    default:
        break;
    }
    // SENAR depends on the acquirer's inscription type. For example, indicator 4 with tpInscAdq 3
    // gets 121307 and no CP or GILRAT code, and tpInscAdq 1 with indicator 2 gets 121306.
    if (tpInscAdq == "1" && indicator != 3 && indicator != 6)
        senar = "121306";
    else if (tpInscAdq == "3" && (indicator == 1 || indicator == 4))
        senar = "121307";
    return {cp, rat, senar};
}

void readAcquisitions(xmlNode* establishment, const ContributorFacts& contributor, Sums& sums) {
    xmlNode* producer = child(establishment, "ideProdutor");
    // A missing ideProdutor or indOpcCP "S" contributes no line at all.
    if (!producer || textAt(producer, "indOpcCP") == "S")
        return;
    const std::string tpInscAdq = textAt(establishment, "tpInscAdq");
    for (xmlNode* detail : childElements(producer)) {
        if (localName(detail) != "detAquis")
            continue;
        // Amounts not withheld under every infoProcJud of this acquisition are summed and become
        // the suspended part of the matching CR.
        Decimal cpHeld, ratHeld, senarHeld;
        for (xmlNode* process : childElements(detail)) {
            if (localName(process) != "infoProcJud")
                continue;
            cpHeld += amount(process, "vlrCPNRet");
            ratHeld += amount(process, "vlrRatNRet");
            senarHeld += amount(process, "vlrSenarNRet");
        }
        // atoi yields 0 when indAquis is missing, which falls to the default case of
        // acquisitionCodes.
        const int indicator = std::atoi(textAt(detail, "indAquis").c_str());
        const auto [cp, rat, senar] = acquisitionCodes(indicator, contributor.tpInsc, tpInscAdq);
        sums.add("RAquis", cp, amount(detail, "vlrCPDescPR"), cpHeld);
        sums.add("RAquis", rat, amount(detail, "vlrRatDescPR"), ratHeld);
        sums.add("RAquis", senar, amount(detail, "vlrSenarDesc"), senarHeld);
    }
}

// R-2060: each activity's CPRB under the CR Tabela 09 gives its code.
void readGrossRevenue(xmlNode* establishment, Sums& sums) {
    for (xmlNode* activity : childElements(establishment)) {
        if (localName(activity) != "tipoCod")
            continue;
        // Every infoProc of the activity adds to its suspended CPRB.
        Decimal suspended;
        for (xmlNode* process : childElements(activity))
            if (localName(process) == "infoProc")
                suspended += amount(process, "vlrCPRBSusp");
        // An activity code missing from Tabela 09 gives an empty CR, so Sums drops that activity.
        sums.add("RCPRB", cprbRevenueCode(textAt(activity, "codAtivEcon")),
                 amount(activity, "vlrCPRBapur"), suspended);
    }
}

} // namespace

// The table is parsed at most once, so later lookups only search the map.
std::string cprbRevenueCode(const std::string& activity) {
    auto found = cprbTable().find(activity);
    return found == cprbTable().end() ? std::string() : found->second;
}

std::vector<ContributionLine> contributionLines(const EventInfo& info,
                                                const ContributorFacts& contributor) {
    Sums sums;
    // Any other type, or an event whose kind is unknown, leaves sums empty and yields no lines.
    const std::string type = info.type();
    if (type == "R-2050")
        readCommercialization(path(info.element, "infoComProd/ideEstab"), contributor, sums);
    else if (type == "R-2055")
        readAcquisitions(path(info.element, "infoAquisProd/ideEstabAdquir"), contributor, sums);
    else if (type == "R-2060")
        readGrossRevenue(path(info.element, "infoCPRB/ideEstab"), sums);
    return sums.lines();
}

std::string ContributionLine::encode() const {
    // Amounts use toString without arguments, and decodeContributionLines reads them back with
    // tryParse.
    return group + ";" + code + ";" + value.toString() + ";" + suspended.toString();
}

std::string encodeContributionLines(const std::vector<ContributionLine>& lines) {
    return joinStoredLines(lines);
}

std::vector<ContributionLine> decodeContributionLines(const std::string& text) {
    std::vector<ContributionLine> out;
    // Records with a field count other than four are skipped, and an amount that tryParse rejects
    // becomes a default Decimal.
    for (const std::vector<std::string>& f : splitStoredLines(text))
        if (f.size() == 4)
            out.push_back({f[0], f[1], Decimal::tryParse(f[2]).value_or(Decimal()),
                           Decimal::tryParse(f[3]).value_or(Decimal())});
    return out;
}

// Only a positive value counts; suspended amounts and zero or negative values do not.
bool hasContribution(const std::vector<ContributionLine>& lines) {
    for (const ContributionLine& line : lines)
        if (line.value.sign() > 0)
            return true;
    return false;
}

std::string contributionGroups(const std::vector<ContributionLine>& lines, bool& skew) {
    // Re-summing merges duplicate group and CR pairs in the input and restores the schemas' group
    // order.
    Sums sums;
    for (const ContributionLine& line : lines)
        sums.add(line.group.c_str(), line.code, line.value, line.suspended);
    std::string xml;
    for (const ContributionLine& line : sums.lines()) {
        // a CR with neither a contribution nor a suspended one is not totalled
        if (line.value.sign() <= 0 && line.suspended.sign() <= 0)
            continue;
        Decimal value = line.value;
        // skew is passed by reference. After the first positive value is raised, for example 150
        // to 151, skew is cleared so the caller sees it was spent; with no positive value it stays
        // true.
        if (skew && value.sign() > 0) {
            value += 1;
            skew = false;
        }
        const std::string& g = line.group;
        // the group's fields drop its leading "R": RComl -> CRComl, vlrCRComl, vlrCRComlSusp
        const std::string name = g.substr(1);
        xml += "<" + g + ">" + element("CR" + name, line.code) +
               element("vlrCR" + name, value.toString(2, ','));
        // vlrCR...Susp is written only when the suspended amount is positive, while vlrCR is
        // written even when it is zero.
        if (line.suspended.sign() > 0)
            xml += element("vlrCR" + name + "Susp", line.suspended.toString(2, ','));
        xml += "</" + g + ">";
    }
    return xml;
}

std::string contributionTotals(const EventInfo& info, const std::vector<ContributionLine>& lines,
                               bool skew) {
    std::string type, number;
    // An R-2055 is identified by its acquiring establishment; otherwise the R-2050 establishment
    // is tried, then the R-2060 one.
    if (xmlNode* acquirer = path(info.element, "infoAquisProd/ideEstabAdquir")) {
        type = textAt(acquirer, "tpInscAdq");
        number = textAt(acquirer, "nrInscAdq");
    } else {
        xmlNode* establishment = path(info.element, "infoComProd/ideEstab");
        if (!establishment)
            establishment = path(info.element, "infoCPRB/ideEstab");
        type = textAt(establishment, "tpInscEstab");
        number = textAt(establishment, "nrInscEstab");
    }
    // The return's inscription has 8, 11 or 14 digits: a work site's 12-digit CNO is widened.
    if (number.size() == 12)
        number.insert(0, "00");
    // skew is a copy here, so spending it inside contributionGroups does not reach the caller.
    return "<infoTotal><ideEstab>" + element("tpInsc", type) + element("nrInsc", number) +
           contributionGroups(lines, skew) + "</ideEstab></infoTotal>";
}

} // namespace receitasim
