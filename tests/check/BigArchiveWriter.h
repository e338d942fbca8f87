#pragma once
// Writes BIGF archives for tests: the header, the directory and the files, laid out as
// the game's archives are, so that a test can then spoil any byte of it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CheckTest
{

inline void PutBigEndian32(std::string &Out, std::uint32_t Value)
{
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Out += static_cast<char>((Value >> Shift) & 0xFF);
}

inline void PutLittleEndian32(std::string &Out, std::uint32_t Value)
{
    for (int Shift = 0; Shift <= 24; Shift += 8)
        Out += static_cast<char>((Value >> Shift) & 0xFF);
}

// An archive of the files (path, bytes) in that order.
inline std::string BigArchiveBytes(const std::vector<std::pair<std::string, std::string>> &Files)
{
    std::size_t DirectoryBytes = 0;
    for (const auto &[Path, Bytes] : Files)
        DirectoryBytes += 8 + Path.size() + 1;
    const std::size_t FirstOffset = 16 + DirectoryBytes;
    std::size_t Total = FirstOffset;
    for (const auto &[Path, Bytes] : Files)
        Total += Bytes.size();

    std::string Out = "BIGF";
    PutLittleEndian32(Out, static_cast<std::uint32_t>(Total));
    PutBigEndian32(Out, static_cast<std::uint32_t>(Files.size()));
    PutBigEndian32(Out, static_cast<std::uint32_t>(FirstOffset));
    std::size_t Offset = FirstOffset;
    for (const auto &[Path, Bytes] : Files)
    {
        PutBigEndian32(Out, static_cast<std::uint32_t>(Offset));
        PutBigEndian32(Out, static_cast<std::uint32_t>(Bytes.size()));
        Out += Path;
        Out += '\0';
        Offset += Bytes.size();
    }
    for (const auto &[Path, Bytes] : Files)
        Out += Bytes;
    return Out;
}

} // namespace CheckTest
