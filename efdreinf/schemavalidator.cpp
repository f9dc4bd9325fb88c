/*
 * Validates EFD-Reinf XML against the XSD whose targetNamespace matches the root's namespace.
 * schemaFile scans the schema folder once, schemaFor compiles and caches each schema, and
 * contextFor keeps one validation context per namespace that every later validation reuses; the
 * destructor frees contexts and then schemas. validate(text) first tries a streaming pass with no
 * tree. Only when that pass fails is the text parsed and the tree validated, with collectIssue
 * turning each libxml2 error into a SchemaIssue. check and throwIfAny join a non-empty issue list
 * into one SchemaError.
 */
#include "efdreinf/schemavalidator.h"

#include "efdreinf/error.h"
#include "efdreinf/signer.h"
#include "efdreinf/xmldoc.h"

#include <libxml/xmlschemas.h>

#include <fstream>
#include <limits>
#include <regex>
#include <sstream>

namespace efdreinf {

namespace {

// Only the first 4096 bytes are searched, so the attribute must appear in that head; an unreadable
// file gives an empty head and an empty result.
std::string targetNamespaceOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    static const std::regex pattern("targetNamespace=\"([^\"]+)\"");
    std::smatch match;
    return std::regex_search(head, match, pattern) ? match[1].str() : std::string();
}

std::string replaceAll(std::string text, std::string_view key, const std::string& value) {
    // Each search resumes after the inserted value, so a value containing the key is not
    // rescanned: replacing "%ID%" with "x%ID%" in "%ID%-%ID%" gives "x%ID%-x%ID%" and stops.
    for (auto pos = text.find(key); pos != std::string::npos;
         pos = text.find(key, pos + value.size()))
        text.replace(pos, key.size(), value);
    return text;
}

// The id of the event an element belongs to: the nearest ancestor carrying `id`/`Id`, else
// the event element below the document root.
std::string owningEventId(xmlNode* node) {
    xmlNode* root = nullptr;
    // On each element `id` is checked before `Id`; when none is found, `root` ends as the topmost
    // element, the document root.
    for (; node && node->type == XML_ELEMENT_NODE; node = node->parent) {
        for (const char* name : {"id", "Id"}) {
            std::string value = attribute(node, name);
            if (!value.empty())
                return value;
        }
        root = node;
    }
    xmlNode* event = firstElementChild(root);
    return event ? attribute(event, "id") : std::string();
}

std::string elementPath(xmlNode* node) {
    std::string path;
    for (; node && node->type == XML_ELEMENT_NODE; node = node->parent)
        path = std::string(localName(node)) + (path.empty() ? "" : "/") + path;
    return path;
}

// Serves both schema parsing and validation; `data` is the vector registered with the handler.
// Errors not tied to an element keep empty tag, path and event id but still get line and message.
void collectIssue(void* data, xmlErrorPtr error) {
    auto* issues = static_cast<std::vector<SchemaIssue>*>(data);
    SchemaIssue issue;
    auto* node = static_cast<xmlNode*>(error->node);
    if (node && node->type == XML_ELEMENT_NODE) {
        issue.tag = std::string(localName(node));
        issue.path = elementPath(node);
        issue.eventId = owningEventId(node);
    }
    issue.line = error->line;
    issue.message = error->message ? error->message : "";
    // The default alert format puts its own period after %MSG%, so trailing periods, spaces and
    // newlines are dropped to avoid doubling it.
    while (!issue.message.empty() && (issue.message.back() == '\n' || issue.message.back() == ' ' ||
                                      issue.message.back() == '.'))
        issue.message.pop_back();
    issues->push_back(std::move(issue));
}

} // namespace

SchemaValidator::SchemaValidator(std::filesystem::path folder) : m_folder(std::move(folder)) {
    initializeXmlSecurity();
}

