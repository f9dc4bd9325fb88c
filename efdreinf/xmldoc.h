#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace efdreinf {

struct XmlDocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocDeleter>;

// Parses text from outside without network access, entity expansion or DTD loading; a
// document that declares a DTD is refused. Throws `Error` with `what` in its message.
template <class Error> XmlDocPtr parseXml(std::string_view text, const std::string& what);

XmlDocPtr parseUntrusted(std::string_view text, std::string& error);

// The root element serialized without reformatting, preceded by one XML declaration.
std::string serializeDocument(xmlDoc* doc);
std::string serializeNode(xmlDoc* doc, xmlNode* node);

xmlNode* firstElementChild(xmlNode* node);
xmlNode* nextElement(xmlNode* node);
std::string_view localName(const xmlNode* node);
std::string nodeText(xmlNode* node);
// First element child with that local name, or null.
xmlNode* childNamed(xmlNode* node, std::string_view name);
std::string childText(xmlNode* node, std::string_view name);
std::string attribute(xmlNode* node, const char* name);

// Inclusive canonical XML 1.0 without comments of `apex` and its descendants (the node set a
// same-document reference "#id" selects), appended to `out`. Returns false, leaving `out` as
// it was, for a subtree holding entity references or other nodes it does not render.
bool appendCanonicalSubtree(std::string& out, xmlNode* apex);

template <class Error> XmlDocPtr parseXml(std::string_view text, const std::string& what) {
    std::string error;
    XmlDocPtr doc = parseUntrusted(text, error);
    if (!doc)
        throw Error(what + ": " + error);
    return doc;
}

} // namespace efdreinf
