/*
 * Checks and produces enveloped XML signatures with xmlsec over OpenSSL. ensureXmlSecReady
 * initialises the libraries once per process and is called before any other xmlsec use, both in
 * verify and in the signer constructor. verify stops at the first failure it finds: no Signature
 * as the root's last element, a structure outside the fixed profile, an unreadable certificate, a
 * certificate refused by CertificateInfo against m_trusted, then the cryptographic check.
 * XmlSigner keeps one xmlsec key with its certificate and serialises signing under a mutex.
 */
#include "simulator/xmlsignature.h"

#include "simulator/xmldocument.h"

#include <openssl/pem.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <cstdio>
#include <stdexcept>

namespace receitasim {

namespace {

// Standard W3C algorithm identifiers, compared literally against the Algorithm attributes.
constexpr const char* DsigNs = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* C14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr const char* RsaSha256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
constexpr const char* Sha256 = "http://www.w3.org/2001/04/xmlenc#sha256";
constexpr const char* Enveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

// sign appends the signature as the root's last child, which is where verify looks for it.
xmlNode* lastElement(xmlNode* node) {
    auto children = childElements(node);
    return children.empty() ? nullptr : children.back();
}

// Registers id and Id attributes as XML IDs so that a "#id" reference URI resolves. It runs before
// each sign and each verify.
void registerIds(xmlDoc* doc) {
    const xmlChar* ids[] = {BAD_CAST "id", BAD_CAST "Id", nullptr};
    xmlSecAddIDs(doc, xmlDocGetRootElement(doc), ids);
}

} // namespace

void ensureXmlSecReady() {
    static std::once_flag once;
    // If this lambda throws, std::call_once leaves the flag unset, so the next call tries again.
    std::call_once(once, [] {
        xmlInitParser();
        if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            throw std::runtime_error("xmlsec nao inicializou");
        // One-line base64 values; a zero line size is not supported by xmlsec.
        xmlSecBase64SetDefaultLineSize(1 << 20);
        // Verification failures are reported as occurrences, not on stderr.
        xmlSecErrorsDefaultCallbackEnableOutput(0);
    });
}

// Returns an empty string when the structure fits the profile. Missing elements give null children
// and empty attributes, so they fail the comparisons instead of crashing.
std::string SignatureVerifier::structureProblem(xmlNode* signature,
                                                const std::string& eventId) const {
    xmlNode* signedInfo = child(signature, "SignedInfo");
    if (attribute(child(signedInfo, "CanonicalizationMethod"), "Algorithm") != C14n)
        return "CanonicalizationMethod diferente de C14N (REC-xml-c14n-20010315).";
    if (attribute(child(signedInfo, "SignatureMethod"), "Algorithm") != RsaSha256)
        return "SignatureMethod diferente de RSA-SHA256.";
    std::vector<xmlNode*> references;
    for (xmlNode* node : childElements(signedInfo))
        if (localName(node) == "Reference")
            references.push_back(node);
    if (references.size() != 1)
        return "A assinatura deve conter exatamente uma referencia.";
    xmlNode* reference = references.front();
    if (attribute(reference, "URI") != "#" + eventId)
        return "A referencia da assinatura nao aponta para o Id do evento.";
    auto transforms = childElements(child(reference, "Transforms"));
    // Two different algorithms, each of which must be enveloped or C14N, means exactly one of
    // each, in either order.
    if (transforms.size() != 2 ||
        attribute(transforms[0], "Algorithm") == attribute(transforms[1], "Algorithm"))
        return "A referencia deve conter exatamente duas transformacoes distintas.";
    for (xmlNode* transform : transforms) {
        const std::string algorithm = attribute(transform, "Algorithm");
        if (algorithm != Enveloped && algorithm != C14n)
            return "Transformacao nao permitida: " + algorithm + ".";
    }
    if (attribute(child(reference, "DigestMethod"), "Algorithm") != Sha256)
        return "DigestMethod diferente de SHA-256.";
    auto x509Data = childElements(child(child(signature, "KeyInfo"), "X509Data"));
    // X509Data must hold exactly one child element, and it must be X509Certificate.
    if (x509Data.size() != 1 || localName(x509Data[0]) != "X509Certificate")
        return "KeyInfo deve conter somente um X509Certificate (certificado do assinante).";
    return {};
}

SignatureCheck SignatureVerifier::verify(xmlDoc* doc, const std::string& eventId) const {
    ensureXmlSecReady();
    SignatureCheck check;
    xmlNode* signature = lastElement(xmlDocGetRootElement(doc));
    if (!signature || localName(signature) != "Signature" || namespaceOf(signature) != DsigNs) {
        check.problem = "Evento sem assinatura digital.";
        return check;
    }
    if (check.problem = structureProblem(signature, eventId); !check.ok())
        return check;
    check.signer =
        CertificateInfo::fromBase64Der(textAt(signature, "KeyInfo/X509Data/X509Certificate"));
    if (!check.signer) {
        check.problem = "Certificado do assinante ilegivel.";
        return check;
    }
    if (check.problem = CertificateInfo::signerProblem(check.signer.get(), m_trusted); !check.ok())
        return check;

    // Same-document URIs only, so verification never fetches external content.
    registerIds(doc);
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    xmlSecKeyPtr key = xmlSecKeyCreate();
    // The key comes from the embedded certificate, already checked above, rather than being
    // resolved from KeyInfo. The context frees signKey when it is destroyed.
    xmlSecKeySetValue(key, xmlSecOpenSSLEvpKeyAdopt(X509_get_pubkey(check.signer.get())));
    ctx->signKey = key;
    // A return of 0 only means processing completed; status tells whether the signature matched.
    const bool verified =
        xmlSecDSigCtxVerify(ctx, signature) == 0 && ctx->status == xmlSecDSigStatusSucceeded;
    xmlSecDSigCtxDestroy(ctx);
    if (!verified)
        check.problem = "Assinatura digital invalida: o conteudo do evento foi alterado ou a "
                        "assinatura nao corresponde ao certificado.";
    return check;
}

XmlSigner::XmlSigner(EVP_PKEY* key, X509* cert) {
    ensureXmlSecReady();
    // Adopting takes a reference, so one is added here and the caller keeps its own; fromPemFiles
    // frees its copy afterwards.
    EVP_PKEY_up_ref(key);
    xmlSecKeyPtr secKey = xmlSecKeyCreate();
    xmlSecKeySetValue(secKey, xmlSecOpenSSLEvpKeyAdopt(key));
    xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(secKey, xmlSecOpenSSLKeyDataX509Id);
    // The certificate is copied twice, once as the key's certificate and once into the certificate
    // list, because each copy is adopted separately.
    xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, X509_dup(cert));
    xmlSecOpenSSLKeyDataX509AdoptCert(x509, X509_dup(cert));
    m_key = secKey;
}

