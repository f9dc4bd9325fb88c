/*
 * Makes the enveloped XML signature of an event document by two routes that must give the same
 * bytes. signDocument works on a tree: it drops earlier signatures, digests the canonical event,
 * builds the Signature elements, digests the canonical SignedInfo and signs that digest.
 * signWritten reaches the same result from text alone when readWritten accepts the document's
 * shape, building the canonical event and SignedInfo as strings. Both routes share signatureValue
 * and the one-line certificate kept in Key, both prepared by the constructor.
 * initializeXmlSecurity must run before libxml2 or xmlsec is used.
 */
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

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <vector>

namespace efdreinf {

namespace {

constexpr const char* DsigNs = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* InclusiveC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

// EVP_EncodeBlock writes no line breaks, 4 characters per started group of 3 bytes: a 32-byte
// digest gives 4*((32+2)/3) = 44 characters.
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
    // Returns 1 for the apex and every node whose parent chain reaches it, so siblings such as the
    // Signature are left out.
    for (; n; n = n->parent)
        if (n == apex)
            return 1;
    return 0;
}

int appendChunk(void* context, const char* data, int length) {
    static_cast<std::string*>(context)->append(data, static_cast<std::size_t>(length));
    // Returning the full length tells libxml2 every byte was taken.
    return length;
}

// libxml2's canonicalizer, for the subtrees ours does not render (entity references ...).
bool appendLibxmlCanonical(std::string& out, xmlDoc* doc, xmlNode* apex) {
    // XML_C14N_1_0 with no inclusive prefix list and 0 for comments gives inclusive
    // canonicalization without comments, appended straight into `out`.
    xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(appendChunk, nullptr, &out, nullptr);
    const bool ok =
        buffer && xmlC14NExecute(doc, insideApex, apex, XML_C14N_1_0, nullptr, 0, buffer) >= 0;
    // The buffer is closed even after a failed run; success needs both steps.
    return buffer && xmlOutputBufferClose(buffer) >= 0 && ok;
}

std::vector<unsigned char> sha256(std::string_view text) {
    std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw ReinfError("Falha ao calcular o resumo do evento.");
    digest.resize(length);
    return digest;
}

// SHA-256 of the inclusive canonical form (without comments) of `apex` and its descendants.
std::vector<unsigned char> canonicalDigest(xmlDoc* doc, xmlNode* apex) {
    std::string text;
    // libxml2's canonicalizer runs only when appendCanonicalSubtree returns false; failing both
    // throws.
    if (!appendCanonicalSubtree(text, apex) && !appendLibxmlCanonical(text, doc, apex))
        throw ReinfError("Falha ao calcular a forma canônica do evento.");
    return sha256(text);
}

bool onlyNameCharacters(std::string_view text, std::string_view others = {}) {
    // Empty text is refused, so an empty namespace, event name or id makes readWritten decline.
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
               others.find(c) != std::string_view::npos;
    });
}

// A document as the library's writer makes it: declaration, root with only its default
// namespace, the event element (its only child) with only its `id`, and within the event bare
// tags and text escaped as canonical XML escapes it (no line breaks, tabs, character or quote
// references, empty-element tags, comments, CDATA or instructions). For such text the event's
// canonical form is its own bytes with the root's namespace declared on it, and the
// Signature's bytes are known: no tree is needed.
struct WrittenDocument {
    std::string_view ns, id;
    std::string_view eventName;
    std::string_view event;  // the event element, start tag to end tag
    std::size_t rootEnd = 0; // where </Reinf> starts
};

