#include "eventpipeline.h"

#include "error.h"
#include "eventid.h"
#include "schemavalidator.h"
#include "signer.h"
#include "xmldoc.h"

namespace efdreinf {

std::string eventIdFor(const Event& event, const orvix::DateTime& generatedAt) {
    const EventBase& base = eventBase(event);
    const IdeContri& contri = base.ideContri;
    return makeEventId(contri.tpInsc,
                       contributorNumber(contri.tpInsc, contri.nrInsc, contri.natJur), generatedAt,
                       base.sequencial);
}

SignedEvent buildSignedEvent(const Event& event, Layout layout, Environment environment,
                             const orvix::DateTime& generatedAt, const XmlSigner& signer,
                             SchemaValidator* validator) {
    SignedEvent signedEvent;
    signedEvent.type = eventTypeOf(event);
    signedEvent.id = eventIdFor(event, generatedAt);
    const std::string unsignedXml = writeEvent(event, {layout, environment, signedEvent.id});
    XmlDocPtr doc = parseXml<ReinfError>(unsignedXml, "XML do evento inválido");
    signer.signDocument(doc.get());
    if (validator)
        validator->check(doc.get());
    signedEvent.xml = serializeDocument(doc.get());
    return signedEvent;
}

} // namespace efdreinf
