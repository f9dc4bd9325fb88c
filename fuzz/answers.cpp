// The Receita's answers (batch answers, return events, SOAP faults) from untrusted bytes.
#include "efdreinf/answers.h"
#include "efdreinf/error.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const efdreinf::Answer answer =
            efdreinf::parseAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
        (void)efdreinf::describeAnswer(answer);
        for (const auto* ret : answer.allReturns())
            (void)ret->id;
    } catch (const efdreinf::ReinfError&) {
        // refused: not an answer
    }
    return 0;
}