SchemaValidator::~SchemaValidator() {
    for (auto& [ns, context] : m_contexts)
        xmlSchemaFreeValidCtxt(static_cast<xmlSchemaValidCtxtPtr>(context));
    for (auto& [ns, schema] : m_schemas)
        xmlSchemaFree(static_cast<xmlSchemaPtr>(schema));
}

// The first use of a namespace compiles its schema through schemaFor and creates the context;
// later calls return the same context.
void* SchemaValidator::contextFor(const std::string& ns) {
    if (auto it = m_contexts.find(ns); it != m_contexts.end())
        return it->second;
    xmlSchemaValidCtxtPtr ctxt = xmlSchemaNewValidCtxt(static_cast<xmlSchemaPtr>(schemaFor(ns)));
    if (!ctxt)
        throw SchemaError("Não foi possível preparar a validação do schema " + ns + ".");
    m_contexts.emplace(ns, ctxt);
    return ctxt;
}

std::filesystem::path SchemaValidator::schemaFile(const std::string& ns) {
    // Indexing runs once per validator, so a namespace missing from the index throws on every
    // lookup without a rescan.
    if (!m_indexed) {
        std::error_code ec;
        if (!std::filesystem::is_directory(m_folder, ec))
            throw SchemaError("Pasta de schemas da EFD-Reinf não encontrada (" + m_folder.string() +
                              ").");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder, ec)) {
            if (entry.path().extension() != ".xsd")
                continue;
            const std::string target = targetNamespaceOf(entry.path());
            // Files without a targetNamespace, or whose namespace contains "xmldsig", stay out of
            // the index. When two files declare one namespace, emplace keeps the first met, and
            // directory order is unspecified.
            if (!target.empty() && target.find("xmldsig") == std::string::npos)
                m_files.emplace(target, entry.path());
        }
        m_indexed = true;
    }
    const auto it = m_files.find(ns);
    if (it == m_files.end())
        throw SchemaError("Schema não encontrado para o namespace " + ns + " na pasta " +
                          m_folder.string() + ".");
    return it->second;
}

void* SchemaValidator::schemaFor(const std::string& ns) {
    if (auto it = m_schemas.find(ns); it != m_schemas.end())
        return it->second;
    const std::filesystem::path file = schemaFile(ns);
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(file.string().c_str());
    std::vector<SchemaIssue> ignored;
    // Parser errors go to a local vector that is then dropped, so only the null result below
    // reports a bad schema.
    xmlSchemaSetParserStructuredErrors(parser, collectIssue, &ignored);
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!schema)
        throw SchemaError("Schema inválido: " + file.string() + ".");
    m_schemas.emplace(ns, schema);
    return schema;
}

namespace {

// The default namespace the root start tag declares, when the text starts the plain way this
// library writes documents (declaration, root with `xmlns`, no DTD); empty otherwise.
std::string rootNamespaceOfText(std::string_view xml) {
    if (xml.find("<!") != std::string_view::npos)
        return {}; // DTDs, comments, CDATA: read as a tree
    std::size_t start = xml.find('<');
    if (start != std::string_view::npos && xml.compare(start, 5, "<?xml") == 0)
        start = xml.find('<', start + 1);
    const std::size_t end = xml.find('>', start);
    if (start == std::string_view::npos || end == std::string_view::npos)
        return {};
    const std::string_view tag = xml.substr(start, end - start);
    constexpr std::string_view Declaration = " xmlns=\"";
    const std::size_t at = tag.find(Declaration);
    // A colon before the declaration means a prefixed root name or an earlier prefixed attribute,
    // which this reading does not resolve.
    if (at == std::string_view::npos || tag.find(':') < at)
        return {};
    const std::size_t value = at + Declaration.size();
    const std::size_t close = tag.find('"', value);
    if (close == std::string_view::npos)
        return {};
    const std::string_view ns = tag.substr(value, close - value);
    // A value holding a reference would need decoding, so it is refused rather than returned raw.
    return ns.find('&') == std::string_view::npos ? std::string(ns) : std::string();
}

} // namespace

