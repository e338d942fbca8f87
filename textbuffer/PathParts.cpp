/*
 * Splits a path at its last slash; one ending in a slash, such as "/tmp/", gives "/tmp" and an
 * empty last name.
 */
#include "textbuffer/PathParts.h"

namespace PathParts
{

std::string DirectoryOf(const std::string &Path)
{
    const std::size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return ".";
    if (Slash == 0)
        return "/";
    return Path.substr(0, Slash);
}

std::string BaseNameOf(const std::string &Path)
{
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

} // namespace PathParts
