/*
 * Makes the attributes of an open file match those of another file: it lists both, writes what
 * differs and removes the surplus. NamesOf and ValueOf take the system call as a callable, so the
 * calls by path and by descriptor share the same retry loops. The first failure ends the copy, and
 * changes already made to the target stay.
 */
#include "textbuffer/ExtendedAttributes.h"

#include <algorithm>
#include <cerrno>
#include <sys/xattr.h>
#include <vector>

namespace
{

bool Unsupported(int Error)
{
    return Error == ENOTSUP || Error == ENOSYS;
}

// The names of a file's attributes, as the list calls return them (each ended by a
// NUL); false with errno set on failure. Gets again when the list grew meanwhile.
template <typename TLister> bool NamesOf(TLister List, std::vector<std::string> &Names)
{
    Names.clear();
    for (int Attempt = 0; Attempt < 8; ++Attempt)
    {
        const ssize_t Size = List(nullptr, 0);
        // A file system without attributes counts as an empty list. If that is the source,
        // everything present on the target is removed.
        if (Size < 0)
            return Unsupported(errno);
        // The extra byte keeps the size above 0, because a size of 0 asks for the length again
        // instead of the data.
        std::vector<char> Buffer(static_cast<std::size_t>(Size) + 1);
        const ssize_t Got = List(Buffer.data(), Buffer.size());
        if (Got < 0 && errno == ERANGE)
            continue;
        if (Got < 0)
            return false;
        for (ssize_t Start = 0; Start < Got;)
        {
            const std::string Name(Buffer.data() + Start);
            // Steps over the name and its NUL: "user.a" and "user.bc" fill 15 bytes, and Start
            // goes 0, 7, 15.
            Start += static_cast<ssize_t>(Name.size()) + 1;
            if (!Name.empty())
                Names.push_back(Name);
        }
        return true;
    }
    errno = ERANGE;
    return false;
}

// An attribute's value; false with errno set when it cannot be read (ENODATA: absent).
template <typename TGetter> bool ValueOf(TGetter Get, std::vector<char> &Value)
{
    for (int Attempt = 0; Attempt < 8; ++Attempt)
    {
        const ssize_t Size = Get(nullptr, 0);
        if (Size < 0)
            return false;
        Value.assign(static_cast<std::size_t>(Size), 0);
        const ssize_t Got = Get(Value.data(), Value.size());
        if (Got < 0 && errno == ERANGE)
            continue;
        if (Got < 0)
            return false;
        // The value may have shrunk between the two calls.
        Value.resize(static_cast<std::size_t>(Got));
        return true;
    }
    errno = ERANGE;
    return false;
}

} // namespace

namespace ExtendedAttributes
{

bool CopyAll(const std::string &Source, int Handle)
{
    std::vector<std::string> Wanted;
    if (!NamesOf([&](char *Buffer, std::size_t Size) { return ::listxattr(Source.c_str(), Buffer, Size); }, Wanted))
        return false;
    std::vector<std::string> Present;
    if (!NamesOf([&](char *Buffer, std::size_t Size) { return ::flistxattr(Handle, Buffer, Size); }, Present))
        return false;
    std::vector<char> Value;
    std::vector<char> Current;
    for (const std::string &Name : Wanted)
    {
        if (!ValueOf(
                [&](void *Buffer, std::size_t Size) { return ::getxattr(Source.c_str(), Name.c_str(), Buffer, Size); },
                Value))
            return false;
        // An equal value is not written again, so an attribute the process may not set does no
        // harm when it is already right. A current value that can't be read counts as different.
        const bool Same =
            std::find(Present.begin(), Present.end(), Name) != Present.end() &&
            ValueOf([&](void *Buffer, std::size_t Size) { return ::fgetxattr(Handle, Name.c_str(), Buffer, Size); },
                    Current) &&
            Current == Value;
        if (!Same && ::fsetxattr(Handle, Name.c_str(), Value.data(), Value.size(), 0) != 0)
            return false;
    }
    for (const std::string &Name : Present)
        if (std::find(Wanted.begin(), Wanted.end(), Name) == Wanted.end() && ::fremovexattr(Handle, Name.c_str()) != 0)
            return false;
    return true;
}

} // namespace ExtendedAttributes
