// Certificate checks done before signing, with the Portuguese messages the user sees.
#include "efdreinf/certificate.h"
#include "efdreinf/error.h"
#include "efdreinf/signer.h"
#include "tests/efdreinf/efdreinf_testenv.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdio>

using namespace efdreinf;

namespace {

// Loading the PFX and building a signer from it must raise CertificateError for an unusable
// certificate, and that message is returned. "(no error)" means both steps succeeded, and any
// other exception type propagates to the test.
std::string loadError(const std::filesystem::path& file, const std::string& password) {
    try {
        XmlSigner signer(Certificate::loadPkcs12(file.string(), password));
    } catch (const CertificateError& e) {
        return e.what();
    }
    return "(no error)";
}

// The end certificate of client.pfx must yield the CNPJ 11222333000181, a subject name that
// contains it, and a validity check that does not throw.
TEST(Certificate, ReadsTheEndCertificateAndTheCnpjOfTheSubjectAlternativeName) {
    auto cert = Certificate::loadPkcs12(efdtest::clientPfx().string(), efdtest::pfxPassword());
    EXPECT_EQ(cert->cnpj(), "11222333000181");
    EXPECT_NE(cert->subjectName().find("11222333000181"), std::string::npos);
    EXPECT_NO_THROW(cert->checkValidity());
}

// A self-signed PFX whose validity starts `days` from now (the test certificates have none).
void writeFuturePfx(const std::filesystem::path& file, const std::string& password, long days) {
    // Builds a self-signed X.509 v3 certificate; version value 2 means v3.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 7);
    // notBefore lies days*86400 seconds ahead, so 30 days gives 2,592,000 seconds, and notAfter
    // lies one year after that.
    X509_gmtime_adj(X509_getm_notBefore(cert), days * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), (days + 365) * 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("FUTURA LTDA:11222333000181"),
                               -1, -1, 0);
    // Issuer and subject are the same name, and the certificate is signed with its own key.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    // Packs the key and certificate under friendly name "futura" with no extra CA certificates;
    // the zero arguments take OpenSSL's default algorithms and iteration counts.
    PKCS12* p12 = PKCS12_create(password.c_str(), "futura", key, cert, nullptr, 0, 0, 0, 0, 0);
    FILE* out = std::fopen(file.c_str(), "wb");
    i2d_PKCS12_fp(out, p12);
    std::fclose(out);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(key);
}

// Each row's expected text need only appear somewhere in the message. On a mismatch, loadError
// runs a second time to print the message it actually got.
TEST(Certificate, RefusesUnusableCertificatesWithClearMessages) {
    efdtest::TempDir dir;
    efdtest::writeFile(dir.path() / "garbage.pfx", "not a pfx");
    writeFuturePfx(dir.path() / "future.pfx", "segredo", 30);
    struct Row {
        std::filesystem::path file;
        std::string password;
        const char* expected;
    };
    // The rows cover an expired certificate whose message includes its expiry date, a wrong
    // password, a missing file, a file that is not a PFX, and a certificate that becomes valid 30
    // days from now.
    const Row rows[] = {
        {efdtest::certsDir() / "client-expired.pfx", efdtest::pfxPassword(),
         "Certificado digital vencido em 01/01/2021"},
        {efdtest::clientPfx(), "wrong-password", "Senha do certificado digital incorreta"},
        {dir.path() / "missing.pfx", "x", "Não foi possível abrir o certificado digital"},
        {dir.path() / "garbage.pfx", "x", "não é um PFX válido"},
        {dir.path() / "future.pfx", "segredo", "Certificado digital ainda não é válido"},
    };
    for (const Row& r : rows)
        EXPECT_NE(loadError(r.file, r.password).find(r.expected), std::string::npos)
            << loadError(r.file, r.password);
}

} // namespace
