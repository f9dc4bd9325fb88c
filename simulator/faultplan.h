#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace receitasim {

enum class FaultKind { Delay, Http500, Http422, Truncated, NotXml, Reset, Stuck };

// One armed misbehaviour. Text form: KIND[:MILLISECONDS][@SCOPE][*COUNT], e.g.
// "delay:5000@consulta*1", "http500", "stuck*1". Scope: recepcao, consulta, soap or all.
struct Fault {
    FaultKind kind = FaultKind::Http500;
    int delayMs = 0;
    std::string scope = "all";
    int remaining = -1; // -1: until cleared

    static std::optional<Fault> parse(const std::string& description);
    std::string toString() const;
};

// Faults armed from the command line or the control interface, consumed per request.
class FaultPlan {
public:
    void add(const Fault& fault);
    void clear();
    // The first armed fault for this scope, counting one use. Stuck faults act on batches,
    // not on requests, and are taken separately.
    std::optional<Fault> take(const std::string& scope, bool stuck = false);
    std::vector<Fault> list() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Fault> m_faults;
};

} // namespace receitasim
