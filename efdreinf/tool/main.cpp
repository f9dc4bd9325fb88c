// reinf-tool: support and check commands over the EFD-Reinf library.
#include "efdreinf/answers.h"
#include "efdreinf/eventpipeline.h"
#include "efdreinf/samples.h"
#include "efdreinf/schemavalidator.h"
#include "efdreinf/signer.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

namespace {

using namespace efdreinf;

// This usage text goes to standard error with exit status 2 when no command is given or the
// command is unknown.
const char* const Usage =
    "uso:\n"
    "  reinf-tool sign ENTRADA SAIDA --pfx ARQUIVO --password-file ARQUIVO\n"
    "  reinf-tool validate ARQUIVO --schemas PASTA\n"
    "  reinf-tool answer ARQUIVO\n"
    "  reinf-tool samples --pfx ARQUIVO --password-file ARQUIVO --out PASTA [--schemas PASTA]\n";

// Holds the command line after the command word: bare words in their order, and options keyed by
// name without the leading dashes.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;

    // Looks up a required option. A missing option and one given as an empty string are both
    // refused with the same runtime_error, which main reports with exit status 1.
    std::string option(const std::string& name) const {
        auto it = options.find(name);
        if (it == options.end() || it->second.empty())
            throw std::runtime_error("opção obrigatória ausente: --" + name);
        return it->second;
    }
};

// Starts at argv[2] because argv[1] is the command. Every word starting with "--" takes the next
// word as its value, even when that word also starts with "--", and a repeated option keeps its
// last value. For example, "a --out x b" gives positional {a, b} and out = x.
Arguments parseArguments(int argc, char** argv) {
    Arguments args;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0) {
            // An option given as the last word has no value and is refused instead of being stored
            // empty.
            if (i + 1 >= argc)
                throw std::runtime_error("valor ausente para " + a);
            args.options[a.substr(2)] = argv[++i];
        } else {
            args.positional.push_back(a);
        }
    }
    return args;
}

// Reads in binary mode, so the bytes reach the library unchanged, line endings included.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("não foi possível ler " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates missing parent folders first, so samples can write into per-layout subfolders. The
// stream state is checked after writing, so a failed open and a failed write both raise.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("não foi possível gravar " + path.string());
}

// Only trailing line feeds and carriage returns are stripped, so spaces at either end stay part of
// the password.
std::string readPassword(const std::string& file) {
    std::string password = readFile(file);
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
        password.pop_back();
    return password;
}

// Needs both --pfx and --password-file. In commandSign the certificate is loaded before the input
// is read, so a bad certificate stops the command before any output is written.
XmlSigner makeSigner(const Arguments& args) {
    return XmlSigner(
        Certificate::loadPkcs12(args.option("pfx"), readPassword(args.option("password-file"))));
}

int commandSign(const Arguments& args) {
    if (args.positional.size() != 2)
        throw std::runtime_error("informe ENTRADA e SAIDA");
    const XmlSigner signer = makeSigner(args);
    writeFile(args.positional[1], signer.sign(readFile(args.positional[0])));
    return 0;
}

// Prints each schema issue and then a verdict. Exit status 0 means valid and 1 means invalid, the
// same status main uses for errors.
int commandValidate(const Arguments& args) {
    if (args.positional.size() != 1)
        throw std::runtime_error("informe o ARQUIVO");
    SchemaValidator validator(args.option("schemas"));
    const auto issues = validator.validate(readFile(args.positional[0]));
    for (const auto& issue : issues)
        std::cout << SchemaValidator::formatIssue(issue) << "\n";
    std::cout << (issues.empty() ? "válido" : "inválido") << "\n";
    return issues.empty() ? 0 : 1;
}

int commandAnswer(const Arguments& args) {
    if (args.positional.size() != 1)
        throw std::runtime_error("informe o ARQUIVO");
    std::cout << describeAnswer(parseAnswer(readFile(args.positional[0])));
    return 0;
}

// Signs the sample events of both layouts, 2.01.02 first, into OUT/<layout folder>/<event
// code>.xml and prints each path. Schema validation is optional: without --schemas a null
// validator is passed.
int commandSamples(const Arguments& args) {
    const XmlSigner signer = makeSigner(args);
    const std::filesystem::path out = args.option("out");
    std::unique_ptr<SchemaValidator> validator;
    if (args.options.count("schemas"))
        validator = std::make_unique<SchemaValidator>(args.option("schemas"));
    // One timestamp is taken for the whole run, so every event is built with the same time.
    const auto now = orvix::DateTime::now();
    for (Layout layout : {Layout::V2_01_02, Layout::V1_05_01}) {
        for (const Event& event : sampleEvents(layout)) {
            const SignedEvent signedEvent = buildSignedEvent(event, layout, Environment::Restricted,
                                                             now, signer, validator.get());
            const auto file = out / layoutFolderName(layout) /
                              (std::string(eventTypeInfo(signedEvent.type).code) + ".xml");
            writeFile(file, signedEvent.xml);
            std::cout << file.string() << "\n";
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << Usage;
        return 2;
    }
    // The command word is read apart because parseArguments skips it. Options are parsed even for
    // an unknown command, so a malformed option line reports its own error instead of the usage.
    const std::string command = argv[1];
    try {
        const Arguments args = parseArguments(argc, argv);
        if (command == "sign")
            return commandSign(args);
        if (command == "validate")
            return commandValidate(args);
        if (command == "answer")
            return commandAnswer(args);
        if (command == "samples")
            return commandSamples(args);
        std::cerr << Usage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "reinf-tool: " << e.what() << "\n";
        return 1;
    }
}
