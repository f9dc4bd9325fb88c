#pragma once

#include "efdreinf/certificate.h"

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace efdreinf {

// Enveloped XMLDSig of one event document: inclusive C14N, RSA-SHA256, SHA-256 digest, one
// reference to the event element's id and only the end certificate in KeyInfo. The
// Signature becomes the last child of the root. The key is prepared once and reused.
class XmlSigner {
public:
    // Checks the certificate's validity first (CertificateError when expired/not yet valid).
    explicit XmlSigner(std::shared_ptr<const Certificate> certificate);
    ~XmlSigner();
    XmlSigner(const XmlSigner&) = delete;
    XmlSigner& operator=(const XmlSigner&) = delete;

    // Returns the signed document (one XML declaration, no reformatting). The event element
    // is the root's first element child and carries the `id` attribute.
    std::string sign(std::string_view eventXml) const;
    // Signs a parsed event document in place.
    void signDocument(xmlDoc* doc) const;
    // Signs the text of an event document as the library's writer makes it, without a tree:
    // the same bytes sign() gives. Empty when the text is not of that plain shape (then sign
    // it through a tree).
    std::string signWritten(std::string_view xml) const;

    const Certificate& certificate() const { return *m_certificate; }

private:
    // Base64 RSA-SHA256 signature of SignedInfo's digest.
    std::string signatureValue(const std::vector<unsigned char>& signedInfoDigest,
                               std::string_view id) const;

    std::shared_ptr<const Certificate> m_certificate;
    struct Key;
    std::unique_ptr<Key> m_key;
};

// Initializes libxml2 and xmlsec once per process (called by the signer and the validator).
void initializeXmlSecurity();

} // namespace efdreinf