bool SchemaValidator::validWhileReading(std::string_view xml) {
    const std::string ns = rootNamespaceOfText(xml);
    // xmlParserInputBufferCreateMem takes an int length, so longer text goes the tree way.
    if (ns.empty() || xml.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    auto ctxt = static_cast<xmlSchemaValidCtxtPtr>(contextFor(ns));
    // The input belongs to the parser the validation makes; no tree is built.
    xmlParserInputBufferPtr input = xmlParserInputBufferCreateMem(
        xml.data(), static_cast<int>(xml.size()), XML_CHAR_ENCODING_UTF8);
    if (!input)
        return false;
    std::vector<SchemaIssue> ignored;
    // The handler is removed afterwards so that the reused context keeps no pointer to this local
    // vector.
    xmlSchemaSetValidStructuredErrors(ctxt, collectIssue, &ignored);
    const int result =
        xmlSchemaValidateStream(ctxt, input, XML_CHAR_ENCODING_UTF8, nullptr, nullptr);
    xmlSchemaSetValidStructuredErrors(ctxt, nullptr, nullptr);
    return result == 0 && ignored.empty();
}

std::vector<SchemaIssue> SchemaValidator::validate(std::string_view xml) {
    // Most documents are valid, and a streaming pass says so without building a tree; a
    // document with issues is read into one, whose nodes give each issue its path and event.
    if (validWhileReading(xml))
        return {};
    // Reached for invalid text, malformed text, and text whose namespace could not be read
    // plainly. The parse either explains the malformation or the tree validation below locates
    // each issue.
    std::string error;
    XmlDocPtr doc = parseUntrusted(xml, error);
    if (!doc)
        return {SchemaIssue{{}, {}, {}, 0, "XML malformado: " + error}};
    return validate(doc.get());
}

std::vector<SchemaIssue> SchemaValidator::validate(xmlDoc* doc) {
    xmlNode* root = xmlDocGetRootElement(doc);
    // A root without a namespace gives an empty key, and schemaFile throws for it because the
    // index never holds an empty namespace.
    const std::string ns =
        root->ns && root->ns->href ? reinterpret_cast<const char*>(root->ns->href) : std::string();
    auto ctxt = static_cast<xmlSchemaValidCtxtPtr>(contextFor(ns));
    std::vector<SchemaIssue> issues;
    xmlSchemaSetValidStructuredErrors(ctxt, collectIssue, &issues);
    const int result = xmlSchemaValidateDoc(ctxt, doc);
    xmlSchemaSetValidStructuredErrors(ctxt, nullptr, nullptr);
    // A failed result with no reported error still yields one issue, so an invalid document never
    // comes back as an empty list.
    if (result != 0 && issues.empty())
        issues.push_back(SchemaIssue{{}, {}, {}, 0, "falha interna na validação do schema"});
    return issues;
}

std::string SchemaValidator::formatIssue(const SchemaIssue& issue, std::string_view format) {
    std::string text(format);
    text = replaceAll(text, "%TAGNIVEL%", issue.path);
    text = replaceAll(text, "%ID%", issue.eventId);
    text = replaceAll(text, "%TAG%", issue.tag);
    text = replaceAll(text, "%DESCRICAO%", "linha " + std::to_string(issue.line));
    return replaceAll(text, "%MSG%", issue.message);
}

void SchemaValidator::check(std::string_view xml) {
    throwIfAny(validate(xml));
}

void SchemaValidator::check(xmlDoc* doc) {
    throwIfAny(validate(doc));
}

void SchemaValidator::throwIfAny(const std::vector<SchemaIssue>& issues) const {
    if (issues.empty())
        return;
    std::ostringstream message;
    message << "Erro de validação do schema da EFD-Reinf:";
    for (const auto& issue : issues)
        message << "\n" << formatIssue(issue, m_alertFormat);
    throw SchemaError(message.str());
}

} // namespace efdreinf
