#include "signer.h"

#include "error.h"
#include "xmldoc.h"

#include <libxml/parser.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <mutex>

namespace efdreinf {

namespace {

// A value of 0 breaks signing; a line far longer than any certificate keeps base64 on one line.
constexpr int OneLineBase64 = 1 << 16;

void removeWhitespaceNodes(xmlNode* node) {
    for (xmlNode* child = node->children; child;) {
        xmlNode* next = child->next;
        if (child->type == XML_TEXT_NODE && xmlIsBlankNode(child)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            removeWhitespaceNodes(child);
        }
        child = next;
    }
}

// xmlsec frames the certificate's base64 with line breaks; KeyInfo is not signed, so the
// text can be trimmed after signing.
void trimCertificateText(xmlNode* signature) {
    xmlNode* keyInfo = xmlSecFindChild(signature, xmlSecNodeKeyInfo, xmlSecDSigNs);
    xmlNode* data = keyInfo ? xmlSecFindChild(keyInfo, xmlSecNodeX509Data, xmlSecDSigNs) : nullptr;
    for (xmlNode* cert = data ? data->children : nullptr; cert; cert = cert->next) {
        if (cert->type != XML_ELEMENT_NODE)
            continue;
        std::string text = nodeText(cert);
        const auto first = text.find_first_not_of(" \r\n\t");
        const auto last = text.find_last_not_of(" \r\n\t");
        text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        xmlNodeSetContent(cert, reinterpret_cast<const xmlChar*>(text.c_str()));
    }
}

void removeOldSignatures(xmlNode* root) {
    for (xmlNode* child = firstElementChild(root); child;) {
        xmlNode* next = nextElement(child);
        if (localName(child) == "Signature" && child->ns &&
            xmlStrEqual(child->ns->href, xmlSecDSigNs)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
}

} // namespace

void initializeXmlSecurity() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            throw ReinfError("Não foi possível inicializar a biblioteca de assinatura (xmlsec).");
        xmlSecBase64SetDefaultLineSize(OneLineBase64);
    });
}

struct XmlSigner::Key {
    xmlSecKeyPtr key = nullptr;
    ~Key() {
        if (key)
            xmlSecKeyDestroy(key);
    }
};

XmlSigner::XmlSigner(std::shared_ptr<const Certificate> certificate)
    : m_certificate(std::move(certificate)), m_key(std::make_unique<Key>()) {
    initializeXmlSecurity();
    m_certificate->checkValidity();
    EVP_PKEY* pkey = m_certificate->privateKey();
    EVP_PKEY_up_ref(pkey);
    xmlSecKeyDataPtr keyData = xmlSecOpenSSLEvpKeyAdopt(pkey);
    m_key->key = xmlSecKeyCreate();
    xmlSecKeyDataPtr x509 =
        m_key->key ? xmlSecKeyEnsureData(m_key->key, xmlSecOpenSSLKeyDataX509Id) : nullptr;
    X509* leaf = m_certificate->endCertificate();
    if (!keyData || !x509 || xmlSecKeySetValue(m_key->key, keyData) < 0 ||
        xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, X509_dup(leaf)) < 0 ||
        xmlSecOpenSSLKeyDataX509AdoptCert(x509, X509_dup(leaf)) < 0)
        throw CertificateError("Não foi possível preparar a chave do certificado digital (" +
                               m_certificate->path() + ").");
}

XmlSigner::~XmlSigner() = default;

std::string XmlSigner::sign(std::string_view eventXml) const {
    XmlDocPtr doc = parseXml<ReinfError>(eventXml, "XML do evento inválido para assinatura");
    signDocument(doc.get());
    return serializeDocument(doc.get());
}

void XmlSigner::signDocument(xmlDoc* doc) const {
    xmlNode* root = xmlDocGetRootElement(doc);
    xmlNode* event = firstElementChild(root);
    const std::string id = event ? attribute(event, "id") : std::string();
    removeOldSignatures(root); // re-signing replaces the signature instead of adding one
    if (id.empty())
        throw ReinfError("XML do evento sem o atributo id no elemento do evento.");
    xmlAddID(nullptr, doc, reinterpret_cast<const xmlChar*>(id.c_str()),
             xmlHasProp(event, reinterpret_cast<const xmlChar*>("id")));

    xmlNode* signature = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId,
                                                   xmlSecTransformRsaSha256Id, nullptr);
    xmlAddChild(root, signature);
    const std::string uri = "#" + id;
    xmlNode* reference =
        xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id, nullptr,
                                        reinterpret_cast<const xmlChar*>(uri.c_str()), nullptr);
    xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(reference, xmlSecTransformInclC14NId);
    xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(keyInfo));
    removeWhitespaceNodes(signature); // the layout forbids formatting characters

    xmlSecDSigCtx ctx;
    xmlSecDSigCtxInitialize(&ctx, nullptr);
    ctx.signKey = m_key->key;
    const int result = xmlSecDSigCtxSign(&ctx, signature);
    ctx.signKey = nullptr; // owned by the signer, reused for the next event
    xmlSecDSigCtxFinalize(&ctx);
    if (result < 0)
        throw ReinfError("Falha ao assinar o evento " + id + ".");
    trimCertificateText(signature);
}

} // namespace efdreinf
