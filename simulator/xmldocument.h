#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace receitasim {

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// Parses outside input: no network, no entity expansion; documents carrying a DTD are refused.
class XmlDocument {
public:
    enum class ParseError { None, NotXml, HasDtd };

    static XmlDocument parse(std::string_view bytes);
    static XmlDocument adopt(xmlDoc* doc);

    bool isValid() const { return m_doc != nullptr; }
    ParseError error() const { return m_error; }
    const std::string& errorText() const { return m_errorText; }
    xmlDoc* get() const { return m_doc.get(); }
    xmlNode* root() const;

    // Standalone copy of a subtree (namespaces in use are redeclared on the new root).
    static XmlDocument copyOf(xmlNode* node);
    std::string serialize(bool withDeclaration = true) const;
    std::string canonical() const; // inclusive C14N 1.0

private:
    XmlDocPtr m_doc;
    ParseError m_error = ParseError::None;
    std::string m_errorText;
};

std::string localName(const xmlNode* node);
std::string namespaceOf(const xmlNode* node);
std::string textOf(const xmlNode* node);
std::string attribute(const xmlNode* node, const char* name);
std::vector<xmlNode*> childElements(const xmlNode* node);
xmlNode* child(const xmlNode* node, std::string_view name);
// Follows child names separated by '/'; returns nullptr when a step is missing.
xmlNode* path(const xmlNode* node, std::string_view slashPath);
std::string textAt(const xmlNode* node, std::string_view slashPath);
// Depth-first list of every element below node (node excluded).
void collectElements(xmlNode* node, std::vector<xmlNode*>& out);

std::string xmlEscape(std::string_view text);

} // namespace receitasim
