#pragma once

#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace receitasim {

// Every official XSD of the schema folder, compiled once and looked up by target namespace.
class SchemaSet {
public:
    // Loads every *.xsd below dir; throws std::runtime_error when the folder holds none.
    explicit SchemaSet(const std::filesystem::path& dir);
    ~SchemaSet();
    SchemaSet(const SchemaSet&) = delete;
    SchemaSet& operator=(const SchemaSet&) = delete;

    bool has(const std::string& targetNamespace) const;
    // Validates a whole document against the schema of its root namespace; returns the
    // errors (empty when valid). Safe to call from several threads.
    std::vector<std::string> validate(xmlDoc* doc) const;
    std::vector<std::string> validate(xmlDoc* doc, const std::string& targetNamespace) const;
    size_t size() const { return m_schemas.size(); }

private:
    void load(const std::filesystem::path& file, const std::filesystem::path& dsigFallback);

    std::map<std::string, xmlSchemaPtr> m_schemas;
};

} // namespace receitasim
