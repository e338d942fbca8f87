// The protocol's lifecycle and its robustness: what the server answers to each body,
// in order, whatever the client sends.

#include "LspTestClient.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace
{

// Its id is 1, so a good initialize shows as "1:result" in the expected answers.
const std::string Init = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})";

// Each answer as "ID:result" or "ID:CODE" (id null prints as "null").
std::vector<std::string> Answers(const std::vector<std::string> &Bodies, int *ExitCode = nullptr)
{
    // All bodies arrive before any runs, as when the client writes faster than we answer.
    LspTest::TClient Client;
    // Receiving everything before Drain is what lets a cancellation overtake its request: in
    // "cancelled while queued" the shutdown is already waiting when the cancel for id 9 arrives,
    // and it is answered with -32800 instead of a result.
    for (const std::string &Body : Bodies)
        Client.Server().Receive(Body);
    Client.Server().Drain();
    std::vector<std::string> Seen;
    for (const json &Message : Client.Sent())
    {
        if (Message.contains("method"))
            continue; // notifications and the server's own requests
        // dump keeps the JSON type visible: the number 5 gives 5, the string "x" gives "x" with
        // its quotes, and a missing or unusable id gives null.
        const std::string Id = Message.at("id").dump();
        Seen.push_back(Id + ":" + (Message.contains("result") ? "result" : Message["error"]["code"].dump()));
    }
    // -1 stands for a server that was not asked to exit, which keeps it apart from the exit codes
    // 0 and 1.
    if (ExitCode != nullptr)
        *ExitCode = Client.Server().ExitRequested() ? Client.Server().ExitCode() : -1;
    return Seen;
}

TEST(LspServer, AnswersToEachBody)
{
    const std::string Shutdown = R"({"jsonrpc":"2.0","id":9,"method":"shutdown"})";
    const std::string Exit = R"({"jsonrpc":"2.0","method":"exit"})";
    // The same hover on a document that is not open gets a different code in each state: -32002
    // before initialize, -32803 while running, -32600 after shutdown. The state is therefore
    // checked before the document is looked up.
    const std::string Hover =
        R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///nowhere.ini"},"position":{"line":0,"character":0}}})";
    const struct
    {
        const char *Name;
        std::vector<std::string> Bodies;
        // The list is compared whole and in order. A notification must add nothing to it, so a row
        // with only "1:result" also proves that the server stayed silent on the other body.
        std::vector<std::string> Expected;
        // Exit gives 0 after a shutdown and 1 without one.
        int ExitCode; // -1: still running
    } Cases[] = {
        {"lifecycle",
         {Init, R"({"jsonrpc":"2.0","method":"initialized","params":{}})", Shutdown, Exit},
         {"1:result", "9:result"},
         0},
        {"exit without shutdown", {Init, Exit}, {"1:result"}, 1},
        {"request before initialize", {Hover, Init}, {"5:-32002", "1:result"}, -1},
        {"notification before initialize is dropped",
         {R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{}})", Init},
         {"1:result"},
         -1},
        {"initialize twice", {Init, Init}, {"1:result", "1:-32600"}, -1},
        {"not JSON", {"{\"jsonrpc\":", "\xFF\xFE", ""}, {"null:-32700", "null:-32700", "null:-32700"}, -1},
        {"not an object", {"[1,2]", "42", "\"x\""}, {"null:-32600", "null:-32600", "null:-32600"}, -1},
        {"method not a string", {R"({"jsonrpc":"2.0","id":3,"method":7})"}, {"3:-32600"}, -1},
        {"id neither number nor string",
         {R"({"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"})"},
         {"null:-32600"},
         -1},
        {"unknown method",
         {Init, R"({"jsonrpc":"2.0","id":"x","method":"textDocument/frobnicate"})"},
         {"1:result", "\"x\":-32601"},
         -1},
        {"unknown notification is ignored",
         {Init, R"({"jsonrpc":"2.0","method":"$/setTrace","params":{}})"},
         {"1:result"},
         -1},
        {"params of the wrong type",
         {Init, R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":[]})"},
         {"1:result", "2:-32602"},
         -1},
        {"position not a number",
         {Init,
          R"({"jsonrpc":"2.0","id":2,"method":"textDocument/definition","params":{"textDocument":{"uri":"file:///x.ini"},"position":{"line":"a","character":0}}})"},
         {"1:result", "2:-32602"},
         -1},
        {"document nobody opened", {Init, Hover}, {"1:result", "5:-32803"}, -1},
        {"uri of another scheme",
         {Init,
          R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"untitled:1","text":"x","version":1}}})",
          R"({"jsonrpc":"2.0","id":4,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":"untitled:1"}}})"},
         {"1:result", "4:-32602"},
         -1},
        {"request after shutdown", {Init, Shutdown, Hover, Exit}, {"1:result", "9:result", "5:-32600"}, 0},
        {"a response from the client is not answered",
         {Init, R"({"jsonrpc":"2.0","id":"tesvor-1","result":null})"},
         {"1:result"},
         -1},
        {"cancelled while queued",
         {Init, Shutdown, R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":9}})"},
         {"1:result", "9:-32800"},
         -1},
        {"cancel of nothing",
         {Init, R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":"zz"}})"},
         {"1:result"},
         -1},
    };
    for (const auto &Case : Cases)
    {
        // No row expects -2, so a call that failed to set the code would show.
        int ExitCode = -2;
        EXPECT_EQ(Answers(Case.Bodies, &ExitCode), Case.Expected) << Case.Name;
        EXPECT_EQ(ExitCode, Case.ExitCode) << Case.Name;
    }
}

TEST(LspServer, ASchemaThatCannotBeReadFailsInitializeWithItsReason)
{
    LspTest::TClient Client;
    // The schema path comes from the client's own options here, and a file that cannot be read
    // must give an error response to initialize.
    const json Response = Client.Request("initialize", {{"capabilities", json::object()},
                                                        {"initializationOptions", {{"schema", "/nonexistent/S.dat"}}}});
    ASSERT_TRUE(Response.contains("error")) << Response.dump();
    // The message has to name the path, so that the user can tell which setting to correct.
    EXPECT_NE(Response["error"]["message"].get<std::string>().find("/nonexistent/S.dat"), std::string::npos);
    // Still waiting for a good initialize.
    EXPECT_EQ(Client.Request("shutdown", nullptr)["error"]["code"], -32002);
}

TEST(LspServer, WatchedFilesAreRegisteredWhenTheClientCanDoIt)
{
    LspTest::TClient Client;
    // Registration at run time is allowed only to a client that announces dynamicRegistration for
    // this method.
    Client.Request("initialize",
                   {{"capabilities", {{"workspace", {{"didChangeWatchedFiles", {{"dynamicRegistration", true}}}}}}}});
    // The protocol lets the server send registrations only once the client has said "initialized",
    // so this must come before the check.
    Client.Notify("initialized", json::object());
    // The registration must be the newest message; anything the server sent after it would fail
    // the checks below.
    const json &Last = Client.Sent().back();
    EXPECT_EQ(Last["method"], "client/registerCapability");
    EXPECT_EQ(Last["params"]["registrations"][0]["method"], "workspace/didChangeWatchedFiles");
}

} // namespace
