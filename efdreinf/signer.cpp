#include "efdreinf/signer.h"

#include "efdreinf/error.h"
#include "efdreinf/xmldoc.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <xmlsec/crypto.h>
#include <xmlsec/xmlsec.h>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <mutex>
#include <vector>

namespace efdreinf {

namespace {

constexpr const char* DsigNs = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* InclusiveC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

std::string base64(const unsigned char* data, std::size_t length) {
    std::string out(4 * ((length + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data,
                                        static_cast<int>(length));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// The subtree of `apex` is the document subset a same-document reference "#id" selects.
int insideApex(void* apex, xmlNode* node, xmlNode* parent) {
    // Namespace nodes are not xmlNode: libxml passes the element they belong to as `parent`.
    xmlNode* n = node && node->type == XML_NAMESPACE_DECL ? parent : node;
    for (; n; n = n->parent)
        if (n == apex)
            return 1;
    return 0;
}

int appendChunk(void* context, const char* data, int length) {
    static_cast<std::string*>(context)->append(data, static_cast<std::size_t>(length));
    return length;
}

// libxml2's canonicalizer, for the subtrees ours does not render (entity references ...).
bool appendLibxmlCanonical(std::string& out, xmlDoc* doc, xmlNode* apex) {
    xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(appendChunk, nullptr, &out, nullptr);
    const bool ok =
        buffer && xmlC14NExecute(doc, insideApex, apex, XML_C14N_1_0, nullptr, 0, buffer) >= 0;
    return buffer && xmlOutputBufferClose(buffer) >= 0 && ok;
}

// SHA-256 of the inclusive canonical form (without comments) of `apex` and its descendants.
std::vector<unsigned char> canonicalDigest(xmlDoc* doc, xmlNode* apex) {
    std::string text;
    if (!appendCanonicalSubtree(text, apex) && !appendLibxmlCanonical(text, doc, apex))
        throw ReinfError("Falha ao calcular a forma canônica do evento.");
    std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw ReinfError("Falha ao calcular o resumo do evento.");
    digest.resize(length);
    return digest;
}

xmlNode* addChild(xmlNode* parent, const char* name, const char* algorithm = nullptr,
                  const std::string& text = {}) {
    xmlNode* node =
        xmlNewChild(parent, parent->ns, reinterpret_cast<const xmlChar*>(name), nullptr);
    if (algorithm)
        xmlNewProp(node, reinterpret_cast<const xmlChar*>("Algorithm"),
                   reinterpret_cast<const xmlChar*>(algorithm));
    if (!text.empty())
        xmlNodeAddContentLen(node, reinterpret_cast<const xmlChar*>(text.data()),
                             static_cast<int>(text.size()));
    return node;
}

// <Signature> with SignedInfo (one reference to `id`) and KeyInfo, appended to `root`;
// returns the SignatureValue element, still empty.
xmlNode* appendSignature(xmlNode* root, const std::string& id, const std::string& digest,
                         const std::string& certificate, xmlNode** signedInfo) {
    xmlNode* signature =
        xmlNewDocNode(root->doc, nullptr, reinterpret_cast<const xmlChar*>("Signature"), nullptr);
    xmlSetNs(signature, xmlNewNs(signature, reinterpret_cast<const xmlChar*>(DsigNs), nullptr));
    xmlAddChild(root, signature);
    *signedInfo = addChild(signature, "SignedInfo");
    addChild(*signedInfo, "CanonicalizationMethod", InclusiveC14N);
    addChild(*signedInfo, "SignatureMethod", "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
    xmlNode* reference = addChild(*signedInfo, "Reference");
    xmlNewProp(reference, reinterpret_cast<const xmlChar*>("URI"),
               reinterpret_cast<const xmlChar*>(("#" + id).c_str()));
    xmlNode* transforms = addChild(reference, "Transforms");
    addChild(transforms, "Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    addChild(transforms, "Transform", InclusiveC14N);
    addChild(reference, "DigestMethod", "http://www.w3.org/2001/04/xmlenc#sha256");
    addChild(reference, "DigestValue", nullptr, digest);
    xmlNode* value = addChild(signature, "SignatureValue");
    addChild(addChild(addChild(signature, "KeyInfo"), "X509Data"), "X509Certificate", nullptr,
             certificate);
    return value;
}

void removeOldSignatures(xmlNode* root) {
    for (xmlNode* child = firstElementChild(root); child;) {
        xmlNode* next = nextElement(child);
        if (localName(child) == "Signature" && child->ns &&
            xmlStrEqual(child->ns->href, reinterpret_cast<const xmlChar*>(DsigNs))) {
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
    });
}

// The RSA context is prepared once, like the key; signing through it is serialized.
struct XmlSigner::Key {
    EVP_PKEY_CTX* context = nullptr;
    std::string certificateBase64; // DER of the end certificate on one line
    std::mutex mutex;
    ~Key() { EVP_PKEY_CTX_free(context); }
};

XmlSigner::XmlSigner(std::shared_ptr<const Certificate> certificate)
    : m_certificate(std::move(certificate)), m_key(std::make_unique<Key>()) {
    initializeXmlSecurity();
    m_certificate->checkValidity();
    unsigned char* der = nullptr;
    const int derLength = i2d_X509(m_certificate->endCertificate(), &der);
    if (derLength > 0)
        m_key->certificateBase64 = base64(der, static_cast<std::size_t>(derLength));
    OPENSSL_free(der);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(m_certificate->privateKey(), nullptr);
    m_key->context = context;
    if (derLength <= 0 || !context || EVP_PKEY_sign_init(context) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_signature_md(context, EVP_sha256()) <= 0)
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

    // The event is a sibling of the Signature, so the enveloped transform removes nothing
    // from it: its digest can be taken before the Signature exists.
    const std::vector<unsigned char> eventDigest = canonicalDigest(doc, event);
    xmlNode* signedInfo = nullptr;
    xmlNode* value = appendSignature(root, id, base64(eventDigest.data(), eventDigest.size()),
                                     m_key->certificateBase64, &signedInfo);
    const std::vector<unsigned char> signedInfoDigest = canonicalDigest(doc, signedInfo);

    std::vector<unsigned char> signature(
        static_cast<std::size_t>(EVP_PKEY_get_size(m_certificate->privateKey())));
    std::size_t length = signature.size();
    int result = 0;
    {
        std::lock_guard lock(m_key->mutex);
        result = EVP_PKEY_sign(m_key->context, signature.data(), &length, signedInfoDigest.data(),
                               signedInfoDigest.size());
    }
    if (result <= 0)
        throw ReinfError("Falha ao assinar o evento " + id + ".");
    const std::string text = base64(signature.data(), length);
    xmlNodeAddContentLen(value, reinterpret_cast<const xmlChar*>(text.data()),
                         static_cast<int>(text.size()));
}

} // namespace efdreinf
