/*
 * Parses, prints and hands out the simulator's armed faults. Fault::parse checks the
 * KIND[:MS][@SCOPE][*COUNT] text against a regex and the kindNames table, and toString writes a
 * fault back in that form. stageOf tells at which point of handling a kind acts. FaultPlan keeps
 * faults in the order they were armed behind one mutex, so threads can add, clear, list and take
 * them at the same time.
 */
#include "simulator/faultplan.h"

#include <algorithm>
#include <map>
#include <regex>

namespace receitasim {

namespace {

const std::map<std::string, FaultKind>& kindNames() {
    static const std::map<std::string, FaultKind> names = {
        {"delay", FaultKind::Delay},
        {"http500", FaultKind::Http500},
        {"http422", FaultKind::Http422},
        {"truncated", FaultKind::Truncated},
        {"notxml", FaultKind::NotXml},
        {"reset", FaultKind::Reset},
        {"stuck", FaultKind::Stuck},
        {"huge", FaultKind::Huge},
        {"storedtimeout", FaultKind::StoredTimeout},
        {"storedreset", FaultKind::StoredReset},
        {"storedgarbage", FaultKind::StoredGarbage},
        {"storedhttp500", FaultKind::StoredHttp500},
        {"wrongtotal", FaultKind::WrongTotal}};
    return names;
}

// These kinds refuse a description without a number; Huge reads it as a size rather than a time.
bool takesMilliseconds(FaultKind kind) {
    return kind == FaultKind::Delay || kind == FaultKind::StoredTimeout || kind == FaultKind::Huge;
}

} // namespace

FaultStage stageOf(FaultKind kind) {
    switch (kind) {
    case FaultKind::Stuck:
        return FaultStage::Batch;
    case FaultKind::StoredTimeout:
    case FaultKind::StoredReset:
    case FaultKind::StoredGarbage:
    case FaultKind::StoredHttp500:
        return FaultStage::Stored;
    case FaultKind::WrongTotal:
        return FaultStage::Totals;
    default:
        return FaultStage::Request;
    }
}

std::optional<Fault> Fault::parse(const std::string& description) {
    // Up to 7 digits for the number and 6 for the count keep stoi within int range; the scope must
    // be one of the four words.
    static const std::regex pattern(
        R"(([a-z0-9]+)(?::([0-9]{1,7}))?(?:@(recepcao|consulta|soap|all))?(?:\*([0-9]{1,6}))?)");
    std::smatch match;
    if (!std::regex_match(description, match, pattern))
        return std::nullopt;
    auto kind = kindNames().find(match[1].str());
    if (kind == kindNames().end())
        return std::nullopt;
    Fault fault;
    fault.kind = kind->second;
    // The number is kept even for kinds that ignore it, so "http500:5" parses with delayMs 5.
    fault.delayMs = match[2].matched ? std::stoi(match[2].str()) : 0;
    if (takesMilliseconds(fault.kind) && !match[2].matched)
        return std::nullopt;
    if (match[3].matched)
        fault.scope = match[3].str();
    if (match[4].matched)
        fault.remaining = std::stoi(match[4].str());
    return fault;
}

std::string Fault::toString() const {
    std::string name;
    // Reverse lookup over the name table to find the kind's text.
    for (const auto& [text, value] : kindNames())
        if (value == kind)
            name = text;
    if (takesMilliseconds(kind))
        name += ":" + std::to_string(delayMs);
    // The scope is written even when it is "all", so parsing the result gives back the same fault.
    name += "@" + scope;
    if (remaining >= 0)
        name += "*" + std::to_string(remaining);
    return name;
}

void FaultPlan::add(const Fault& fault) {
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
}

void FaultPlan::clear() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::optional<Fault> FaultPlan::take(const std::string& scope, FaultStage stage) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        // A fault scoped "all" matches every scope, but it still must belong to the requested
        // stage.
        if ((it->scope != "all" && it->scope != scope) || stageOf(it->kind) != stage)
            continue;
        Fault fault = *it;
        // A counted fault leaves the plan when its last use is taken, so "*2" is returned twice
        // and then gone; faults with -1 stay until cleared.
        if (it->remaining > 0 && --it->remaining == 0)
            m_faults.erase(it);
        // The copy is made before the erase, so the returned fault does not depend on the erased
        // element.
        return fault;
    }
    return std::nullopt;
}

std::vector<Fault> FaultPlan::list() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so callers read it without holding the mutex.
    return m_faults;
}

} // namespace receitasim
