/*
 * Feeds message bodies straight into an in-process language server and keeps each message it
 * sends, parsed, in one growing list. Requests and notifications both go through Raw, which drains
 * the server before it returns, so the callers then search the list: responses by id, diagnostics
 * by method and file. The protocol wants the initialize handshake before other traffic, so a test
 * calls Start first.
 */
#include "LspTestClient.h"

#include "lsp/LspWireText.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace LspTest
{

std::string SchemaFile()
{
    return TESVOR_SCHEMA_FILE;
}

std::string GameFilesFile()
{
    return TESVOR_GAME_FILES_FILE;
}

std::string Uri(const std::filesystem::path &Path)
{
    return LspWireText::PathToUri(Path.string());
}

// The callback appends to FSent, which the class declares before FServer: the list exists before
// the server is built and is destroyed after it.
TClient::TClient(std::chrono::milliseconds Debounce)
    : FServer([this](const std::string &Body) { FSent.push_back(json::parse(Body)); },
              TLspServerOptions{SchemaFile(), nullptr, Debounce, GameFilesFile(), nullptr, nullptr})
{
}

void TClient::Start(const std::filesystem::path &Root, const json &InitializationOptions)
{
    json Params = {{"processId", nullptr}, {"rootUri", Uri(Root)}, {"capabilities", json::object()}};
    if (!InitializationOptions.is_null())
        Params["initializationOptions"] = InitializationOptions;
    const json Response = Request("initialize", Params);
    // A failed assertion leaves only this function, so initialized is not sent but the calling
    // test goes on.
    ASSERT_TRUE(Response.contains("result")) << Response.dump();
    Notify("initialized", json::object());
}

void TClient::Raw(const std::string &Body)
{
    FServer.Receive(Body);
    // Request looks for its response as soon as this returns, so the answer has to be in FSent by
    // then.
    FServer.Drain();
}

json TClient::Request(const std::string &Method, const json &Params)
{
    const int Id = FNextId++;
    Raw(json{{"jsonrpc", "2.0"}, {"id", Id}, {"method", Method}, {"params", Params}}.dump());
    // The server may send requests of its own with the same id; a message that has a method is
    // therefore not taken as the response.
    for (const json &Message : FSent)
        if (Message.contains("id") && Message["id"] == Id && !Message.contains("method"))
            return Message;
    // Records a failure without ending the test; the caller gets null.
    ADD_FAILURE() << "no response to " << Method;
    return nullptr;
}

void TClient::Notify(const std::string &Method, const json &Params)
{
    Raw(json{{"jsonrpc", "2.0"}, {"method", Method}, {"params", Params}}.dump());
}

void TClient::Open(const std::filesystem::path &Path, const std::string &Utf8Text, int Version)
{
    Notify("textDocument/didOpen",
           {{"textDocument", {{"uri", Uri(Path)}, {"languageId", "ini"}, {"version", Version}, {"text", Utf8Text}}}});
}

json TClient::Diagnostics(const std::filesystem::path &Path)
{
    FServer.FlushDiagnostics();
    const std::string Wanted = Uri(Path);
    // Searched from the back because a later publication replaces the earlier ones for its file.
    // Null means nothing was published, an empty array that the file was published without
    // findings.
    for (auto Message = FSent.rbegin(); Message != FSent.rend(); ++Message)
        if (Message->value("method", "") == "textDocument/publishDiagnostics" && (*Message)["params"]["uri"] == Wanted)
            return (*Message)["params"]["diagnostics"];
    return nullptr;
}

json TClient::At(const std::string &Method, const std::filesystem::path &Path, int Line, int Column, json Extra)
{
    // Extra is a copy, and these two keys replace its own; its other keys reach the server as
    // given.
    Extra["textDocument"] = {{"uri", Uri(Path)}};
    Extra["position"] = {{"line", Line}, {"character", Column}};
    return Request(Method, Extra);
}

std::vector<long long> TClient::PublishedVersions() const
{
    // Publications of all files share this list, so with several open documents their versions are
    // mixed.
    std::vector<long long> Versions;
    for (const json &Message : FSent)
        if (Message.value("method", "") == "textDocument/publishDiagnostics")
            Versions.push_back(Message["params"]["version"]);
    return Versions;
}

} // namespace LspTest
