/*
 * Wraps libxml2 parsing, serialisation and canonicalisation behind XmlDocument, which owns its
 * xmlDoc through a unique_ptr that calls xmlFreeDoc. It also provides helpers that tolerate null
 * nodes, walk child elements by local name, and read text and attributes. parse reports failure
 * through an error kind and message instead of throwing, so callers check isValid or error. Node
 * pointers returned by the helpers belong to their document and live only as long as it does.
 */
#include "simulator/xmldocument.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>

namespace receitasim {

XmlDocument XmlDocument::parse(std::string_view bytes) {
    XmlDocument result;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        result.m_error = ParseError::NotXml;
        return result;
    }
    // NONET blocks network fetches during parsing; NOERROR and NOWARNING keep libxml2 from
    // printing diagnostics.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc* doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                    nullptr, options);
    // The last context message is kept even when the document is later accepted, so errorText can
    // be non-empty on success.
    if (const xmlError* error = xmlCtxtGetLastError(ctxt); error && error->message)
        result.m_errorText = error->message;
    xmlFreeParserCtxt(ctxt);
    // A document that parses but has no root element is also reported as NotXml.
    if (!doc || !xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        result.m_error = ParseError::NotXml;
        if (result.m_errorText.empty())
            result.m_errorText = "documento XML vazio ou mal formado";
        return result;
    }
    // Rejects any internal or external DTD subset, and with it any entity declarations.
    if (doc->intSubset || doc->extSubset) {
        xmlFreeDoc(doc);
        result.m_error = ParseError::HasDtd;
        result.m_errorText = "DTD ou declaracao de entidade nao permitida";
        return result;
    }
    result.m_doc.reset(doc);
    return result;
}

// Takes ownership: the document is freed when the XmlDocument is destroyed.
XmlDocument XmlDocument::adopt(xmlDoc* doc) {
    XmlDocument result;
    result.m_doc.reset(doc);
    return result;
}

xmlNode* XmlDocument::root() const {
    return m_doc ? xmlDocGetRootElement(m_doc.get()) : nullptr;
}

XmlDocument XmlDocument::copyOf(xmlNode* node) {
    // Serialising and parsing again keeps the subtree's namespace declarations exactly as
    // written; a DOM copy would move them and change the canonical form a signature covers.
    xmlBufferPtr buffer = xmlBufferCreate();
    // Level 0 and format 0 dump the subtree without added indentation.
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    const std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                           static_cast<size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    // The copy goes through parse, so it carries the same validity checks and error reporting.
    return parse(text);
}

std::string XmlDocument::serialize(bool withDeclaration) const {
    if (!m_doc)
        return {};
    // Without the declaration only the root element is dumped, so nodes beside the root, such as
    // top-level comments, are left out.
    if (!withDeclaration) {
        xmlBufferPtr buffer = xmlBufferCreate();
        xmlNodeDump(buffer, m_doc.get(), root(), 0, 0);
        std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                         static_cast<size_t>(xmlBufferLength(buffer)));
        xmlBufferFree(buffer);
        return text;
    }
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(m_doc.get(), &memory, &size, "UTF-8");
    std::string text(reinterpret_cast<const char*>(memory), static_cast<size_t>(size));
    xmlFree(memory);
    return text;
}

std::string XmlDocument::canonical() const {
    xmlChar* memory = nullptr;
    // A null node set covers the whole document, and the final 0 excludes comments. A failure
    // yields an empty string.
    int size = xmlC14NDocDumpMemory(m_doc.get(), nullptr, XML_C14N_1_0, nullptr, 0, &memory);
    std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(memory), size) : "";
    xmlFree(memory);
    return text;
}

std::string localName(const xmlNode* node) {
    return node && node->name ? reinterpret_cast<const char*>(node->name) : "";
}

std::string namespaceOf(const xmlNode* node) {
    return node && node->ns && node->ns->href ? reinterpret_cast<const char*>(node->ns->href) : "";
}

std::string textOf(const xmlNode* node) {
    if (!node)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

std::string attribute(const xmlNode* node, const char* name) {
    if (!node)
        return {};
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::vector<xmlNode*> childElements(const xmlNode* node) {
    std::vector<xmlNode*> out;
    if (!node)
        return out;
    // Text, comment and other non-element children are skipped.
    for (xmlNode* c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            out.push_back(c);
    return out;
}

xmlNode* child(const xmlNode* node, std::string_view name) {
    if (!node)
        return nullptr;
    for (xmlNode* c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(c->name))
            return c;
    return nullptr;
}

// "ideBenef/cpfBenef" takes the first ideBenef child, then its first cpfBenef. An empty path
// returns node itself.
xmlNode* path(const xmlNode* node, std::string_view slashPath) {
    xmlNode* current = const_cast<xmlNode*>(node);
    while (current && !slashPath.empty()) {
        const size_t slash = slashPath.find('/');
        current = child(current, slashPath.substr(0, slash));
        slashPath = slash == std::string_view::npos ? "" : slashPath.substr(slash + 1);
    }
    return current;
}

std::string textAt(const xmlNode* node, std::string_view slashPath) {
    xmlNode* found = path(node, slashPath);
    return found ? textOf(found) : std::string();
}

void collectElements(xmlNode* node, std::vector<xmlNode*>& out) {
    // Recurses once per level, so the stack depth follows the tree depth.
    for (xmlNode* c = node ? node->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        out.push_back(c);
        collectElements(c, out);
    }
}

// Covers &, <, > and the double quote. The result suits element text and double-quoted attributes.
std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace receitasim
