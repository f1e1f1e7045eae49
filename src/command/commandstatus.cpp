/*
 * Builds the one-line standard-error messages of the headless commands and their final exit
 * status, which depends on whether standard output, then standard error, kept everything written
 * to them.
 */
#include "command/commandstatus.h"

#include "system/descriptorbuffer.h"

#include <cstring>
#include <ostream>

namespace quendrilo::files {

std::string refusalText(const std::string& displayName, const ReadError& error)
{
    return displayName + ':' + std::to_string(error.line) + ':' + std::to_string(error.column) +
           ": " + error.message;
}

std::string writeFailureText(WriteStatus status, const std::string& error)
{
    std::string text = std::string(kProgram) + ": " + error;
    if (status == WriteStatus::ReadOnly)
        text += " (--force replaces it)";
    return text;
}

std::string standardOutputFailureText(const std::ostream& out)
{
    std::string text = std::string(kProgram) + ": cannot write standard output";
    // The system's reason is added only when the stream's buffer is a DescriptorBuffer that has
    // recorded a nonzero error.
    if (const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
        buffer && buffer->error() != 0)
        text += std::string(": ") + std::strerror(buffer->error());
    return text;
}

int standardOutputStatus(std::ostream& out, std::ostream& err)
{
    out.flush();
    if (out)
        return kExitOk;
    err << standardOutputFailureText(out) << '\n';
    return kExitFailure;
}

int standardStreamsStatus(std::ostream& out, std::ostream& err)
{
    const int status = standardOutputStatus(out, err);
    // Flushed only after standardOutputStatus() has run, so that a failure message it wrote to err
    // is covered by err's own check.
    err.flush();
    return err ? status : kExitFailure;
}

} // namespace quendrilo::files
