#pragma once

#include "efdreinf/events.h"
#include "efdreinf/layout.h"

#include <vector>

namespace efdreinf {

// Built-in fixtures for support work, tests and benchmarks: one event of each type, every
// optional group filled, texts with accents and XML special characters. The contributor is
// CNPJ 11222333000181, the period 2024-05.
Event sampleEvent(EventType type, Layout layout = Layout::V2_01_02);
// Every event type the layout has, in the product's sending order.
std::vector<Event> sampleEvents(Layout layout);

} // namespace efdreinf
