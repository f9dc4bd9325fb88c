/*
 * Turns R-40xx event XML into per-period withholding total lines and writes them as totals XML
 * fragments. withholdingLines picks a reader by event type, and each reader hands every payment to
 * an Accumulator. The Accumulator looks up the revenue code in a table parsed from the embedded
 * CSV and merges amounts under period, period number, code and nature. Lines can be stored as text
 * with encode and decodeLines. withholdingTotals writes one event's lines ordered by periodicity,
 * while withholdingClosingTotals first merges lines from several events. A skew flag, passed by
 * reference through appendLine, adds 1,00 to the first informed tax written and is then cleared.
 */
#include "simulator/withholding.h"

#include "simulator/storedlines.h"
#include "simulator/xmldocument.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <tuple>

namespace receitasim {

// CSV text defined outside this file: a header row, then rows whose first five fields form the key
// (event, nature, abroad flag, tax, classTrib 85), followed by the code and the periodicity.
extern const char* const NaturezaCrCsv;

namespace {

using orvix::Decimal;

// The defaulted <=> compares the fields in declaration order, which gives std::map the ordering it
// needs.
struct TableKey {
    std::string event, nature, abroad, tax, classTrib85;
    auto operator<=>(const TableKey&) const = default;
};

// Parsed once, on the first call, by the initialisation of the function-local static; later calls
// reuse the map. A repeated key keeps the last row read.
const std::map<TableKey, RevenueCode>& table() {
    static const std::map<TableKey, RevenueCode> rows = [] {
        std::map<TableKey, RevenueCode> out;
        std::istringstream in(NaturezaCrCsv);
        std::string line;
        std::getline(in, line); // header
        while (std::getline(in, line)) {
            std::vector<std::string> f;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, ',');)
                f.push_back(field);
            // std::getline drops a trailing empty field, and rows can be short, so padding to
            // seven keeps indices 0 to 6 in range; fields past the seventh are discarded.
            f.resize(7);
            // Rows with an empty code are skipped, so a failed lookup is what signals that no code
            // applies.
            if (!f[5].empty())
                out[{f[0], f[1], f[2], f[3], f[4]}] = {f[5], f[6]};
        }
        return out;
    }();
    return rows;
}

// Anything not matched, including "mensal" and unknown values, falls back to the monthly suffix.
const char* suffixOf(const std::string& period) {
    if (period == "diario")
        return "Dia";
    if (period == "semanal")
        return "Sem";
    if (period == "decendial")
        return "Dec";
    if (period == "quinzenal")
        return "Qui";
    return "Men";
}

// Period number of the fact date (dtFG) for the CR's periodicity; the week ends on Saturday.
int periodNumber(const std::string& period, const std::string& date) {
    // A return of 0 makes appendLine omit perApur. A date shorter than YYYY-MM-DD also yields 0.
    if (period == "mensal" || date.size() < 10)
        return 0;
    // Reads the day from characters 8 and 9; std::stoi throws if they are not digits.
    const int day = std::stoi(date.substr(8, 2));
    if (period == "diario")
        return day;
    // For example, day 10 gives 1, day 15 gives 2 and day 21 gives 3.
    if (period == "decendial")
        return day <= 10 ? 1 : (day <= 20 ? 2 : 3);
    if (period == "quinzenal")
        return day <= 15 ? 1 : 2;
    using namespace std::chrono;
    const year_month ym{year{std::stoi(date.substr(0, 4))},
                        month{static_cast<unsigned>(std::stoi(date.substr(5, 2)))}};
    // Week 1 grows by one for each Saturday before the day, so a Saturday closes its week. When
    // the 1st is a Saturday, the 1st is week 1 and the 2nd is week 2. Day 30 then has five
    // Saturdays before it (1, 8, 15, 22, 29), which would give week 6, clamped to 5.
    int week = 1;
    for (int d = 1; d < day; ++d)
        if (weekday{sys_days{ym / d}} == Saturday)
            ++week;
    return std::min(week, 5);
}

