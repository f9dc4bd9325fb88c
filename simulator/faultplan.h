#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace receitasim {

enum class FaultKind {
    Delay,
    Http500,
    Http422,
    Truncated,
    NotXml,
    Reset,
    Stuck,
    Huge, // an answer of MS kilobytes
    // The batch is stored (and processed) first, then its answer is lost.
    StoredTimeout,
    StoredReset,
    StoredGarbage,
    StoredHttp500,
    // The next totalizer with a tax figure reports 1,00 more than was informed.
    WrongTotal,
};

// When a fault acts: on the request before it is handled, on the batch it receives (stuck),
// after the batch was stored, on its answer, or on a totalizer being built.
enum class FaultStage { Request, Batch, Stored, Totals };
FaultStage stageOf(FaultKind kind);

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
    // The first armed fault of the stage for this scope, counting one use.
    std::optional<Fault> take(const std::string& scope, FaultStage stage = FaultStage::Request);
    std::vector<Fault> list() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Fault> m_faults;
};

} // namespace receitasim
