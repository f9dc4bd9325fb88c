#pragma once

#include "efdreinf/events.h"
#include "efdreinf/layout.h"

#include <string>

namespace efdreinf {

struct WriteOptions {
    Layout layout = Layout::V2_01_02;
    Environment environment = Environment::Restricted;
    std::string eventId; // 36 characters, see makeEventId
};

// The unsigned event document (XML declaration + Reinf root + event element) for the layout.
// Throws ValidationError naming the field when a value breaks the layout's basic rules, and
// ReinfError for an event that does not exist in the layout.
std::string writeEvent(const Event& event, const WriteOptions& options);

} // namespace efdreinf