// A missing element or unparsable text counts as zero.
Decimal amount(xmlNode* node, const char* name) {
    return Decimal::tryParse(textAt(node, name)).value_or(Decimal());
}

std::string money(const Decimal& value) {
    return value.toString(2, ',');
}

// Only the value is escaped; names are always built from fixed strings in this file.
std::string element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + xmlEscape(value) + "</" + name + ">";
}

// The map key orders output lines by periodicity name, period number, code and nature, and
// withholdingLines keeps that order.
struct Accumulator {
    std::map<std::tuple<std::string, int, std::string, std::string>, WithholdingLine> lines;

    void add(const std::string& event, const std::string& nature, bool abroad,
             const std::string& tax, const std::string& date, const Decimal& base,
             const Decimal& suspendedBase, const Decimal& value, const Decimal& suspended,
             const std::optional<Decimal>& calculated = std::nullopt) {
        // A payment with no revenue code is dropped whole, including its suspended amounts.
        const RevenueCode* code = revenueCodeFor(event, nature, abroad, tax);
        if (!code)
            return;
        const int number = periodNumber(code->period, date);
        // try_emplace default-constructs the line the first time a key appears; first reports
        // whether that happened.
        auto [it, first] = lines.try_emplace({code->period, number, code->code, nature});
        WithholdingLine& line = it->second;
        // a sum is calculated only when every payment in it is
        if (first)
            line.calculated = calculated;
        else if (line.calculated && calculated)
            *line.calculated += *calculated;
        else
            line.calculated.reset();
        // These fields repeat key parts, so later payments rewrite the same values. For
        // calculated, payments of 100 with a calculated 35 and of 50 without one leave the line
        // with no calculated figure.
        line.period = code->period;
        line.periodNumber = number;
        line.code = code->code;
        line.nature = nature;
        line.base += base;
        line.suspendedBase += suspendedBase;
        line.tax += value;
        line.suspendedTax += suspended;
    }
};

// Suspended amounts of the payment's processes: base and the tax not withheld or deposited.
std::pair<Decimal, Decimal> suspendedOf(xmlNode* payment, const char* base,
                                        std::initializer_list<const char*> values) {
    // Sums over every infoProcRet child. A payment without any process yields two zeros.
    Decimal suspendedBase, suspended;
    for (xmlNode* process : childElements(payment)) {
        if (localName(process) != "infoProcRet")
            continue;
        suspendedBase += amount(process, base);
        for (const char* value : values)
            suspended += amount(process, value);
    }
    return {suspendedBase, suspended};
}

void readPayments4010(xmlNode* beneficiary, Accumulator& acc) {
    for (xmlNode* group : childElements(beneficiary)) {
        if (localName(group) != "idePgto")
            continue;
        const std::string nature = textAt(group, "natRend");
        for (xmlNode* payment : childElements(group)) {
            if (localName(payment) != "infoPgto")
                continue;
            // The payment counts as abroad when an infoPgtoExt child exists or paisResidExt has
            // text.
            const bool abroad =
                child(payment, "infoPgtoExt") || !textAt(payment, "paisResidExt").empty();
            // An indRRA of "S" selects the RRA table rows; any other value, including absent,
            // selects IRPF.
            const std::string tax = textAt(payment, "indRRA") == "S" ? "RRA" : "IRPF";
            auto [suspendedBase, suspended] =
                suspendedOf(payment, "vlrRendSusp",
                            {"vlrNRetido", "vlrDepJud", "vlrCmpAnoCal", "vlrCmpAnoAnt"});
            acc.add("R-4010", nature, abroad, tax, textAt(payment, "dtFG"),
                    amount(payment, "vlrRendTrib"), suspendedBase, amount(payment, "vlrIR"),
                    suspended);
        }
    }
}