XmlSigner::~XmlSigner() {
    xmlSecKeyDestroy(static_cast<xmlSecKeyPtr>(m_key));
}

// The key is read without a password callback. A missing file or an unparsable key throws
// std::runtime_error.
std::unique_ptr<XmlSigner> XmlSigner::fromPemFiles(const std::string& certFile,
                                                   const std::string& keyFile) {
    X509Ptr cert = CertificateInfo::fromPem(certFile);
    FILE* in = std::fopen(keyFile.c_str(), "r");
    if (!in)
        throw std::runtime_error("nao foi possivel abrir a chave " + keyFile);
    EVP_PKEY* key = PEM_read_PrivateKey(in, nullptr, nullptr, nullptr);
    std::fclose(in);
    if (!key)
        throw std::runtime_error("chave PEM invalida: " + keyFile);
    auto signer = std::make_unique<XmlSigner>(key, cert.get());
    EVP_PKEY_free(key);
    return signer;
}

void XmlSigner::sign(xmlDoc* doc, const std::string& id) const {
    xmlNode* root = xmlDocGetRootElement(doc);
    // Template using inclusive C14N and RSA-SHA256, appended to the root. Its reference to "#id"
    // applies enveloped then C14N and is digested with SHA-256, matching the profile verify
    // enforces.
    xmlNodePtr signature = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId,
                                                     xmlSecTransformRsaSha256Id, nullptr);
    xmlAddChild(root, signature);
    const std::string uri = "#" + id;
    xmlNodePtr reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id,
                                                           nullptr, BAD_CAST uri.c_str(), nullptr);
    xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(reference, xmlSecTransformInclC14NId);
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    // An empty X509Certificate that xmlsec fills with the signer's certificate while signing.
    xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(keyInfo));
    registerIds(doc);

    // The key is lent to the context rather than duplicated: duplicating it costs about as
    // much as the RSA signature itself. Signing is serialised for that reason.
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    int result = -1;
    {
        std::lock_guard lock(m_mutex);
        ctx->signKey = static_cast<xmlSecKeyPtr>(m_key);
        result = xmlSecDSigCtxSign(ctx, signature);
        // Detaching the shared key before destroying the context keeps the context from freeing
        // it; the destructor releases it instead.
        ctx->signKey = nullptr;
    }
    xmlSecDSigCtxDestroy(ctx);
    // Any failure is raised as std::runtime_error naming the id.
    if (result < 0)
        throw std::runtime_error("falha ao assinar o documento " + id);
}

} // namespace receitasim
