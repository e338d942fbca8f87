#pragma once
// Extended attributes (user.*, ACLs as system.posix_acl_access, security labels) of a
// file that a save replaces, carried over to the file that replaces it.

#include <string>

namespace ExtendedAttributes
{

// Gives the file open as Handle exactly the extended attributes of the file at Source:
// each one Source has is set where it differs, each one only Handle has is removed.
// False, with errno set, when one cannot be read, set or removed; a file system without
// extended attributes has none to copy.
bool CopyAll(const std::string &Source, int Handle);

} // namespace ExtendedAttributes
