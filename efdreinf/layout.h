#pragma once

#include "efdreinf/events.h"

#include <string>
#include <string_view>

namespace efdreinf {

enum class Layout { V1_05_01, V2_01_02 };
enum class Environment { Production = 1, Restricted = 2 }; // the layout's tpAmb

enum class EventType {
    R1000,
    R1070,
    R2010,
    R2050,
    R2055,
    R2060,
    R2098,
    R2099,
    R4010,
    R4020,
    R4040,
    R4080,
    R4099,
    R9000
};

struct EventTypeInfo {
    EventType type;
    const char* code;       // "R-2010"
    const char* schemaName; // namespace and file name part: "evtTomadorServicos"
    const char* element;    // event element: "evtServTom"
    bool inLayout1;         // the event exists in layout 1.05.01
};

const EventTypeInfo& eventTypeInfo(EventType type);
EventType eventTypeOf(const Event& event);
const EventBase& eventBase(const Event& event);
EventBase& eventBase(Event& event);

// Version code of the database (0-4 layouts 1.x, 5-6 layouts 2.x) to the layout written.
Layout layoutFromVersionCode(int versionCode);
const char* layoutVersion(Layout layout);    // "v2_01_02"
const char* layoutFolderName(Layout layout); // "2_01_02", used by the samples tool
std::string eventNamespace(EventType type, Layout layout);

} // namespace efdreinf
