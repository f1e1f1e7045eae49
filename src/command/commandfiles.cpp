#include "command/commandfiles.h"

#include "command/commandstatus.h"
#include "input/quote.h"
#include "output/outputfile.h"
#include "system/fileidentity.h"

namespace quendrilo::files {

namespace {

constexpr const char* kStandardInput = "-";

std::string inputName(const std::string& name)
{
    return name == kStandardInput ? std::string("standard input") : quoteName(name);
}

FilesRefusal usage(const std::string& what)
{
    return {std::string(kProgram) + ": " + what, kExitUsage};
}

// An output that checkOutput() refuses, and with what status.
std::optional<FilesRefusal> checkOne(const std::string& output,
                                     const std::vector<FileIdentity>& read, bool force)
{
    std::string error;
    const OutputFault fault = checkOutput(output, read, {.force = force}, error);
    switch (fault) {
    case OutputFault::None: return std::nullopt;
    case OutputFault::IsAnInput: return usage(error);
    case OutputFault::NotOurs: return usage(error + " (--force replaces it)");
    case OutputFault::FolderNotWritable:
    case OutputFault::Failed: break;
    }
    return FilesRefusal{std::string(kProgram) + ": " + error, kExitFailure};
}

} // namespace

std::optional<FilesRefusal> checkCommandFiles(const CommandFiles& files)
{
    // The regular files read, and the name each was first given as.
    std::vector<FileIdentity> read;
    std::vector<const std::string*> readAs;
    bool standardInput = false;
    for (const std::string& name : files.inputs) {
        if (name == kStandardInput) {
            if (standardInput)
                return usage("standard input is given twice");
            standardInput = true;
        }
        const auto facts = name == kStandardInput ? factsOfDescriptor(0) : factsOfPath(name);
        if (!facts || !facts->regular)
            continue; // a file that cannot be read says so when it is read
        for (std::size_t i = 0; i < read.size(); ++i)
            if (read[i] == facts->identity)
                return usage(*readAs[i] == name ? inputName(name) + " is given twice"
                                                : inputName(name) + " is the same file as " +
                                                      inputName(*readAs[i]));
        read.push_back(facts->identity);
        readAs.push_back(&name);
    }

    // The outputs, each once: standard output, or one file under one name
    // or two (the second would replace the first). A file not there yet is
    // told by its folder and its name in it.
    bool standardOutput = false;
    std::vector<std::pair<FileIdentity, std::string>> written;
    for (std::size_t o = 0; o < files.outputs.size(); ++o) {
        const std::string& name = files.outputs[o];
        if (name == "-") {
            if (standardOutput)
                return usage("standard output is given twice");
            standardOutput = true;
            continue;
        }
        const auto facts = factsOfPath(name);
        if (facts && !facts->regular)
            continue; // a device or a pipe may well take both
        std::optional<std::pair<FileIdentity, std::string>> key;
        if (facts) {
            key.emplace(facts->identity, "");
        } else {
            const std::size_t slash = name.rfind('/');
            const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
            if (const auto in = factsOfPath(folder))
                key.emplace(in->identity, name.substr(slash + 1));
        }
        for (std::size_t i = 0; key && i < written.size(); ++i)
            if (written[i] == *key)
                return usage(quoteName(name) + " is the same file as " +
                             quoteName(files.outputs[i]));
        if (auto refusal = checkOne(name, read, files.force))
            return refusal;
        written.push_back(key.value_or(std::pair{FileIdentity{}, name}));
    }
    return std::nullopt;
}

} // namespace quendrilo::files
