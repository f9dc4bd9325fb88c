#pragma once

#include "simulator/eventinfo.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace receitasim {

struct Occurrence {
    std::string code;
    std::string text;
    std::string location;
    int type = 1; // 1 error, 2 warning
};

enum class ReceiptStatus { Active = 1, Retified = 2, Excluded = 3 };

struct Receipt {
    std::string number;
    std::string type;
    std::string contributor;
    std::string perApur;
    std::string eventId;
    std::string hash;
    std::string key;
    std::string protocol;
    std::string receivedAt;
    ReceiptStatus status = ReceiptStatus::Active;
    // The amounts the closing totals sum: R-2010 "cnpjPrestador;base;retention...", the rural
    // and CPRB events' and the R-40xx' lines, encoded.
    std::string totals;
};

// What the Receita knows about every contributor: receipts, R-1000/R-1070 validities and
// closed periods. State changes are text records so the same code path serves live
// processing and the replay of the state directory after a restart.
class Registry {
public:
    struct Context {
        std::string currentPeriod; // AAAA-MM of the processing date
        std::string environment;   // expected tpAmb
    };

    // Content rules of one event (schema and signature were already checked).
    std::vector<Occurrence> check(const EventInfo& event, const Context& context) const;
    // The receipt of the event already received under this Id, if any, whatever the content
    // now sent: duplicates are known by Id alone, and the return carries the held content's
    // hash so the sender can tell its own event from another one.
    const Receipt* duplicateOf(const EventInfo& event) const;
    // Records an accepted event; returns the state records to persist.
    std::vector<std::string> accept(const EventInfo& event, const Receipt& receipt);
    // Applies one state record (live or replayed); unknown records are ignored.
    void apply(const std::string& record);

    const Receipt* receipt(const std::string& number) const;
    std::vector<const Receipt*> receipts() const;
    bool isClosed(const std::string& contributor, const std::string& series,
                  const std::string& perApur) const;
    // The contributor's classTrib in its R-1000 in force in the period; empty when none.
    std::string classTrib(const std::string& contributor, const std::string& perApur) const;
    // Active receipts of a contributor, type and period (used by closings and returns).
    std::vector<const Receipt*> activeReceipts(const std::string& contributor,
                                               const std::string& type,
                                               const std::string& perApur) const;
    void clear();

private:
    struct Validity {
        std::string ini;
        std::string fim;                                // empty: open end
        std::map<std::string, std::string> suspensions; // R-1070: codSusp -> indSusp
        std::string classTrib;                          // R-1000
        bool covers(const std::string& period) const;
        bool overlaps(const Validity& other) const;
    };
    using TableKey = std::string; // contributor|type|key

    void checkIdentity(const EventInfo& event, const Context& context,
                       std::vector<Occurrence>& out) const;
    void checkTable(const EventInfo& event, const Context& context,
                    std::vector<Occurrence>& out) const;
    void checkPeriodic(const EventInfo& event, const Context& context,
                       std::vector<Occurrence>& out) const;
    void checkClosing(const EventInfo& event, std::vector<Occurrence>& out) const;
    void checkExclusion(const EventInfo& event, std::vector<Occurrence>& out) const;
    // The contributor's R-1000 record in force in the period, or nullptr.
    const Validity* contributorInfo(const std::string& contributor,
                                    const std::string& perApur) const;
    bool hasContributorInfo(const std::string& contributor, const std::string& perApur) const;
    // The R-1070 record of a process in force in the period, or nullptr.
    const Validity* processInForce(const std::string& contributor, const std::string& process,
                                   const std::string& perApur) const;
    void checkProcessReferences(const EventInfo& event, std::vector<Occurrence>& out) const;
    void checkServiceProcessAmounts(const EventInfo& event, std::vector<Occurrence>& out) const;
    static std::string seriesOf(const std::string& type);
    static TableKey tableKey(const EventInfo& event);

    std::map<std::string, Receipt> m_receipts;                       // by number
    std::map<std::string, std::string> m_receiptByEventId;           // event id -> number
    std::map<std::string, std::set<std::string>> m_receiptsByPeriod; // contributor|type|perApur
    std::map<TableKey, std::vector<Validity>> m_tables;
    std::set<std::string> m_closed; // contributor|series|perApur
};

} // namespace receitasim
