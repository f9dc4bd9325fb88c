// Certificate files as the module opens them (Certificate::loadPkcs12): any bytes in the file,
// with the password of the run's test certificates so that valid seeds open all the way.
#include "efdreinf/certificate.h"
#include "efdreinf/error.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

// OpenSSL loads its providers and fills its caches once per process: done here, before the
// runs whose memory is checked.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* pfx = std::getenv("ORVIX_FUZZ_PFX");
    const char* password = std::getenv("ORVIX_FUZZ_PFX_PASSWORD");
    if (pfx && password)
        (void)efdreinf::Certificate::loadPkcs12(pfx, password)->cnpj();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/orvix-fuzz-certificate-" + std::to_string(getpid());
    const char* password = std::getenv("ORVIX_FUZZ_PFX_PASSWORD");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        const auto cert = efdreinf::Certificate::loadPkcs12(path, password ? password : "");
        (void)cert->subjectName();
        (void)cert->cnpj();
        (void)cert->notAfter();
    } catch (const efdreinf::ReinfError&) {
        // refused: unreadable file or wrong password
    }
    return 0;
}