// Each of the five taxes is looked up and accumulated separately, so one payment can feed up to
// five lines under different codes.
void readPayments4020(xmlNode* beneficiary, Accumulator& acc) {
    struct Tax {
        const char *name, *base, *value, *suspendedBase, *notWithheld, *deposited;
    };
    static const Tax Taxes[] = {
        {"IRPJ", "vlrBaseIR", "vlrIR", "vlrBaseSuspIR", "vlrNIR", "vlrDepIR"},
        {"CSLL", "vlrBaseCSLL", "vlrCSLL", "vlrBaseSuspCSLL", "vlrNCSLL", "vlrDepCSLL"},
        {"COFINS", "vlrBaseCofins", "vlrCofins", "vlrBaseSuspCofins", "vlrNCofins", "vlrDepCofins"},
        {"PIS/PASEP", "vlrBasePP", "vlrPP", "vlrBaseSuspPP", "vlrNPP", "vlrDepPP"},
        {"Agregado", "vlrBaseAgreg", "vlrAgreg", nullptr, nullptr, nullptr},
    };
    for (xmlNode* group : childElements(beneficiary)) {
        if (localName(group) != "idePgto")
            continue;
        const std::string nature = textAt(group, "natRend");
        for (xmlNode* payment : childElements(group)) {
            if (localName(payment) != "infoPgto")
                continue;
            const bool abroad =
                child(payment, "infoPgtoExt") || !textAt(payment, "paisResidExt").empty();
            for (const Tax& tax : Taxes) {
                Decimal base, value;
                bool present = false;
                for (xmlNode* retention : childElements(payment)) {
                    if (localName(retention) != "retencoes")
                        continue;
                    // present becomes true when the element exists, even with a value of zero. An
                    // explicitly informed zero still reaches the table; a tax absent from every
                    // retencoes group does not.
                    present |= path(retention, tax.base) || path(retention, tax.value);
                    base += amount(retention, tax.base);
                    value += amount(retention, tax.value);
                }
                Decimal suspendedBase, suspended;
                if (tax.suspendedBase) {
                    std::tie(suspendedBase, suspended) =
                        suspendedOf(payment, tax.suspendedBase, {tax.notWithheld, tax.deposited});
                    // A tax with only suspended amounts also counts as present.
                    present |= !suspendedBase.isZero() || !suspended.isZero();
                }
                if (present)
                    acc.add("R-4020", nature, abroad, tax.name, textAt(payment, "dtFG"), base,
                            suspendedBase, value, suspended);
            }
        }
    }
}

// R-4040 and R-4080: one nature group with payments (or receipts) of income tax only.
void readIncomeTax(const std::string& event, xmlNode* group, const char* paymentName,
                   Accumulator& acc) {
    // abroad is passed as false, and revenueCodeFor ignores it for these two events anyway.
    const std::string nature = textAt(group, "natRend");
    for (xmlNode* payment : childElements(group)) {
        if (localName(payment) != paymentName)
            continue;
        auto [suspendedBase, suspended] =
            suspendedOf(payment, "vlrBaseSuspIR", {"vlrNIR", "vlrDepIR"});
        const Decimal base = amount(payment, "vlrBaseIR");
        // The manual's R-4040 example: the income tax is 35 % of the grossed-up base.
        std::optional<Decimal> calculated;
        // For a base of 1000.00 the figure is 350.00. R-4080 lines never get one, so they never
        // carry a Calc element.
        if (event == "R-4040")
            calculated = (base * Decimal::fromString("0.35")).rounded(2);
        acc.add(event, nature, false, "IR", textAt(payment, "dtFG"), base, suspendedBase,
                amount(payment, "vlrIR"), suspended, calculated);
    }
}

