#pragma once

#include "common/datetime.h"

#include <memory>
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace efdreinf {

// An A1 certificate read from a PKCS#12 (PFX) file: the private key and the end certificate
// only; the chain in the file is not kept, because KeyInfo must carry the end certificate alone.
class Certificate {
public:
    // Throws CertificateError with a Portuguese message for an unreadable file or a wrong
    // password. Loads OpenSSL's legacy provider so that older RC2-encrypted files open.
    static std::shared_ptr<Certificate> loadPkcs12(const std::string& path,
                                                   const std::string& password);
    ~Certificate();
    Certificate(const Certificate&) = delete;
    Certificate& operator=(const Certificate&) = delete;

    // Throws CertificateError when the certificate is expired or not yet valid now.
    void checkValidity() const;

    X509* endCertificate() const { return m_cert; }
    EVP_PKEY* privateKey() const { return m_key; }
    const std::string& path() const { return m_path; }
    std::string subjectName() const;
    orvix::DateTime notBefore() const;
    orvix::DateTime notAfter() const;
    // CNPJ of an e-CNPJ (ICP-Brasil otherName 2.16.76.1.3.3), empty when absent.
    std::string cnpj() const;

private:
    Certificate(std::string path, X509* cert, EVP_PKEY* key);
    std::string m_path;
    X509* m_cert;
    EVP_PKEY* m_key;
};

} // namespace efdreinf
