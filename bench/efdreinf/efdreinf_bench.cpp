// Figures for the EFD-Reinf library on one core:
//   efdreinf_bench rate PFX PASSWORD_FILE SCHEMAS [SECONDS]
//       events built, signed and validated per second next to the raw RSA-2048 signing rate
//       of OpenSSL with the same key, measured in the same run;
//   efdreinf_bench memory PFX PASSWORD_FILE SCHEMAS [COUNT]
//       peak resident memory of a process that signs COUNT events in a row.
#include "efdreinf/certificate.h"
#include "efdreinf/eventpipeline.h"
#include "efdreinf/samples.h"
#include "efdreinf/schemavalidator.h"
#include "efdreinf/signer.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace efdreinf;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Like `openssl speed rsa2048`: PKCS#1 signatures of a SHA-256 digest with the certificate's key.
long rawRsaSignatures(EVP_PKEY* key, double seconds) {
    unsigned char digest[32] = {1, 2, 3};
    unsigned char signature[512];
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_sign_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    EVP_PKEY_CTX_set_signature_md(ctx, EVP_sha256());
    long count = 0;
    const auto start = Clock::now();
    while (secondsSince(start) < seconds) {
        for (int i = 0; i < 10; ++i) {
            std::size_t length = sizeof signature;
            EVP_PKEY_sign(ctx, signature, &length, digest, sizeof digest);
            digest[0] = signature[0];
        }
        count += 10;
    }
    EVP_PKEY_CTX_free(ctx);
    return count;
}

struct Fixture {
    std::shared_ptr<Certificate> certificate;
    std::unique_ptr<XmlSigner> signer;
    std::unique_ptr<SchemaValidator> validator;
    std::vector<Event> events = sampleEvents(Layout::V2_01_02);
};

Fixture load(const char* pfx, const char* passwordFile, const char* schemas) {
    std::ifstream in(passwordFile);
    std::string password;
    std::getline(in, password);
    Fixture f;
    f.certificate = Certificate::loadPkcs12(pfx, password);
    f.signer = std::make_unique<XmlSigner>(f.certificate);
    f.validator = std::make_unique<SchemaValidator>(schemas);
    return f;
}

// Builds, signs and validates events of every type in turn; returns the number done.
long pipeline(Fixture& f, long count, double seconds) {
    const auto start = Clock::now();
    const auto now = orvix::DateTime::now();
    long done = 0;
    while ((count > 0 && done < count) || (count == 0 && secondsSince(start) < seconds)) {
        Event event = f.events[static_cast<std::size_t>(done) % f.events.size()];
        eventBase(event).sequencial = done;
        const SignedEvent e = buildSignedEvent(event, Layout::V2_01_02, Environment::Restricted,
                                               now, *f.signer, f.validator.get());
        if (e.xml.empty())
            std::abort();
        ++done;
    }
    return done;
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: efdreinf_bench rate|memory PFX PASSWORD_FILE SCHEMAS [N]\n";
        return 2;
    }
    const std::string mode = argv[1];
    Fixture f = load(argv[2], argv[3], argv[4]);
    pipeline(f, static_cast<long>(f.events.size()), 0); // compiles every schema once
    if (mode == "rate") {
        // Short alternating slices, so that a change of machine load hits both figures alike.
        const double seconds = argc > 5 ? std::stod(argv[5]) : 3.0;
        const double slice = 0.25;
        double rawCount = 0, rawTime = 0, eventCount = 0, eventTime = 0;
        for (double spent = 0; spent < seconds; spent += slice) {
            auto start = Clock::now();
            rawCount +=
                static_cast<double>(rawRsaSignatures(f.certificate->privateKey(), slice / 2));
            rawTime += secondsSince(start);
            start = Clock::now();
            eventCount += static_cast<double>(pipeline(f, 0, slice / 2));
            eventTime += secondsSince(start);
        }
        const double raw = rawCount / rawTime;
        const double rate = eventCount / eventTime;
        std::printf("raw RSA-2048 signatures/s (OpenSSL, same key): %.0f\n", raw);
        std::printf("events built+signed+validated/s:              %.0f\n", rate);
        std::printf("ratio (target >= 0.80):                        %.2f\n", rate / raw);
        return 0;
    }
    if (mode == "memory") {
        const long count = argc > 5 ? std::stol(argv[5]) : 10000;
        const auto start = Clock::now();
        pipeline(f, count, 0);
        std::printf("events signed and validated in a row:          %ld (%.1f s)\n", count,
                    secondsSince(start));
        std::printf("peak resident memory (target <= 150 MB):       %.1f MB\n",
                    peakRssKb() / 1024.0);
        return 0;
    }
    std::cerr << "unknown mode " << mode << "\n";
    return 2;
}
