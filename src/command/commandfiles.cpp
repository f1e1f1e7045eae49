#include "command/commandfiles.h"

#include "command/commandstatus.h"
#include "input/quote.h"
#include "output/outputfile.h"
#include "system/fileidentity.h"

#include <algorithm>

namespace quendrilo::files {

namespace {

constexpr const char* kStandardStream = "-";

std::string inputName(const std::string& name)
{
    return name == kStandardStream ? std::string("standard input") : quoteName(name);
}

FilesRefusal usage(const std::string& what)
{
    return {std::string(kProgram) + ": " + what, kExitUsage};
}

// The regular files a command reads, and the name each was first given as.
struct Read {
    std::vector<FileIdentity> files;
    std::vector<const std::string*> names;

    // The name of the input that is the file open as `fd`, if it is one.
    const std::string* nameOfDescriptor(int fd) const
    {
        const auto facts = factsOfDescriptor(fd);
        if (!facts || !facts->regular)
            return nullptr;
        const auto at = std::find(files.begin(), files.end(), facts->identity);
        return at == files.end() ? nullptr : names[std::size_t(at - files.begin())];
    }
};

// An output that checkOutput() refuses, and with what status.
std::optional<FilesRefusal> checkOne(const std::string& output, const Read& read, bool force)
{
    std::string error;
    const OutputFault fault = checkOutput(output, read.files, {.force = force}, error);
    switch (fault) {
    case OutputFault::None: return std::nullopt;
    case OutputFault::IsAnInput: return usage(error);
    case OutputFault::NotOurs: return usage(error + " (--force replaces it)");
    case OutputFault::FolderNotWritable:
    case OutputFault::Failed: break;
    }
    return FilesRefusal{std::string(kProgram) + ": " + error, kExitFailure};
}

std::optional<FilesRefusal> check(const CommandFiles& files, Read& read)
{
    bool standardInput = false;
    for (const std::string& name : files.inputs) {
        if (name == kStandardStream) {
            if (standardInput)
                return usage("standard input is given twice");
            standardInput = true;
        }
        const auto facts = name == kStandardStream ? factsOfDescriptor(0) : factsOfPath(name);
        if (!facts || !facts->regular)
            continue; // a file that cannot be read says so when it is read
        for (std::size_t i = 0; i < read.files.size(); ++i)
            if (read.files[i] == facts->identity)
                return usage(*read.names[i] == name ? inputName(name) + " is given twice"
                                                    : inputName(name) + " is the same file as " +
                                                          inputName(*read.names[i]));
        read.files.push_back(facts->identity);
        read.names.push_back(&name);
    }

    // Standard output and error, where the shell sent them (>> in.txt),
    // when the results go there.
    const bool toStandardOutput =
        files.resultsToStandardOutput ||
        std::any_of(files.outputs.begin(), files.outputs.end(),
                    [](const CommandOutput& o) { return o.name == kStandardStream; });
    for (const auto& [fd, wanted, stream] :
         {std::tuple{1, toStandardOutput, "standard output"},
          std::tuple{2, files.resultsToStandardError, "standard error"}})
        if (const std::string* input = wanted ? read.nameOfDescriptor(fd) : nullptr)
            return usage(std::string("cannot write ") + stream + ": it is " + inputName(*input) +
                         ", one of the files read");

    // The outputs, each once: standard output, or one file under one name
    // or two, links to nothing included (the second would replace the
    // first).
    const CommandOutput* standardOutput = nullptr;
    std::vector<std::pair<OutputPlace, const std::string*>> written;
    for (const CommandOutput& output : files.outputs) {
        const std::string& name = output.name;
        if (name == kStandardStream) {
            if (standardOutput)
                return usage("standard output is given twice (" + standardOutput->option +
                             " - and " + output.option +
                             " -): name a file for one of them, such as " + output.option +
                             " out.csv");
            standardOutput = &output;
            continue;
        }
        const auto place = placeOfOutput(name);
        for (const auto& [other, as] : written)
            if (place && other == *place)
                return usage(quoteName(name) + " is the same file as " + quoteName(*as));
        if (auto refusal = checkOne(name, read, files.force))
            return refusal;
        if (place)
            written.emplace_back(*place, &name);
    }
    return std::nullopt;
}

} // namespace

std::optional<FilesRefusal> checkCommandFiles(const CommandFiles& files)
{
    Read read;
    auto refusal = check(files, read);
    // Not a byte goes to a standard error that is one of the inputs.
    if (refusal && read.nameOfDescriptor(2))
        refusal->message.clear();
    return refusal;
}

} // namespace quendrilo::files
