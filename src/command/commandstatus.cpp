#include "command/commandstatus.h"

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

int standardOutputStatus(std::ostream& out, std::ostream& err)
{
    out.flush();
    if (out)
        return kExitOk;
    err << kProgram << ": cannot write standard output\n";
    return kExitFailure;
}

} // namespace quendrilo::files
