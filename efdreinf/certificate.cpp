/*
 * Loads a PKCS#12 file through OpenSSL into an owned certificate and private key, and answers
 * questions about that certificate: its validity window, common name, dates and the CNPJ held in a
 * subject alternative name. loadPkcs12 is the only way to build a Certificate. It loads the
 * providers once per process, checks the password against the file's MAC before parsing, and frees
 * the chain right after parsing. The destructor frees both handles, so endCertificate and
 * privateKey hand out borrowed pointers that are valid only while the object lives.
 */
#include "efdreinf/certificate.h"

#include "efdreinf/error.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <mutex>

namespace efdreinf {

namespace {

void loadProviders() {
    // call_once ensures the providers are loaded only once, even when several threads load
    // certificates at the same time.
    static std::once_flag once;
    std::call_once(once, [] {
        // Loading "legacy" explicitly disables the implicit default provider: load both.
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
    });
}

// A null time, or one that ASN1_TIME_to_tm cannot convert, yields a default DateTime. The tm
// fields count years from 1900 and months from zero, so tm_year 100 and tm_mon 0 become year 2000,
// month 1.
orvix::DateTime fromAsn1(const ASN1_TIME* time) {
    std::tm tm{};
    if (!time || ASN1_TIME_to_tm(time, &tm) != 1)
        return {};
    return orvix::DateTime::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                    tm.tm_min, tm.tm_sec);
}

} // namespace

Certificate::Certificate(std::string path, X509* cert, EVP_PKEY* key)
    : m_path(std::move(path)), m_cert(cert), m_key(key) {}

Certificate::~Certificate() {
    X509_free(m_cert);
    EVP_PKEY_free(m_key);
}

std::shared_ptr<Certificate> Certificate::loadPkcs12(const std::string& path,
                                                     const std::string& password) {
    loadProviders();
    BIO* bio = BIO_new_file(path.c_str(), "rb");
    if (!bio)
        throw CertificateError("Não foi possível abrir o certificado digital (" + path + ").");
    PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    if (!p12) {
        ERR_clear_error();
        throw CertificateError("O arquivo do certificado digital não é um PFX válido (" + path +
                               ").");
    }
    // Checking the MAC first separates a wrong password from other parse failures, so the message
    // can name the password. ERR_clear_error empties OpenSSL's per-thread error queue, so later
    // OpenSSL calls do not see stale errors.
    if (PKCS12_verify_mac(p12, password.c_str(), static_cast<int>(password.size())) != 1) {
        PKCS12_free(p12);
        ERR_clear_error();
        throw CertificateError("Senha do certificado digital incorreta (" + path + ").");
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    const int ok = PKCS12_parse(p12, password.c_str(), &key, &cert, &chain);
    PKCS12_free(p12);
    sk_X509_pop_free(chain, X509_free);
    // PKCS12_parse can report success without returning a key or a certificate, so either one
    // missing is refused. Whichever of the two was returned is freed here.
    if (ok != 1 || !key || !cert) {
        X509_free(cert);
        EVP_PKEY_free(key);
        ERR_clear_error();
        throw CertificateError("Não foi possível ler a chave privada do certificado digital (" +
                               path + ").");
    }
    // std::make_shared cannot call the private constructor, so the object is created with new and
    // handed to the shared_ptr.
    return std::shared_ptr<Certificate>(new Certificate(path, cert, key));
}

void Certificate::checkValidity() const {
    // X509_cmp_current_time is negative for a time before now and positive for one after. A past
    // notAfter means the certificate has expired, and a future notBefore means it is not yet
    // valid.
    if (X509_cmp_current_time(X509_get0_notAfter(m_cert)) < 0)
        throw CertificateError("Certificado digital vencido em " + notAfter().format("dd/mm/yyyy") +
                               " (" + subjectName() + ").");
    if (X509_cmp_current_time(X509_get0_notBefore(m_cert)) > 0)
        throw CertificateError("Certificado digital ainda não é válido: válido a partir de " +
                               notBefore().format("dd/mm/yyyy") + " (" + subjectName() + ").");
}

std::string Certificate::subjectName() const {
    char buffer[512];
    // Only the subject's common name is read, into a fixed 512-byte buffer.
    X509_NAME_get_text_by_NID(X509_get_subject_name(m_cert), NID_commonName, buffer, sizeof buffer);
    return buffer;
}

orvix::DateTime Certificate::notBefore() const {
    return fromAsn1(X509_get0_notBefore(m_cert));
}

orvix::DateTime Certificate::notAfter() const {
    return fromAsn1(X509_get0_notAfter(m_cert));
}

std::string Certificate::cnpj() const {
    auto* names = static_cast<GENERAL_NAMES*>(
        X509_get_ext_d2i(m_cert, NID_subject_alt_name, nullptr, nullptr));
    if (!names)
        return {};
    std::string result;
    // The search stops at the first otherName with this OID whose value is a string type. Any
    // later entries are ignored.
    ASN1_OBJECT* cnpjOid = OBJ_txt2obj("2.16.76.1.3.3", 1);
    for (int i = 0; i < sk_GENERAL_NAME_num(names) && result.empty(); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        if (name->type != GEN_OTHERNAME || OBJ_cmp(name->d.otherName->type_id, cnpjOid) != 0)
            continue;
        const ASN1_TYPE* value = name->d.otherName->value;
        // Issuers use OCTET STRING or one of the string types: every one is an ASN1_STRING.
        if (value && value->type != V_ASN1_NULL && value->type != V_ASN1_BOOLEAN &&
            value->type != V_ASN1_OBJECT) {
            const ASN1_STRING* text = value->value.asn1_string;
            result.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)),
                          static_cast<std::size_t>(ASN1_STRING_length(text)));
        }
    }
    // Both the OID object and the decoded name stack are owned by this function and are freed on
    // every path past the null check.
    ASN1_OBJECT_free(cnpjOid);
    GENERAL_NAMES_free(names);
    return result;
}

} // namespace efdreinf