std::optional<WrittenDocument> readWritten(std::string_view xml) {
    constexpr std::string_view Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    constexpr std::string_view RootStart = "<Reinf xmlns=\"";
    constexpr std::string_view RootEnd = "</Reinf>";
    // Declaration and root must match byte for byte; any other spelling means the caller signs
    // through a tree.
    if (!xml.starts_with(Declaration) || !xml.ends_with(RootEnd))
        return std::nullopt;
    WrittenDocument doc;
    // Where the Signature text will be inserted, making it the root's last child.
    doc.rootEnd = xml.size() - RootEnd.size();
    std::string_view rest = xml.substr(Declaration.size(), doc.rootEnd - Declaration.size());
    // The first `">` ends the root start tag. Because the namespace may not contain quotes or
    // spaces, no further root attribute can pass.
    const std::size_t nsEnd = rest.find("\">");
    if (!rest.starts_with(RootStart) || nsEnd == std::string_view::npos)
        return std::nullopt;
    doc.ns = rest.substr(RootStart.size(), nsEnd - RootStart.size());
    doc.event = rest.substr(nsEnd + 2);
    const std::size_t nameEnd = doc.event.find(" id=\"");
    const std::size_t tagEnd = doc.event.find("\">");
    if (!onlyNameCharacters(doc.ns, ":/.#-") || !doc.event.starts_with('<') ||
        nameEnd == std::string_view::npos || tagEnd == std::string_view::npos || tagEnd < nameEnd)
        return std::nullopt;
    // A quote or space inside the name or id fails the checks below, so the event start tag can
    // only be `<name id="value">`.
    doc.eventName = doc.event.substr(1, nameEnd - 1);
    doc.id = doc.event.substr(nameEnd + 5, tagEnd - nameEnd - 5);
    const std::string_view body = doc.event.substr(tagEnd + 2);
    if (!onlyNameCharacters(doc.eventName) || !onlyNameCharacters(doc.id) ||
        body.find_first_of("\r\n\t") != std::string_view::npos ||
        body.find("&#") != std::string_view::npos ||
        body.find("&quot;") != std::string_view::npos ||
        body.find("&apos;") != std::string_view::npos)
        return std::nullopt;
    // Bare tags only, and the event's end tag closes the text.
    int depth = 1;
    // depth starts at 1 for the open event. Each `<` needs a later `>` with only a name between,
    // after one `/` for end tags. This refuses attributes, `<>`, `<!`, `<?` and self-closing tags.
    // For the body `<a>x</a></evtX>` depth goes 2, 1, 0.
    for (std::size_t lt = body.find('<'); lt != std::string_view::npos; lt = body.find('<', lt)) {
        const std::size_t gt = body.find('>', lt);
        // A tag after depth reaches 0 would be content after the event's end tag.
        if (depth == 0 || gt == std::string_view::npos)
            return std::nullopt;
        const bool closing = body[lt + 1] == '/';
        if (!onlyNameCharacters(body.substr(lt + 1 + closing, gt - lt - 1 - closing)))
            return std::nullopt;
        depth += closing ? -1 : 1;
        lt = gt;
    }
    // Balanced depth does not tie the last end tag to the event, so its name is checked as well.
    if (depth != 0 || !body.ends_with("</" + std::string(doc.eventName) + ">"))
        return std::nullopt;
    return doc;
}

constexpr const char* SignatureMethod = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
constexpr const char* EnvelopedTransform = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr const char* DigestMethod = "http://www.w3.org/2001/04/xmlenc#sha256";

// SignedInfo as its canonical form (`canonical`: the namespace declared on it, empty elements
// as start and end tags) or as it is serialized inside the Signature.
std::string signedInfoText(std::string_view id, std::string_view digest, bool canonical) {
    // The canonical form declares the dsig namespace on SignedInfo and writes no empty-element
    // tags. Element order and attributes must stay in step with appendSignature, or signWritten
    // and signDocument would sign different bytes.
    std::string out = canonical ? "<SignedInfo xmlns=\"" + std::string(DsigNs) + "\">"
                                : std::string("<SignedInfo>");
    auto empty = [&](const char* name, const char* algorithm) {
        out += std::string("<") + name + " Algorithm=\"" + algorithm + "\"";
        out += canonical ? std::string("></") + name + ">" : std::string("/>");
    };
    empty("CanonicalizationMethod", InclusiveC14N);
    empty("SignatureMethod", SignatureMethod);
    out += "<Reference URI=\"#";
    out += id;
    out += "\"><Transforms>";
    empty("Transform", EnvelopedTransform);
    empty("Transform", InclusiveC14N);
    out += "</Transforms>";
    empty("DigestMethod", DigestMethod);
    out += "<DigestValue>";
    out += digest;
    out += "</DigestValue></Reference></SignedInfo>";
    return out;
}

xmlNode* addChild(xmlNode* parent, const char* name, const char* algorithm = nullptr,
                  const std::string& text = {}) {
    // Each child takes its parent's namespace, so all Signature descendants share the dsig default
    // namespace declared once on Signature.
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
    // The dsig default namespace overrides the root's inside Signature, which is added as the
    // root's last child.
    xmlSetNs(signature, xmlNewNs(signature, reinterpret_cast<const xmlChar*>(DsigNs), nullptr));
    xmlAddChild(root, signature);
    *signedInfo = addChild(signature, "SignedInfo");
    addChild(*signedInfo, "CanonicalizationMethod", InclusiveC14N);
    addChild(*signedInfo, "SignatureMethod", SignatureMethod);
    xmlNode* reference = addChild(*signedInfo, "Reference");
    xmlNewProp(reference, reinterpret_cast<const xmlChar*>("URI"),
               reinterpret_cast<const xmlChar*>(("#" + id).c_str()));
    xmlNode* transforms = addChild(reference, "Transforms");
    addChild(transforms, "Transform", EnvelopedTransform);
    addChild(transforms, "Transform", InclusiveC14N);
    addChild(reference, "DigestMethod", DigestMethod);
    addChild(reference, "DigestValue", nullptr, digest);
    xmlNode* value = addChild(signature, "SignatureValue");
    addChild(addChild(addChild(signature, "KeyInfo"), "X509Data"), "X509Certificate", nullptr,
             certificate);
    return value;
}

