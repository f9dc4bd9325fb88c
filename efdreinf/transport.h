#pragma once

#include "efdreinf/layout.h"

#include <cstddef>
#include <memory>
#include <string>

namespace efdreinf {

struct ProxySettings {
    std::string host; // empty: no proxy
    int port = 0;
    std::string user, password;
};

// Answers above this are refused while they are read: no answer of the Receita comes near it.
inline constexpr std::size_t DefaultMaxAnswerBytes = 4 * 1024 * 1024;

struct TransportSettings {
    std::string pfxPath, pfxPassword; // client certificate for mutual TLS
    std::string caBundle;             // trusted CAs (PEM); empty: the system's store
    Layout layout = Layout::V2_01_02; // 2.x: TLS 1.2; 1.x: any version the peers agree on
    long timeoutMs = 5000;            // per attempt
    int attempts = 2;
    long retryIntervalMs = 2000;
    ProxySettings proxy;
    std::size_t maxAnswerBytes = DefaultMaxAnswerBytes;
};

struct HttpResponse {
    long status = 0;
    std::string contentType;
    std::string body; // the raw answer, as received
};

// HTTPS with the client certificate of the PFX and the server always verified. One
// connection is kept across requests. Failures to reach the server are retried; HTTP
// statuses are answers, never retried; a retried post sends the same bytes. An answer larger
// than maxAnswerBytes is refused while it is read (never retried). Not thread-safe.
class Transport {
public:
    explicit Transport(TransportSettings settings);
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // Throws TransportError after the last failed attempt.
    HttpResponse post(const std::string& url, const std::string& body,
                      const std::string& contentType, const std::string& soapAction = {});
    HttpResponse get(const std::string& url);

    const TransportSettings& settings() const { return m_settings; }

private:
    HttpResponse perform(const std::string& url, const std::string* body,
                         const std::string& contentType, const std::string& soapAction);
    TransportSettings m_settings;
    void* m_curl;
};

} // namespace efdreinf