void appendLine(std::string& xml, const WithholdingLine& line, bool closing, bool& skew) {
    const std::string s = suffixOf(line.period);
    const std::string group = "totApur" + s;
    const Decimal informed = line.tax + (skew ? Decimal(1) : Decimal());
    skew = false;
    xml += "<" + group + ">";
    // Monthly lines have number 0 and get no perApur.
    if (line.periodNumber)
        xml += element("perApur" + s, std::to_string(line.periodNumber));
    xml += element("CR" + s, line.code);
    if (closing) {
        xml += element("vlrCR" + s + "Inf", money(informed));
        if (line.calculated)
            xml += element("vlrCR" + s + "Calc", money(*line.calculated));
        xml += element("vlrCR" + s + "DCTF", money(informed));
        // Suspension elements appear only when the suspended tax is nonzero.
        if (!line.suspendedTax.isZero()) {
            xml += element("vlrCR" + s + "SuspInf", money(line.suspendedTax));
            xml += element("vlrCR" + s + "SuspDCTF", money(line.suspendedTax));
        }
    } else {
        xml += element("vlrBaseCR" + s, money(line.base));
        if (!line.suspendedBase.isZero())
            xml += element("vlrBaseCR" + s + "Susp", money(line.suspendedBase));
    }
    xml += element("natRend", line.nature);
    if (!closing) {
        xml += "<totApurTrib" + s + ">" + element("vlrCR" + s + "Inf", money(informed));
        if (line.calculated)
            xml += element("vlrCR" + s + "Calc", money(*line.calculated));
        if (!line.suspendedTax.isZero())
            xml += element("vlrCR" + s + "SuspInf", money(line.suspendedTax));
        xml += "</totApurTrib" + s + ">";
    }
    xml += "</" + group + ">";
}

// The schemas list the groups by periodicity: monthly first, daily last.
int periodOrder(const std::string& period) {
    // Unknown periodicities get 5 and sort after all known ones.
    static const char* const Order[] = {"mensal", "quinzenal", "decendial", "semanal", "diario"};
    for (int i = 0; i < 5; ++i)
        if (period == Order[i])
            return i;
    return 5;
}

// stable_sort keeps the incoming order among lines of the same periodicity.
std::vector<WithholdingLine> ordered(std::vector<WithholdingLine> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return periodOrder(a.period) < periodOrder(b.period);
    });
    return lines;
}

} // namespace

const RevenueCode* revenueCodeFor(const std::string& event, const std::string& nature, bool abroad,
                                  const std::string& tax) {
    // Rows for R-4040 and R-4080 carry an empty abroad column; the other events use "S" or "N".
    const std::string where = event == "R-4040" || event == "R-4080" ? "" : (abroad ? "S" : "N");
    // Without the contributor's classTrib the row for "not a public body" (classTrib 85 = N) is
    // taken where the table splits on it.
    for (const char* classTrib : {"", "N"}) {
        // The returned pointer points into the static table and stays valid for the rest of the
        // run.
        auto it = table().find({event, nature, where, tax, classTrib});
        if (it != table().end())
            return &it->second;
    }
    return nullptr;
}

// Joins the fields with ';' and appends calculated as a ninth field only when it is present, which
// decodeLines relies on.
std::string WithholdingLine::encode() const {
    return period + ";" + std::to_string(periodNumber) + ";" + code + ";" + nature + ";" +
           base.toString() + ";" + suspendedBase.toString() + ";" + tax.toString() + ";" +
           suspendedTax.toString() + (calculated ? ";" + calculated->toString() : "");
}

std::string encodeLines(const std::vector<WithholdingLine>& lines) {
    return joinStoredLines(lines);
}

// Rows with other than 8 or 9 fields are skipped. Bad amounts become zero, a bad ninth field
// becomes absent, and std::stoi throws on a non-numeric period number.
std::vector<WithholdingLine> decodeLines(const std::string& text) {
    auto number = [](const std::string& s) { return Decimal::tryParse(s).value_or(Decimal()); };
    std::vector<WithholdingLine> out;
    for (const std::vector<std::string>& f : splitStoredLines(text))
        if (f.size() == 8 || f.size() == 9) // the calculated figure is optional
            out.push_back({f[0], std::stoi(f[1]), f[2], f[3], number(f[4]), number(f[5]),
                           number(f[6]), number(f[7]),
                           f.size() == 9 ? Decimal::tryParse(f[8]) : std::optional<Decimal>()});
    return out;
}

