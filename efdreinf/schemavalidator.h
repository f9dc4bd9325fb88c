#pragma once

#include <libxml/tree.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace efdreinf {

struct SchemaIssue {
    std::string eventId; // id of the event the element belongs to, when known
    std::string path;    // element path below the document root
    std::string tag;     // element name
    int line = 0;
    std::string message; // libxml2's message
};

// Validates documents against the official XSD of their namespace, found in a schema folder
// (the official package: subfolders v2_01_02, v1_05_01, lote-assincrono-v1_00_00 ...).
// Compiled schemas are kept for the validator's life. Not thread-safe.
class SchemaValidator {
public:
    // Alert format of each issue: TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.
    static constexpr const char* DefaultAlertFormat =
        "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

    explicit SchemaValidator(std::filesystem::path folder);
    ~SchemaValidator();
    SchemaValidator(const SchemaValidator&) = delete;
    SchemaValidator& operator=(const SchemaValidator&) = delete;

    std::vector<SchemaIssue> validate(std::string_view xml);
    std::vector<SchemaIssue> validate(xmlDoc* doc);
    // Throws SchemaError whose message lists every issue in the alert format.
    void check(std::string_view xml);
    void check(xmlDoc* doc);
    void setAlertFormat(std::string format) { m_alertFormat = std::move(format); }

    static std::string formatIssue(const SchemaIssue& issue,
                                   std::string_view format = DefaultAlertFormat);
    const std::filesystem::path& folder() const { return m_folder; }

private:
    void* schemaFor(const std::string& ns);
    void* contextFor(const std::string& ns); // validation contexts are reused per schema
    void throwIfAny(const std::vector<SchemaIssue>& issues) const;
    // True when the text, read once without a tree, is valid against its namespace's schema;
    // false also when it cannot be told that way (the tree says why).
    bool validWhileReading(std::string_view xml);
    std::filesystem::path schemaFile(const std::string& ns);

    std::filesystem::path m_folder;
    std::map<std::string, std::filesystem::path> m_files; // namespace -> xsd
    bool m_indexed = false;
    std::string m_alertFormat = DefaultAlertFormat;
    std::map<std::string, void*> m_schemas;  // namespace -> xmlSchemaPtr
    std::map<std::string, void*> m_contexts; // namespace -> xmlSchemaValidCtxtPtr
};

} // namespace efdreinf
