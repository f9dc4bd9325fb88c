// The signer's own canonical form against libxml2's canonicalizer, on documents that exercise
// what differs from plain serialization: inherited and redeclared namespaces, attribute order,
// inherited xml:* attributes, escaping, comments, processing instructions and CDATA.
#include "efdreinf/xmldoc.h"

#include <libxml/c14n.h>

#include <gtest/gtest.h>

using namespace efdreinf;

namespace {

// The visibility callback for xmlC14NExecute, which returns 1 only for nodes at or below the apex.
// A namespace declaration arrives as an xmlNs cast to a node, whose type reads XML_NAMESPACE_DECL
// and which has no parent link. So the element passed as parent is walked up instead.
int insideApex(void* apex, xmlNode* node, xmlNode* parent) {
    xmlNode* n = node && node->type == XML_NAMESPACE_DECL ? parent : node;
    for (; n; n = n->parent)
        if (n == apex)
            return 1;
    return 0;
}

// Inclusive C14N 1.0 without comments, limited to the apex subtree by insideApex and written to a
// memory buffer. The content is copied into the string before the buffer is closed, since closing
// frees it.
std::string libxmlCanonical(xmlDoc* doc, xmlNode* apex) {
    xmlOutputBuffer* buffer = xmlAllocOutputBuffer(nullptr);
    xmlC14NExecute(doc, insideApex, apex, XML_C14N_1_0, nullptr, 0, buffer);
    std::string out(reinterpret_cast<const char*>(xmlOutputBufferGetContent(buffer)),
                    xmlOutputBufferGetSize(buffer));
    xmlOutputBufferClose(buffer);
    return out;
}

struct Case {
    const char* name;
    const char* xml; // the apex is the root's first element child
};

// Each document covers a point where canonical output differs from ordinary serialization.
const Case Cases[] = {
    {"inherited default and prefixed namespaces",
     R"(<Reinf xmlns="urn:r" xmlns:x="urn:x" xmlns:a="urn:a"><evt id="ID1"><b>1</b></evt></Reinf>)"},
    {"redeclared, repeated and undeclared namespaces",
     R"(<r xmlns="urn:r"><e xmlns:p="urn:p"><p:c xmlns:p="urn:p" xmlns="urn:q"><d xmlns=""/>)"
     R"(<f xmlns="urn:q"/></p:c></e></r>)"},
    {"attribute order by namespace then name",
     R"(<r xmlns:b="urn:b" xmlns:a="urn:a"><e z="1" b:y="2" a:y="3" a="4" b:a="5"/></r>)"},
    {"xml attributes of ancestors inherited by the apex",
     R"(<r xml:lang="pt" xml:space="preserve"><m xml:lang="en"><e xml:space="default">t</e></m></r>)"},
    {"escaping of text and attributes",
     "<r><e a=\"&quot;&lt;&gt;&amp;&#9;&#10;&#13;'\">&amp;&lt;&gt;\"'&#13;Ação</e></r>"},
    {"comments, processing instructions and CDATA",
     R"(<r><e><!-- out --><?pi some data?><?bare?><![CDATA[<x> & y]]>z</e></r>)"},
};

class Canonical : public testing::TestWithParam<Case> {};

TEST_P(Canonical, MatchesLibxml) {
    std::string error;
    XmlDocPtr doc = parseUntrusted(GetParam().xml, error);
    ASSERT_TRUE(doc) << error;
    xmlNode* apex = firstElementChild(xmlDocGetRootElement(doc.get()));
    // The prefix checks that appendCanonicalSubtree appends to the string instead of replacing it.
    std::string ours = "kept:";
    ASSERT_TRUE(appendCanonicalSubtree(ours, apex));
    EXPECT_EQ(ours, "kept:" + libxmlCanonical(doc.get(), apex));
}

// The case name is turned into the test name, with every non-alphanumeric character replaced by an
// underscore, since gtest parameter names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Documents, Canonical, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& testCase) {
                             std::string name;
                             // The cast to unsigned char keeps std::isalnum defined for bytes
                             // above 127, such as parts of UTF-8 text.
                             for (const char* c = testCase.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
