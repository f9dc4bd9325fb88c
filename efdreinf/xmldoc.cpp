/*
 * Wraps libxml2 for the library. It parses received XML under restrictions, serializes nodes,
 * provides small helpers that walk elements and read text or attributes, and writes inclusive
 * canonical XML (C14N, without comments) for a subtree. appendCanonicalSubtree runs a
 * Canonicalizer over the apex element. The Canonicalizer writes each element's tag, then its
 * namespace declarations, then its sorted attributes, then its children in document order. It
 * keeps a stack of the declarations already written, so descendants repeat only those that change.
 * Any node it cannot render makes the whole call return false and leaves the output as it was.
 */
#include "efdreinf/xmldoc.h"

#include "efdreinf/xmlbuilder.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <vector>

namespace efdreinf {

// Parses with network access turned off and libxml2's own error printing silenced; the message is
// taken from the context instead. Documents that carry a DTD, as an internal or an external
// subset, are refused after parsing, and so are documents with no root element. On any failure the
// result is null and error holds the reason.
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
        // Trailing line feeds and spaces are trimmed from libxml2's message before the line number
        // is appended.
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
    // The context is freed on every path, after its last error has been read.
    xmlFreeParserCtxt(ctxt);
    return doc;
}

// Level 0 and format 0 mean no indentation and no added line breaks, so the node is written
// exactly as it is held.
std::string serializeNode(xmlDoc* doc, xmlNode* node) {
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc, node, 0, 0);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                    static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return out;
}

// xmlNodeDump writes no XML declaration, so one is prepended here in the same form XmlBuilder
// writes.
std::string serializeDocument(xmlDoc* doc) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
           serializeNode(doc, xmlDocGetRootElement(doc));
}

// Text, comment and other non-element nodes are skipped. A null node gives null, so calls can be
// chained without checks.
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

// libxml2 keeps the prefix in the namespace, so name is the local part.
std::string_view localName(const xmlNode* node) {
    return node ? std::string_view(reinterpret_cast<const char*>(node->name)) : std::string_view();
}

// Concatenates the text of all descendants; a null node gives an empty string.
std::string nodeText(xmlNode* node) {
    if (!node)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    std::string out = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return out;
}

// Matches by local name only, whatever the namespace, and returns the first match.
xmlNode* childNamed(xmlNode* node, std::string_view name) {
    for (xmlNode* c = firstElementChild(node); c; c = nextElement(c))
        if (localName(c) == name)
            return c;
    return nullptr;
}

std::string childText(xmlNode* node, std::string_view name) {
    return nodeText(childNamed(node, name));
}

// An absent attribute and an empty one both yield "".
std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

} // namespace efdreinf

