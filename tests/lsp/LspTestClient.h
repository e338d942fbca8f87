#pragma once
// Drives a language server in the test's own process, as a client would: requests and
// notifications in, everything the server sends collected.

#include "lsp/TLspServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace LspTest
{

// The shipped tables, read from the source tree.
std::string SchemaFile();
std::string GameFilesFile();
std::string Uri(const std::filesystem::path &Path);

class TClient
{
  public:
    explicit TClient(std::chrono::milliseconds Debounce = std::chrono::milliseconds(0));

    // Sends initialize (rootUri Root, the options given) and initialized; expects success.
    void Start(const std::filesystem::path &Root, const nlohmann::json &InitializationOptions = nullptr);
    // The response to one request (the whole message: result or error).
    nlohmann::json Request(const std::string &Method, const nlohmann::json &Params);
    void Notify(const std::string &Method, const nlohmann::json &Params);
    // A raw body, as the reader would pass it.
    void Raw(const std::string &Body);

    void Open(const std::filesystem::path &Path, const std::string &Utf8Text, int Version = 1);
    // The newest diagnostics published for the file (after flushing the pauses).
    nlohmann::json Diagnostics(const std::filesystem::path &Path);
    // Shorthand for a request at a position of a file.
    nlohmann::json At(const std::string &Method, const std::filesystem::path &Path, int Line, int Column,
                      nlohmann::json Extra = nlohmann::json::object());

    std::vector<nlohmann::json> &Sent() { return FSent; }
    // The versions of every diagnostics publication sent so far, in order.
    std::vector<long long> PublishedVersions() const;
    TLspServer &Server() { return FServer; }

  private:
    std::vector<nlohmann::json> FSent;
    TLspServer FServer;
    int FNextId = 1;
};

} // namespace LspTest
