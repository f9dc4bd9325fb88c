// The ":name" rewriter of the data layer on any statement text: every "$n" it writes has a
// name, and text without parameters comes back unchanged.
#include "datalayer/sqlparameters.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string sql(reinterpret_cast<const char*>(data), size);
    const auto parsed = orvix::data::parseSqlParameters(sql);
    for (const std::string& name : parsed.names)
        if (name.empty())
            std::abort();
    if (parsed.names.empty() && parsed.text != sql)
        std::abort();
    return 0;
}
