// What the simulator reads from a request body: the batch document, its contributor and every
// event inside, and a fault description of the control interface.
#include "simulator/eventinfo.h"
#include "simulator/faultplan.h"
#include "simulator/xmldocument.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace receitasim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    (void)Fault::parse(body);
    const XmlDocument doc = XmlDocument::parse(body);
    if (!doc.isValid())
        return 0;
    (void)namespaceOf(doc.root());
    (void)textAt(doc.root(), "envioLoteEventos/ideContribuinte/tpInsc");
    (void)textAt(doc.root(), "envioLoteEventos/ideContribuinte/nrInsc");
    std::vector<xmlNode*> elements;
    collectElements(doc.root(), elements);
    for (xmlNode* node : elements)
        if (localName(node) == "Reinf") {
            const EventInfo info = readEvent(node);
            (void)info.contributor();
            (void)attribute(node, "id");
        }
    return 0;
}
