// Certificate checks done before signing, with the Portuguese messages the user sees.
#include "certificate.h"
#include "error.h"
#include "signer.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace efdreinf;

namespace {

std::string loadError(const std::filesystem::path& file, const std::string& password) {
    try {
        XmlSigner signer(Certificate::loadPkcs12(file.string(), password));
    } catch (const CertificateError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(Certificate, ReadsTheEndCertificateAndTheCnpjOfTheSubjectAlternativeName) {
    auto cert = Certificate::loadPkcs12(efdtest::clientPfx().string(), efdtest::pfxPassword());
    EXPECT_EQ(cert->cnpj(), "11222333000181");
    EXPECT_NE(cert->subjectName().find("11222333000181"), std::string::npos);
    EXPECT_NO_THROW(cert->checkValidity());
}

TEST(Certificate, RefusesUnusableCertificatesWithClearMessages) {
    efdtest::TempDir dir;
    efdtest::writeFile(dir.path() / "garbage.pfx", "not a pfx");
    struct Row {
        std::filesystem::path file;
        std::string password;
        const char* expected;
    };
    const Row rows[] = {
        {efdtest::certsDir() / "client-expired.pfx", efdtest::pfxPassword(),
         "Certificado digital vencido em 01/01/2021"},
        {efdtest::clientPfx(), "wrong-password", "Senha do certificado digital incorreta"},
        {dir.path() / "missing.pfx", "x", "Não foi possível abrir o certificado digital"},
        {dir.path() / "garbage.pfx", "x", "não é um PFX válido"},
    };
    for (const Row& r : rows)
        EXPECT_NE(loadError(r.file, r.password).find(r.expected), std::string::npos)
            << loadError(r.file, r.password);
}

} // namespace
