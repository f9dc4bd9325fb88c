/*
 * Loads every XSD under a folder into compiled libxml2 schemas keyed by target namespace, then
 * validates documents against the schema that matches their root element's namespace. Construction
 * first scans the folder for the signature schema, then compiles each other .xsd. Before
 * compiling, it patches each file's text so that it compiles and can find the signature schema.
 * Validation returns the collected messages, which are empty when the document passes. The set
 * owns the compiled schemas and frees them in its destructor.
 */
#include "simulator/schemaset.h"

#include "simulator/xmldocument.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace receitasim {

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Searching resumes after the inserted text, so a replacement that contains the pattern cannot
// loop.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Keeps at most 20 messages, trims trailing newlines and spaces, and prefixes the line number when
// libxml2 reports one.
void collectError(void* context, xmlErrorPtr error) {
    auto* errors = static_cast<std::vector<std::string>*>(context);
    if (!error || !error->message || errors->size() >= 20)
        return;
    std::string message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    if (error->line > 0)
        message = "linha " + std::to_string(error->line) + ": " + message;
    errors->push_back(message);
}

void ignoreError(void*, xmlErrorPtr) {}

} // namespace

SchemaSet::SchemaSet(const fs::path& folder) {
    // The signature schema's path is spliced into other schemas, which resolve relative
    // paths against their own folder: only an absolute path means the same there.
    const fs::path dir = fs::absolute(folder);
    // If several copies exist, the last one iterated is used.
    fs::path dsig;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.path().filename() == "xmldsig-core-schema.xsd")
            dsig = entry.path();
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const fs::path& file = entry.path();
        // The signature schema is never compiled on its own; the other schemas pull it in through
        // their imports.
        if (file.extension() == ".xsd" && file.filename() != "xmldsig-core-schema.xsd")
            load(file, dsig);
    }
    if (m_schemas.empty())
        throw std::runtime_error("nenhum XSD encontrado em " + dir.string());
}

SchemaSet::~SchemaSet() {
    for (auto& [ns, schema] : m_schemas)
        xmlSchemaFree(schema);
}

void SchemaSet::load(const fs::path& file, const fs::path& dsigFallback) {
    std::string text = readFile(file);
    // Two official return schemas carry an empty minLength facet that no processor accepts.
    replaceAll(text, "<xs:minLength value=\"\"/>", "<xs:minLength value=\"0\"/>");
    // The 1.x batch schemas import a signature schema that is not shipped beside them.
    if (!fs::exists(file.parent_path() / "xmldsig-core-schema.xsd") && !dsigFallback.empty())
        replaceAll(text, "\"./xmldsig-core-schema.xsd\"", "\"" + dsigFallback.string() + "\"");

    // Relative imports resolve against the file's own folder.
    xmlDoc* doc = xmlReadMemory(text.data(), int(text.size()), file.string().c_str(), nullptr,
                                XML_PARSE_NONET);
    if (!doc)
        throw std::runtime_error("XSD ilegivel: " + file.string());
    // The namespace is read before the document is freed below. Schema parser messages are
    // discarded, so a failure surfaces only as the exception.
    const std::string targetNamespace = attribute(xmlDocGetRootElement(doc), "targetNamespace");
    xmlSchemaParserCtxtPtr docParser = xmlSchemaNewDocParserCtxt(doc);
    xmlSchemaSetParserStructuredErrors(docParser, ignoreError, nullptr);
    xmlSchemaPtr schema = xmlSchemaParse(docParser);
    xmlSchemaFreeParserCtxt(docParser);
    xmlFreeDoc(doc);
    if (!schema)
        throw std::runtime_error("XSD nao compila: " + file.string());
    // A later file with the same target namespace replaces the earlier one, whose schema is freed
    // first.
    if (auto old = m_schemas.find(targetNamespace); old != m_schemas.end())
        xmlSchemaFree(old->second);
    m_schemas[targetNamespace] = schema;
}

bool SchemaSet::has(const std::string& targetNamespace) const {
    return m_schemas.count(targetNamespace) > 0;
}

std::vector<std::string> SchemaSet::validate(xmlDoc* doc) const {
    return validate(doc, namespaceOf(xmlDocGetRootElement(doc)));
}

std::vector<std::string> SchemaSet::validate(xmlDoc* doc,
                                             const std::string& targetNamespace) const {
    auto found = m_schemas.find(targetNamespace);
    if (found == m_schemas.end())
        return {"namespace sem leiaute conhecido: " + targetNamespace};
    std::vector<std::string> errors;
    xmlSchemaValidCtxtPtr ctxt = xmlSchemaNewValidCtxt(found->second);
    xmlSchemaSetValidStructuredErrors(ctxt, collectError, &errors);
    const int result = xmlSchemaValidateDoc(ctxt, doc);
    xmlSchemaFreeValidCtxt(ctxt);
    // A failing result with no collected message still yields one entry, so an empty vector always
    // means the document passed.
    if (result != 0 && errors.empty())
        errors.push_back("documento invalido (codigo " + std::to_string(result) + ")");
    return errors;
}

} // namespace receitasim
