// What reinf-tool reads of an event file: the XML signed with the company's certificate
// (XmlSigner::sign parses it, finds the event and its Id, canonicalises and signs it).
#include "efdreinf/certificate.h"
#include "efdreinf/error.h"
#include "efdreinf/signer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>

namespace {
std::unique_ptr<efdreinf::XmlSigner> signer;
}

// The certificate comes from scripts/fuzz.sh (a throw-away test certificate made at run time).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* pfx = std::getenv("ORVIX_FUZZ_PFX");
    const char* password = std::getenv("ORVIX_FUZZ_PFX_PASSWORD");
    if (!pfx || !password) {
        std::fprintf(stderr,
                     "ORVIX_FUZZ_PFX and ORVIX_FUZZ_PFX_PASSWORD: run through scripts/fuzz.sh\n");
        std::abort();
    }
    signer =
        std::make_unique<efdreinf::XmlSigner>(efdreinf::Certificate::loadPkcs12(pfx, password));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)signer->sign(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const efdreinf::ReinfError&) {
        // refused: not a signable event
    }
    return 0;
}
