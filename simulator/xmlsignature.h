#pragma once

#include "simulator/certificateinfo.h"

#include <libxml/tree.h>
#include <openssl/evp.h>

#include <memory>
#include <mutex>
#include <string>

namespace receitasim {

// Initialises libxml2 + xmlsec + its OpenSSL backend once per process.
void ensureXmlSecReady();

struct SignatureCheck {
    std::string problem; // empty when the signature and the signer are acceptable
    X509Ptr signer;
    bool ok() const { return problem.empty(); }
};

// Checks the enveloped XML-DSig of one event document the way the Receita describes it:
// fixed algorithms, one reference to the event's id, one end-entity certificate, then the
// cryptographic check with the certificate's own public key.
class SignatureVerifier {
public:
    explicit SignatureVerifier(X509_STORE* trusted) : m_trusted(trusted) {}
    SignatureCheck verify(xmlDoc* doc, const std::string& eventId) const;

private:
    std::string structureProblem(xmlNode* signature, const std::string& eventId) const;
    X509_STORE* m_trusted;
};

// Signs documents (enveloped, inclusive C14N, RSA-SHA256, SHA-256, URI "#id") with one key.
class XmlSigner {
public:
    XmlSigner(EVP_PKEY* key, X509* cert); // both are copied
    ~XmlSigner();
    XmlSigner(const XmlSigner&) = delete;
    XmlSigner& operator=(const XmlSigner&) = delete;

    static std::unique_ptr<XmlSigner> fromPemFiles(const std::string& certFile,
                                                   const std::string& keyFile);

    // Appends the Signature as the last child of the root; throws on failure.
    void sign(xmlDoc* doc, const std::string& id) const;

private:
    void* m_key = nullptr; // xmlSecKeyPtr, kept opaque to spare includers the xmlsec headers
    mutable std::mutex m_mutex;
};

} // namespace receitasim