std::vector<WithholdingLine> withholdingLines(const EventInfo& info) {
    Accumulator acc;
    // path takes the first ideEstab only; other event types leave the accumulator empty.
    xmlNode* establishment = path(info.element, "ideEstab");
    const std::string type = info.type();
    if (type == "R-4010" || type == "R-4020") {
        for (xmlNode* beneficiary : childElements(establishment))
            if (localName(beneficiary) == "ideBenef")
                (type == "R-4010" ? readPayments4010 : readPayments4020)(beneficiary, acc);
    } else if (type == "R-4040") {
        for (xmlNode* group : childElements(establishment))
            if (localName(group) == "ideNat")
                readIncomeTax(type, group, "infoPgto", acc);
    } else if (type == "R-4080") {
        for (xmlNode* source : childElements(establishment))
            if (localName(source) == "ideFont")
                for (xmlNode* group : childElements(source))
                    if (localName(group) == "ideRend")
                        readIncomeTax(type, group, "infoRec", acc);
    }
    std::vector<WithholdingLine> out;
    for (auto& [key, line] : acc.lines)
        out.push_back(line);
    return out;
}

std::string withholdingTotals(const EventInfo& info, const std::vector<WithholdingLine>& lines,
                              bool skew) {
    xmlNode* establishment = path(info.element, "ideEstab");
    std::string xml = "<infoTotal><ideEstab>" +
                      element("tpInsc", textAt(establishment, "tpInscEstab")) +
                      element("nrInsc", textAt(establishment, "nrInscEstab"));
    // The first ideBenef's CPF wins, then its CNPJ, then the first ideFont's CNPJ. When all are
    // empty, nrInscBenef is omitted.
    std::string beneficiary = textAt(establishment, "ideBenef/cpfBenef");
    if (beneficiary.empty())
        beneficiary = textAt(establishment, "ideBenef/cnpjBenef");
    if (beneficiary.empty())
        beneficiary = textAt(establishment, "ideFont/cnpjFont");
    if (!beneficiary.empty())
        xml += element("nrInscBenef", beneficiary);
    for (const WithholdingLine& line : ordered(lines))
        appendLine(xml, line, false, skew);
    return xml + "</ideEstab></infoTotal>";
}

std::string withholdingClosingTotals(const std::vector<WithholdingLine>& lines, bool movement,
                                     const std::string& dctfId, bool skew) {
    // The key starts with periodOrder, so map iteration writes monthly groups first and daily
    // groups last, then orders by number, code and nature.
    std::map<std::tuple<int, std::string, int, std::string, std::string>, WithholdingLine> sums;
    for (const WithholdingLine& line : lines) {
        WithholdingLine& sum = sums[{periodOrder(line.period), line.period, line.periodNumber,
                                     line.code, line.nature}];
        // A default-constructed entry has an empty code, which marks the first line for this key.
        if (sum.code.empty()) {
            sum = line;
            continue;
        }
        if (sum.calculated && line.calculated)
            *sum.calculated += *line.calculated;
        else
            sum.calculated.reset();
        sum.base += line.base;
        sum.suspendedBase += line.suspendedBase;
        sum.tax += line.tax;
        sum.suspendedTax += line.suspendedTax;
    }
    std::string xml = "<infoCR_CNR>" +
                      element("indExistInfo", !sums.empty() ? "1" : (movement ? "2" : "3")) +
                      element("identEscritDCTF", dctfId);
    for (const auto& [key, line] : sums)
        appendLine(xml, line, true, skew);
    return xml + "</infoCR_CNR>";
}

} // namespace receitasim
