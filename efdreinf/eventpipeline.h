#pragma once

#include "efdreinf/eventid.h"
#include "efdreinf/events.h"
#include "efdreinf/eventwriter.h"
#include "efdreinf/layout.h"

#include <string>

namespace efdreinf {

class XmlSigner;
class SchemaValidator;

struct SignedEvent {
    EventType type = EventType::R1000;
    std::string id;
    std::string xml; // signed document, with its XML declaration
};

// Writes, signs and (when a validator is given) validates one event: the whole way from the
// event object to the document that goes into a batch. The Id comes from the event's
// contributor, `generatedAt` and the event's `sequencial`.
SignedEvent buildSignedEvent(const Event& event, Layout layout, Environment environment,
                             const orvix::DateTime& generatedAt, const XmlSigner& signer,
                             SchemaValidator* validator);

// The same with the Id given: `id` empty takes the one eventIdFor makes.
SignedEvent buildSignedEvent(const Event& event, Layout layout, Environment environment,
                             const std::string& id, const orvix::DateTime& generatedAt,
                             const XmlSigner& signer, SchemaValidator* validator);

// The Id the event gets when generated at `generatedAt`.
std::string eventIdFor(const Event& event, const orvix::DateTime& generatedAt);
// The Id `allocate` gives the event's contributor (eventIdFor when `allocate` is empty).
std::string eventIdFor(const Event& event, const orvix::DateTime& generatedAt,
                       const EventIdAllocator& allocate);

} // namespace efdreinf
