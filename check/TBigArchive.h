#pragma once
// Reads the game's BIGF archives (INIZH.big and the like). Layout:
//
//   "BIGF"                      4 bytes
//   archive size                u32, little-endian: the size of the whole archive
//   file count                  u32, big-endian
//   offset of the first file    u32, big-endian: the directory ends before it
//   per file: offset, size      u32 big-endian each, from the start of the archive
//             path              backslashes, ended by a NUL
//   the files' bytes
//
// Archives come from anywhere, so every number is checked before it is used: the
// directory must lie inside the file and below the first file's offset, each member
// inside the file, each path NUL-terminated within the directory; the count is bounded
// by what the directory can hold and by MaxMembers, the directory by MaxDirectoryBytes.
// A bad archive is refused as a whole with a message that names the fault.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TBigMember
{
    std::string Path; // as stored: "Data\INI\Object\AmericaVehicle.ini"
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
};

class TBigArchive
{
  public:
    static constexpr std::uint32_t MaxMembers = 1u << 20;
    static constexpr std::uint64_t MaxDirectoryBytes = std::uint64_t{64} << 20;
    static constexpr std::size_t MaxPathBytes = 1024;

    TBigArchive() = default;
    ~TBigArchive();
    TBigArchive(TBigArchive &&Other) noexcept;
    TBigArchive &operator=(TBigArchive &&Other) noexcept;
    TBigArchive(const TBigArchive &) = delete;
    TBigArchive &operator=(const TBigArchive &) = delete;

    // Opens the archive at Path and reads its directory; false with Error set (the file
    // is then closed). Only a regular file is opened.
    bool Open(const std::string &Path, std::string &Error);

    // Reads the directory from Head, the archive's bytes from its start (at least up to
    // the first file's offset), for an archive of FileSize bytes in all. Open uses it; a
    // test or a fuzzer may give bytes directly.
    static bool ParseDirectory(std::string_view Head, std::uint64_t FileSize, std::vector<TBigMember> &Members,
                               std::string &Error);

    const std::string &Path() const { return FPath; }
    const std::vector<TBigMember> &Members() const { return FMembers; }

    // A member's bytes into Bytes (its buffer reused); false with Problem set when they
    // cannot be read (the archive shrank or a read failed). Safe from several threads.
    bool ReadMember(std::size_t Index, std::string &Bytes, std::string &Problem) const;
    // Size bytes from Offset on, which must lie inside the archive as it was opened.
    bool ReadBytes(std::uint64_t Offset, std::uint64_t Size, std::string &Bytes, std::string &Problem) const;

  private:
    void Close();

    int FHandle = -1;
    std::uint64_t FFileSize = 0;
    std::string FPath;
    std::vector<TBigMember> FMembers;
};
