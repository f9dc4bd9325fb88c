#pragma once

#include <openssl/x509.h>

#include <memory>
#include <string>

namespace receitasim {

struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct X509StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using X509StorePtr = std::unique_ptr<X509_STORE, X509StoreFree>;

// Identity and acceptance checks of ICP-Brasil-like certificates.
class CertificateInfo {
public:
    // The CNPJ of an e-CNPJ: SAN otherName 2.16.76.1.3.3, else the digits after ':' in the CN.
    static std::string cnpj(X509* cert);
    // The CPF of an e-CPF: SAN otherName 2.16.76.1.3.1 (birth date, then the 11-digit CPF).
    static std::string cpf(X509* cert);
    static std::string commonName(X509* cert);

    // Empty when the certificate is acceptable as an event signer, else the reason:
    // trusted chain, validity period, end entity only, digital signature key usage.
    static std::string signerProblem(X509* cert, X509_STORE* trusted);

    static X509Ptr fromPem(const std::string& file);
    static X509Ptr fromBase64Der(const std::string& base64);
    static X509StorePtr trustStore(const std::string& caFile);
};

} // namespace receitasim
