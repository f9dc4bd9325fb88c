/*
 * Sends HTTPS requests to the EFD-Reinf webservice through one libcurl easy handle that Transport
 * owns for its whole lifetime. post and get both go to perform. For each attempt, perform resets
 * the handle, applies every option again from the settings and runs the transfer. The answer body
 * is collected through appendBody into a buffer with a size cap. A transfer that completes is
 * returned at once with its status and content type, whatever the HTTP code, while a failed
 * transfer is retried up to the configured count. libcurl's global setup runs once per process,
 * before the first handle is made.
 */
#include "efdreinf/transport.h"

#include "efdreinf/error.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace efdreinf {

namespace {

// call_once makes the global setup run a single time, even when Transports are built from
// different threads.
void initializeCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State shared with appendBody for one attempt: where to append, the byte cap, and whether the cap
// was hit.
struct BoundedBody {
    std::string* body;
    std::size_t limit;
    bool exceeded = false;
};

// Returning less than was offered makes libcurl stop reading: memory stays bounded.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto* bounded = static_cast<BoundedBody*>(target);
    const std::size_t bytes = size * count;
    // The check comes before appending, so the body never passes the cap. With the default cap of
    // 4,194,304 bytes, a body already at 4,194,000 bytes that is offered 500 more is refused,
    // since 4,194,500 exceeds the cap.
    if (bounded->body->size() + bytes > bounded->limit) {
        bounded->exceeded = true;
        return 0;
    }
    bounded->body->append(data, bytes);
    return bytes;
}

// Owns the header list of one attempt and frees it when that attempt's scope ends, after
// curl_easy_perform no longer uses it.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    void add(const std::string& header) { list = curl_slist_append(list, header.c_str()); }
};

} // namespace

Transport::Transport(TransportSettings settings) : m_settings(std::move(settings)) {
    initializeCurl();
    m_curl = curl_easy_init();
    if (!m_curl)
        throw TransportError("Não foi possível iniciar a comunicação HTTPS (libcurl).");
}

Transport::~Transport() {
    curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

HttpResponse Transport::post(const std::string& url, const std::string& body,
                             const std::string& contentType, const std::string& soapAction) {
    return perform(url, &body, contentType, soapAction);
}

HttpResponse Transport::get(const std::string& url) {
    return perform(url, nullptr, {}, {});
}

HttpResponse Transport::perform(const std::string& url, const std::string* body,
                                const std::string& contentType, const std::string& soapAction) {
    auto* curl = static_cast<CURL*>(m_curl);
    const TransportSettings& s = m_settings;
    std::string lastError;
    // At least one attempt is made even if attempts is zero or negative. With the defaults (2
    // attempts, 5000 ms timeout, 2000 ms interval), a server that never answers costs about 5000 +
    // 2000 + 5000 = 12000 ms before the error.
    for (int attempt = 1; attempt <= std::max(1, s.attempts); ++attempt) {
        if (attempt > 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(s.retryIntervalMs));
        // Because reset clears every option, all of them, including the error buffer, write
        // callback and headers, are set again below on each attempt.
        curl_easy_reset(curl); // keeps the open connection and its cache
        HttpResponse response;
        char errorText[CURL_ERROR_SIZE] = "";
        HeaderList headers;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
        // The timeout covers the whole transfer of one attempt, not only the connection.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, s.timeoutMs);
        // Stops libcurl from using signals for its timeouts, which matters when the process has
        // other threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        if (!s.pfxPath.empty()) {
            curl_easy_setopt(curl, CURLOPT_SSLCERT, s.pfxPath.c_str());
            curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "P12");
            curl_easy_setopt(curl, CURLOPT_KEYPASSWD, s.pfxPassword.c_str());
        }
        // Both the peer certificate and the host name are checked; a VERIFYHOST value of 2
        // requires the certificate name to match the host.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!s.caBundle.empty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, s.caBundle.c_str());
        // A resumed TLS session after a timeout fails the next request on the same handle.
        curl_easy_setopt(curl, CURLOPT_SSL_SESSIONID_CACHE, 0L);
        // For layout 2.01.02, the minimum and the maximum are both TLS 1.2, joined into one value;
        // any other layout leaves the choice to libcurl's default.
        curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                         s.layout == Layout::V2_01_02
                             ? static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
                                   static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2)
                             : static_cast<long>(CURL_SSLVERSION_DEFAULT));
        // Only the configured proxy is used: none from the environment, no exception list.
        curl_easy_setopt(curl, CURLOPT_PROXY, s.proxy.host.c_str());
        // An empty host in PROXY turns proxy use off completely, including proxies from
        // environment variables; an empty NOPROXY leaves no host exempt.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
        if (!s.proxy.host.empty()) {
            // A port of zero or less keeps whatever port the proxy host string or libcurl's
            // default gives.
            if (s.proxy.port > 0)
                curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(s.proxy.port));
            if (!s.proxy.user.empty()) {
                curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, s.proxy.user.c_str());
                curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, s.proxy.password.c_str());
            }
        }
        if (body) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
            // The size is given explicitly, so the body is sent as counted bytes instead of
            // stopping at a zero byte.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(body->size()));
            headers.add("Content-Type: " + contentType);
            // The SOAPAction value is sent wrapped in double quotes.
            if (!soapAction.empty())
                headers.add("SOAPAction: \"" + soapAction + "\"");
        }
        // An empty "Expect:" header stops libcurl from sending Expect: 100-continue and waiting
        // for the server before sending a large body.
        headers.add("Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
        BoundedBody bounded{&response.body, s.maxAnswerBytes};
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bounded);

        const CURLcode code = curl_easy_perform(curl);
        // An oversized answer makes appendBody return 0, which fails the transfer. The flag is
        // checked before the result code, so this case throws at once instead of being retried.
        if (bounded.exceeded)
            throw TransportError("A resposta da Receita (" + url + ") excede o limite de " +
                                 std::to_string(s.maxAnswerBytes) +
                                 " bytes (limite_resposta_bytes) e não foi lida.");
        // Any completed exchange is returned, 4xx and 5xx answers included; only failures to
        // connect or to transfer reach the retry below.
        if (code == CURLE_OK) {
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
            char* type = nullptr;
            curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
            response.contentType = type ? type : "";
            return response;
        }
        // Uses the detailed message libcurl wrote into the error buffer, or else the generic text
        // for the code, and adds the numeric code. Only the last attempt's error reaches the final
        // message.
        lastError = *errorText ? errorText : curl_easy_strerror(code);
        lastError += " (código " + std::to_string(static_cast<int>(code)) + ")";
    }
    throw TransportError("Falha na comunicação com o webservice da EFD-Reinf (" + url + ") após " +
                         std::to_string(std::max(1, s.attempts)) + " tentativa(s): " + lastError +
                         ".");
}

} // namespace efdreinf