namespace efdreinf {

namespace {

struct NsDecl {
    std::string_view prefix; // empty for the default namespace
    std::string_view href;
};

struct Attr {
    std::string_view nsUri;
    std::string_view name;
    xmlAttr* attr;
};

std::string_view view(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

void appendQualifiedName(std::string& out, const xmlNs* ns, const xmlChar* name) {
    if (ns && ns->prefix) {
        out += view(ns->prefix);
        out += ':';
    }
    out += view(name);
}

bool isXmlPrefix(std::string_view prefix) {
    return prefix == "xml";
}

// Walks the subtree once; `m_rendered` holds the namespace declarations in force in the output.
class Canonicalizer {
public:
    explicit Canonicalizer(std::string& out) : m_out(out) {}

    // scope records how many declarations were in force before this element. Resizing back to it
    // after the end tag removes this element's declarations, so a sibling never inherits them.
    // Returns false as soon as any part of the subtree cannot be rendered.
    bool element(xmlNode* node, bool apex) {
        m_out += '<';
        appendQualifiedName(m_out, node->ns, node->name);
        const std::size_t scope = m_rendered.size();
        namespaces(node, apex);
        if (!attributes(node, apex))
            return false;
        m_out += '>';
        for (xmlNode* child = node->children; child; child = child->next)
            if (!content(child))
                return false;
        m_out += "</";
        appendQualifiedName(m_out, node->ns, node->name);
        m_out += '>';
        m_rendered.resize(scope);
        return true;
    }

private:
    // Comments are dropped, CDATA is written as escaped text and processing instructions are kept.
    // Any other node type, such as an entity reference, fails the canonicalization.
    bool content(xmlNode* node) {
        switch (node->type) {
        case XML_ELEMENT_NODE:
            return element(node, false);
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            appendEscaped(m_out, view(node->content), XmlEscaping::CanonicalText);
            return true;
        case XML_COMMENT_NODE:
            return true;
        case XML_PI_NODE:
            m_out += "<?";
            m_out += view(node->name);
            if (node->content && *node->content) {
                m_out += ' ';
                m_out += view(node->content);
            }
            m_out += "?>";
            return true;
        default:
            return false;
        }
    }

    // Searches newest first, so an inner declaration hides an outer one; a prefix that was never
    // rendered gives an empty URI.
    std::string_view renderedHref(std::string_view prefix) const {
        for (auto it = m_rendered.rbegin(); it != m_rendered.rend(); ++it)
            if (it->prefix == prefix)
                return it->href;
        return {};
    }

    // The apex renders every namespace in scope; a descendant only those it changes.
    void namespaces(xmlNode* node, bool apex) {
        std::vector<NsDecl> declared;
        // For the apex, the loop climbs through the ancestors, and the first declaration found for
        // a prefix, the nearest one, wins; for other elements it looks only at the node itself.
        // The xml prefix is never declared.
        for (xmlNode* n = node; n && n->type == XML_ELEMENT_NODE; n = apex ? n->parent : nullptr) {
            for (xmlNs* ns = n->nsDef; ns; ns = ns->next) {
                const NsDecl decl{view(ns->prefix), view(ns->href)};
                if (isXmlPrefix(decl.prefix))
                    continue;
                const bool shadowed =
                    std::any_of(declared.begin(), declared.end(),
                                [&](const NsDecl& d) { return d.prefix == decl.prefix; });
                if (!shadowed)
                    declared.push_back(decl);
            }
        }
        // Drops declarations equal to the ones already in force. Since a prefix that was never
        // rendered counts as empty, xmlns="" is written only below a rendered non-empty default
        // namespace. Sorting by prefix puts the default namespace, whose prefix is empty, first.
        std::erase_if(declared, [&](const NsDecl& d) { return d.href == renderedHref(d.prefix); });
        std::sort(declared.begin(), declared.end(),
                  [](const NsDecl& a, const NsDecl& b) { return a.prefix < b.prefix; });
        for (const NsDecl& decl : declared) {
            m_out += decl.prefix.empty() ? " xmlns" : " xmlns:";
            m_out += decl.prefix;
            m_out += "=\"";
            appendEscaped(m_out, decl.href, XmlEscaping::CanonicalAttribute);
            m_out += '"';
            m_rendered.push_back(decl);
        }
    }

    // Sorted by namespace URI, then local name; the apex also takes the xml:* attributes of
    // its ancestors that it does not set itself.
    bool attributes(xmlNode* node, bool apex) {
        std::vector<Attr> list;
        // The element's own attributes enter the list first. An ancestor's xml:* attribute is
        // therefore added only when the apex lacks it, and the nearest ancestor's value wins.
        for (xmlAttr* a = node->properties; a; a = a->next)
            list.push_back({a->ns ? view(a->ns->href) : std::string_view(), view(a->name), a});
        for (xmlNode* n = apex ? node->parent : nullptr; n && n->type == XML_ELEMENT_NODE;
             n = n->parent) {
            for (xmlAttr* a = n->properties; a; a = a->next) {
                if (!a->ns || view(a->ns->href) != view(XML_XML_NAMESPACE))
                    continue;
                const bool present = std::any_of(list.begin(), list.end(), [&](const Attr& x) {
                    return x.nsUri == view(XML_XML_NAMESPACE) && x.name == view(a->name);
                });
                if (!present)
                    list.push_back({view(a->ns->href), view(a->name), a});
            }
        }
        // Attributes without a namespace have an empty URI, so they sort before every namespaced
        // attribute.
        std::sort(list.begin(), list.end(), [](const Attr& a, const Attr& b) {
            return a.nsUri != b.nsUri ? a.nsUri < b.nsUri : a.name < b.name;
        });
        for (const Attr& a : list) {
            // Only plain text children are accepted in an attribute value; anything else fails the
            // canonicalization.
            for (xmlNode* c = a.attr->children; c; c = c->next)
                if (c->type != XML_TEXT_NODE)
                    return false;
            m_out += ' ';
            appendQualifiedName(m_out, a.attr->ns, a.attr->name);
            m_out += "=\"";
            for (xmlNode* c = a.attr->children; c; c = c->next)
                appendEscaped(m_out, view(c->content), XmlEscaping::CanonicalAttribute);
            m_out += '"';
        }
        return true;
    }

    std::string& m_out;
    std::vector<NsDecl> m_rendered;
};

} // namespace

// Output is written straight into out after its existing content. On failure, or when apex is null
// or not an element, out is cut back to its starting size.
bool appendCanonicalSubtree(std::string& out, xmlNode* apex) {
    const std::size_t start = out.size();
    Canonicalizer canonicalizer(out);
    if (apex && apex->type == XML_ELEMENT_NODE && canonicalizer.element(apex, true))
        return true;
    out.resize(start);
    return false;
}

} // namespace efdreinf
