#include "xmldoc.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace efdreinf {

XmlDocPtr parseUntrusted(std::string_view text, std::string& error) {
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        error = "memória insuficiente";
        return nullptr;
    }
    XmlDocPtr doc(xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr,
                                    "UTF-8",
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError* last = xmlCtxtGetLastError(ctxt);
        error = last && last->message ? std::string(last->message) : "XML malformado";
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
        if (last)
            error += " (linha " + std::to_string(last->line) + ")";
    } else if (doc->intSubset || doc->extSubset) {
        error = "documento com DTD não é aceito";
        doc.reset();
    } else if (!xmlDocGetRootElement(doc.get())) {
        error = "documento vazio";
        doc.reset();
    }
    xmlFreeParserCtxt(ctxt);
    return doc;
}

std::string serializeNode(xmlDoc* doc, xmlNode* node) {
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc, node, 0, 0);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                    static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return out;
}

std::string serializeDocument(xmlDoc* doc) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
           serializeNode(doc, xmlDocGetRootElement(doc));
}

xmlNode* firstElementChild(xmlNode* node) {
    for (xmlNode* c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

xmlNode* nextElement(xmlNode* node) {
    for (xmlNode* c = node ? node->next : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

std::string_view localName(const xmlNode* node) {
    return node ? std::string_view(reinterpret_cast<const char*>(node->name)) : std::string_view();
}

std::string nodeText(xmlNode* node) {
    if (!node)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    std::string out = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return out;
}

xmlNode* childNamed(xmlNode* node, std::string_view name) {
    for (xmlNode* c = firstElementChild(node); c; c = nextElement(c))
        if (localName(c) == name)
            return c;
    return nullptr;
}

std::string childText(xmlNode* node, std::string_view name) {
    return nodeText(childNamed(node, name));
}

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

} // namespace efdreinf
