#pragma once

#include <string>

namespace quendrilo::files {

// What the Windows halves of the files layer share.

// A name as this program holds it (UTF-8) as Windows takes it (UTF-16).
std::wstring widePath(const std::string& path);

// The errno value closest to a Windows error code (GetLastError()), so
// that messages read as they do on other systems.
int errnoOf(unsigned long windowsError);

// Sets errno from GetLastError().
void setErrnoFromLastError();

} // namespace quendrilo::files