void removeOldSignatures(xmlNode* root) {
    for (xmlNode* child = firstElementChild(root); child;) {
        // The next sibling is read before the current node may be freed.
        xmlNode* next = nextElement(child);
        // Only Signature children in the dsig namespace are removed; same-named elements in other
        // namespaces stay.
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
    // If the lambda throws, std::call_once leaves the flag unset, so a later call tries again.
    std::call_once(once, [] {
        xmlInitParser();
        if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            throw ReinfError("Não foi possível inicializar a biblioteca de assinatura (xmlsec).");
    });
}

// The RSA context is prepared once, like the key; signing through it is serialized.
struct XmlSigner::Key {
    // Shared by every signatureValue call, which holds `mutex` while using it.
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
    // Stored before the checks so that a throw from the constructor still frees the context when
    // m_key is destroyed.
    m_key->context = context;
    // PKCS#1 v1.5 padding with SHA-256 as the signature digest makes EVP_PKEY_sign take a ready
    // 32-byte digest and yield the RSA-SHA256 value that SignatureMethod names.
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
    // The first element child is the event; its id, say "ID1", becomes the Reference URI "#ID1".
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
    // SignedInfo is digested only once attached, since its canonical form carries the dsig
    // namespace inherited from Signature.
    const std::vector<unsigned char> signedInfoDigest = canonicalDigest(doc, signedInfo);

    const std::string text = signatureValue(signedInfoDigest, id);
    xmlNodeAddContentLen(value, reinterpret_cast<const xmlChar*>(text.data()),
                         static_cast<int>(text.size()));
}

std::string XmlSigner::signatureValue(const std::vector<unsigned char>& signedInfoDigest,
                                      std::string_view id) const {
    // Sized to the key's largest signature, 256 bytes for a 2048-bit RSA key; `length` is then set
    // to the bytes written.
    std::vector<unsigned char> signature(
        static_cast<std::size_t>(EVP_PKEY_get_size(m_certificate->privateKey())));
    std::size_t length = signature.size();
    int result = 0;
    {
        // Only the use of the shared context is locked; hashing and encoding run outside it.
        std::lock_guard lock(m_key->mutex);
        result = EVP_PKEY_sign(m_key->context, signature.data(), &length, signedInfoDigest.data(),
                               signedInfoDigest.size());
    }
    if (result <= 0)
        throw ReinfError("Falha ao assinar o evento " + std::string(id) + ".");
    return base64(signature.data(), length);
}

std::string XmlSigner::signWritten(std::string_view xml) const {
    const std::optional<WrittenDocument> doc = readWritten(xml);
    if (!doc)
        return {};
    std::string canonicalEvent;
    canonicalEvent.reserve(doc->event.size() + doc->ns.size() + 16);
    canonicalEvent += '<';
    canonicalEvent += doc->eventName;
    canonicalEvent += " xmlns=\"";
    canonicalEvent += doc->ns;
    canonicalEvent += '"';
    canonicalEvent += doc->event.substr(1 + doc->eventName.size());
    const std::vector<unsigned char> eventDigest = sha256(canonicalEvent);
    const std::string digest = base64(eventDigest.data(), eventDigest.size());
    // The digest of the canonical SignedInfo is signed, while the document receives the serialized
    // form built below.
    const std::string value =
        signatureValue(sha256(signedInfoText(doc->id, digest, true)), doc->id);

    std::string out;
    out.reserve(xml.size() + 2048);
    // Inserting before `</Reinf>` matches appendSignature, which makes the Signature the root's
    // last child; the bytes around it stay untouched.
    out += xml.substr(0, doc->rootEnd);
    out += "<Signature xmlns=\"";
    out += DsigNs;
    out += "\">";
    out += signedInfoText(doc->id, digest, false);
    out += "<SignatureValue>";
    out += value;
    out += "</SignatureValue><KeyInfo><X509Data><X509Certificate>";
    out += m_key->certificateBase64;
    out += "</X509Certificate></X509Data></KeyInfo></Signature>";
    out += xml.substr(doc->rootEnd);
    return out;
}

} // namespace efdreinf
