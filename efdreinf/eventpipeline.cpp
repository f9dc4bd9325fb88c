/*
 * Takes one event from its object to its signed, optionally validated document, and chooses its
 * Id. buildSignedEvent writes the text with writeEvent and first asks the signer to sign that text
 * directly, validating the result as text. Only when that gives nothing does it parse the text
 * into a tree, sign and validate the tree, and splice the tree's Signature back into the written
 * text with withSignature. eventIdFor builds the Id from the event's contributor and sequencial,
 * or takes it from an allocator.
 */
#include "efdreinf/eventpipeline.h"

#include "efdreinf/error.h"
#include "efdreinf/eventid.h"
#include "efdreinf/schemavalidator.h"
#include "efdreinf/signer.h"
#include "efdreinf/xmldoc.h"

namespace efdreinf {

namespace {

// The written text with the Signature (the root's last child) put before the root's end tag:
// the same bytes as serializing the whole tree, without walking the event again.
std::string withSignature(const std::string& unsignedXml, xmlDoc* doc) {
    xmlNode* signature = xmlGetLastChild(xmlDocGetRootElement(doc));
    // The last "</" in the written text is the root's end tag, so the Signature lands as the
    // root's final child, where signDocument put it in the tree.
    const auto rootEnd = unsignedXml.rfind("</");
    // With no Signature node or no end tag there is nothing to splice into, so the whole tree is
    // serialized instead.
    if (!signature || rootEnd == std::string::npos)
        return serializeDocument(doc);
    std::string xml;
    xml.reserve(unsignedXml.size() + 2048);
    // Copies everything before the root's end tag, then the Signature, then the end tag itself, so
    // the event's own bytes stay as writeEvent produced them.
    xml.append(unsignedXml, 0, rootEnd);
    xml += serializeNode(doc, signature);
    xml.append(unsignedXml, rootEnd, std::string::npos);
    return xml;
}

} // namespace

std::string eventIdFor(const Event& event, const orvix::DateTime& generatedAt) {
    const EventBase& base = eventBase(event);
    const IdeContri& contri = base.ideContri;
    return makeEventId(contri.tpInsc,
                       contributorNumber(contri.tpInsc, contri.nrInsc, contri.natJur), generatedAt,
                       base.sequencial);
}

std::string eventIdFor(const Event& event, const orvix::DateTime& generatedAt,
                       const EventIdAllocator& allocate) {
    // An empty std::function means no allocator, and the Id is built from the event itself.
    if (!allocate)
        return eventIdFor(event, generatedAt);
    const IdeContri& contri = eventBase(event).ideContri;
    std::string id = allocate(
        contri.tpInsc, contributorNumber(contri.tpInsc, contri.nrInsc, contri.natJur), generatedAt);
    // The allocator's answer must have the 36-character shape that makeEventId produces before it
    // becomes the event's id attribute.
    if (id.size() != 36)
        throw ReinfError("Identificador do evento inválido: \"" + id + "\".");
    return id;
}

SignedEvent buildSignedEvent(const Event& event, Layout layout, Environment environment,
                             const orvix::DateTime& generatedAt, const XmlSigner& signer,
                             SchemaValidator* validator) {
    return buildSignedEvent(event, layout, environment, {}, generatedAt, signer, validator);
}

SignedEvent buildSignedEvent(const Event& event, Layout layout, Environment environment,
                             const std::string& id, const orvix::DateTime& generatedAt,
                             const XmlSigner& signer, SchemaValidator* validator) {
    SignedEvent signedEvent;
    signedEvent.type = eventTypeOf(event);
    // An empty id falls back to the Id built from the event's contributor, generatedAt and
    // sequencial.
    signedEvent.id = id.empty() ? eventIdFor(event, generatedAt) : id;
    const std::string unsignedXml = writeEvent(event, {layout, environment, signedEvent.id});
    // The written text is signed as it stands and validated while it is read: no tree.
    signedEvent.xml = signer.signWritten(unsignedXml);
    // An empty result from signWritten sends the event down the tree path below; otherwise the
    // signed text is validated as text and returned.
    if (!signedEvent.xml.empty()) {
        if (validator)
            validator->check(std::string_view(signedEvent.xml));
        return signedEvent;
    }
    XmlDocPtr doc = parseXml<ReinfError>(unsignedXml, "XML do evento inválido");
    // Signing comes before validation, so the tree that is checked already carries the Signature.
    signer.signDocument(doc.get());
    if (validator)
        validator->check(doc.get());
    signedEvent.xml = withSignature(unsignedXml, doc.get());
    return signedEvent;
}

} // namespace efdreinf
