/*
 * Checks the command's input and output files before any is read or written, returning a refusal
 * (a message and an exit status) or nothing. Inputs are compared by file identity, so one regular
 * file given twice, under one name or two, is refused, and "-" for standard input may appear once.
 * The identities gathered go to checkOutput, whose faults become usage or failure exits.
 */
#include "files/commandfiles.h"

#include "files/commandstatus.h"
#include "files/fileidentity.h"
#include "files/outputfile.h"
#include "files/quote.h"

namespace quendrilo::files {

namespace {

constexpr const char* kStandardInput = "-";

std::string inputName(const std::string& name)
{
    return name == kStandardInput ? std::string("standard input") : quoteName(name);
}

// Prefixes the program's name and gives the usage exit status.
FilesRefusal usage(const std::string& what)
{
    return {std::string(kProgram) + ": " + what, kExitUsage};
}

} // namespace

std::optional<FilesRefusal> checkCommandFiles(const CommandFiles& files)
{
    // The regular files read, and the name each was first given as.
    std::vector<FileIdentity> read;
    // Points into files.inputs, which outlives this loop, to name the earlier input in a message.
    std::vector<const std::string*> readAs;
    bool standardInput = false;
    for (const std::string& name : files.inputs) {
        if (name == kStandardInput) {
            if (standardInput)
                return usage("standard input is given twice");
            standardInput = true;
        }
        const auto facts = name == kStandardInput ? factsOfDescriptor(0) : factsOfPath(name);
        // Non-regular inputs such as pipes, and those with no facts, are not compared.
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

    // No output, or "-", means standard output, which has nothing to check.
    if (!files.output || *files.output == "-")
        return std::nullopt;
    std::string error;
    const OutputFault fault = checkOutput(*files.output, read, {.force = files.force}, error);
    switch (fault) {
    case OutputFault::None: return std::nullopt;
    case OutputFault::IsAnInput: return usage(error);
    case OutputFault::NotOurs: return usage(error + " (--force replaces it)");
    // These fall through to the general failure status rather than a usage refusal.
    case OutputFault::FolderNotWritable:
    case OutputFault::Failed: break;
    }
    return FilesRefusal{std::string(kProgram) + ": " + error, kExitFailure};
}

} // namespace quendrilo::files
