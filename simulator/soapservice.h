#pragma once

#include <string>

namespace receitasim {

class BatchProcessor;
class BatchStore;
class SchemaSet;
class XmlSigner;

// Layout 1.x SOAP 1.1 service RecepcaoLoteReinf/ReceberLoteEventos: synchronous, one R-5001
// (R-5011 for R-2099) per event inside a signed retornoLoteEventos.
class SoapService {
public:
    static void handle(const std::string& body, const std::string& transmitter,
                       const SchemaSet& schemas, BatchProcessor& processor, BatchStore& store,
                       const XmlSigner& signer, const std::string& environment, int& status,
                       std::string& response);
};

} // namespace receitasim
