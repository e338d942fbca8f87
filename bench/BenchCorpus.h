#pragma once
// Large inputs for the benchmarks, built by concatenating the corpus files until the
// wanted size is reached. The file is built once in the temporary folder and reused.

#include <cstddef>
#include <string>

namespace BenchCorpus
{

// Path of a file of at least MinBytes made of whole corpus files. Exits with a message
// when the corpus is absent.
std::string ConcatenatedFile(std::size_t MinBytes);

// The whole content of a file.
std::string ReadAll(const std::string &Path);

// Peak resident set size of this process so far, in bytes.
std::size_t PeakRss();
// Current resident set size, in bytes.
std::size_t CurrentRss();

constexpr std::size_t MiB = 1024 * 1024;

} // namespace BenchCorpus
