#include "SameFileFilter.h"

#include <algorithm>
#include <cstdint>
#include <sys/stat.h>
#include <unordered_set>

namespace
{

struct TFileId
{
    std::uint64_t Device;
    std::uint64_t Inode;
    bool operator==(const TFileId &Other) const { return Device == Other.Device && Inode == Other.Inode; }
};

struct TFileIdHash
{
    std::size_t operator()(const TFileId &Id) const { return std::hash<std::uint64_t>()(Id.Inode * 31 + Id.Device); }
};

} // namespace

void RemoveSameFiles(std::vector<TIniFile> &Files)
{
    std::unordered_set<TFileId, TFileIdHash> Seen;
    Seen.reserve(Files.size());
    const auto Repeated = [&Seen](const TIniFile &File) {
        struct stat Info
        {
        };
        if (!File.Problem.empty() || ::stat(File.Path.c_str(), &Info) != 0)
            return false;
        return !Seen.insert(TFileId{static_cast<std::uint64_t>(Info.st_dev), static_cast<std::uint64_t>(Info.st_ino)})
                    .second;
    };
    Files.erase(std::remove_if(Files.begin(), Files.end(), Repeated), Files.end());
}
