/*
 * Reads identity data from X.509 certificates and checks them for signing. CNPJ and CPF are looked
 * up first in subjectAltName otherName entries by OID and, failing that, in the digits after the
 * last colon of the subject common name. signerProblem verifies the chain against a given store,
 * rejects CA certificates and keys without signing usage, and returns a message or an empty
 * string. The loaders build certificates and trust stores from PEM files or Base64 DER text.
 */
#include "simulator/certificateinfo.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace receitasim {

namespace {

constexpr const char* CnpjOid = "2.16.76.1.3.3";
constexpr const char* CpfOid = "2.16.76.1.3.1";

// Keeps only the decimal digits, so the punctuation of a formatted number is dropped.
std::string digitsOf(const std::string& text) {
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](unsigned char c) { return std::isdigit(c); });
    return out;
}

// Only the four string types are read; any other ASN.1 type, or a missing value, yields an empty
// string.
std::string otherNameValue(const OTHERNAME* other) {
    const ASN1_TYPE* value = other->value;
    if (!value)
        return {};
    switch (value->type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_IA5STRING: {
        const ASN1_STRING* s = value->value.asn1_string;
        return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                           static_cast<size_t>(ASN1_STRING_length(s)));
    }
    default:
        return {};
    }
}

} // namespace

namespace {

std::string otherNameOf(X509* cert, const std::string& oidWanted) {
    // X509_get_ext_d2i returns a decoded structure owned here, hence the free below; a certificate
    // without the extension gives null, and the loop then does not run.
    auto* names =
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    std::string found;
    // Stops at the first otherName whose OID matches.
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names) && found.empty(); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        if (name->type != GEN_OTHERNAME)
            continue;
        char oid[64] = {};
        // The final 1 asks for the numeric dotted form, which is the form of the OID constants
        // above.
        OBJ_obj2txt(oid, sizeof oid, name->d.otherName->type_id, 1);
        if (oidWanted == oid)
            found = otherNameValue(name->d.otherName);
    }
    GENERAL_NAMES_free(names);
    return found;
}

} // namespace

std::string CertificateInfo::cnpj(X509* cert) {
    if (!cert)
        return {};
    // The otherName value counts only when it has exactly 14 digits; otherwise the CN suffix is
    // tried.
    const std::string found = digitsOf(otherNameOf(cert, CnpjOid));
    if (found.size() == 14)
        return found;
    const std::string cn = commonName(cert);
    const size_t colon = cn.rfind(':');
    const std::string suffix =
        colon == std::string::npos ? std::string() : digitsOf(cn.substr(colon + 1));
    return suffix.size() == 14 ? suffix : std::string();
}

std::string CertificateInfo::cpf(X509* cert) {
    if (!cert)
        return {};
    // The otherName text must have at least 19 characters; the 11 characters starting at offset 8
    // are returned without digit filtering.
    const std::string data = otherNameOf(cert, CpfOid);
    if (data.size() >= 19)
        return data.substr(8, 11);
    // Fallback: the digits after the last colon of the CN, kept only when there are exactly 11.
    const std::string cn = commonName(cert);
    const size_t colon = cn.rfind(':');
    const std::string suffix =
        colon == std::string::npos ? std::string() : digitsOf(cn.substr(colon + 1));
    return suffix.size() == 11 ? suffix : std::string();
}

std::string CertificateInfo::commonName(X509* cert) {
    // The zeroed buffer gives an empty name for a null certificate or a missing CN; longer names
    // are cut to 255 characters.
    char buffer[256] = {};
    if (cert)
        X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, buffer,
                                  sizeof buffer);
    return buffer;
}

std::string CertificateInfo::signerProblem(X509* cert, X509_STORE* trusted) {
    if (!cert)
        return "Certificado do assinante ausente.";
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, trusted, cert, nullptr);
    const bool chainOk = X509_verify_cert(ctx) == 1;
    // The error is read before the context is freed.
    const int error = X509_STORE_CTX_get_error(ctx);
    X509_STORE_CTX_free(ctx);
    if (!chainOk) {
        if (error == X509_V_ERR_CERT_HAS_EXPIRED)
            return "Certificado do assinante fora do prazo de validade (expirado).";
        if (error == X509_V_ERR_CERT_NOT_YET_VALID)
            return "Certificado do assinante ainda nao valido.";
        return std::string("Cadeia de certificacao do assinante invalida: ") +
               X509_verify_cert_error_string(error) + ".";
    }
    // A certificate that chains correctly but is itself a CA is refused.
    if (X509_check_ca(cert) != 0)
        return "Certificado do assinante pertence a uma autoridade certificadora.";
    const uint32_t usage = X509_get_key_usage(cert);
    // UINT32_MAX means there is no key usage extension, which is accepted; otherwise digital
    // signature or non-repudiation must be set.
    if (usage != UINT32_MAX && !(usage & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)))
        return "Uso da chave do certificado nao permite assinatura digital.";
    return {};
}

X509Ptr CertificateInfo::fromPem(const std::string& file) {
    // Throws when the file cannot be opened or holds no PEM certificate; only the first
    // certificate in the file is read.
    FILE* in = std::fopen(file.c_str(), "r");
    if (!in)
        throw std::runtime_error("nao foi possivel abrir o certificado " + file);
    X509* cert = PEM_read_X509(in, nullptr, nullptr, nullptr);
    std::fclose(in);
    if (!cert)
        throw std::runtime_error("certificado PEM invalido: " + file);
    return X509Ptr(cert);
}

X509Ptr CertificateInfo::fromBase64Der(const std::string& base64) {
    // Whitespace and line breaks are removed before decoding; a decode failure returns null
    // instead of throwing, and a null from d2i_X509 is passed on as well.
    std::string clean;
    std::copy_if(base64.begin(), base64.end(), std::back_inserter(clean),
                 [](unsigned char c) { return !std::isspace(c); });
    std::string der(clean.size(), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                                       reinterpret_cast<const unsigned char*>(clean.data()),
                                       static_cast<int>(clean.size()));
    if (length <= 0)
        return nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    return X509Ptr(d2i_X509(nullptr, &bytes, length));
}

X509StorePtr CertificateInfo::trustStore(const std::string& caFile) {
    X509StorePtr store(X509_STORE_new());
    // Throws when the CA file cannot be loaded into the new store.
    if (X509_STORE_load_file(store.get(), caFile.c_str()) != 1)
        throw std::runtime_error("nao foi possivel carregar a AC " + caFile);
    return store;
}

} // namespace receitasim
