// The language server fed raw byte streams: the message reader splits them, the server
// answers. An initialize and an opened document come first, so that most inputs reach
// the language features; the input then arrives in pieces whose sizes it chooses itself.
// Every message the server sends must be JSON.
//
// The tables, the checker made from them and the game's file table are read once; each
// run makes only a server's own state, so a run costs little more than its messages.

#include "lsp/TLspMessageReader.h"
#include "lsp/TLspServer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

std::shared_ptr<const TLspTables> Tables()
{
    static const std::shared_ptr<const TLspTables> Loaded = [] {
        auto Made = std::make_shared<TLspTables>();
        Made->Load(TESVOR_DATA_DIR "/Schema.dat");
        return Made;
    }();
    return Loaded;
}

std::shared_ptr<const TGameFileTable> GameFiles()
{
    static const std::shared_ptr<const TGameFileTable> Loaded = [] {
        auto Made = std::make_shared<TGameFileTable>();
        Made->LoadFromFile(TESVOR_DATA_DIR "/GameFiles.dat");
        return Made;
    }();
    return Loaded;
}

std::string Frame(const std::string &Body)
{
    return "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body;
}

const std::string Prologue =
    Frame(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})") +
    Frame(
        R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///f/a.ini","version":1,"text":"Object A\n  Behavior = SlowDeathBehavior M\n    FX = x\n  End\n  KindOf = VEHICLE\nEnd\nWeapon W\nEnd\n"}}})");

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Tables();
    GameFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    TLspServerOptions Options;
    Options.Tables = Tables();
    Options.GameFiles = GameFiles();
    Options.Log = [](const std::string &) {};
    Options.Debounce = std::chrono::milliseconds(0);
    TLspServer Server(
        [](const std::string &Body) {
            if (nlohmann::json::parse(Body, nullptr, false).is_discarded())
                std::abort();
        },
        Options);
    TLspMessageReader Reader;
    const auto Feed = [&](std::string_view Bytes) {
        Reader.Feed(Bytes);
        std::string Body;
        for (;;)
        {
            const TLspMessageReader::TResult Result = Reader.Next(Body);
            if (Result == TLspMessageReader::TResult::mrNeedMore || Result == TLspMessageReader::TResult::mrFatal)
                break;
            if (Result == TLspMessageReader::TResult::mrBadHeader)
                Server.ReceiveBadFrame(Body);
            else
                Server.Receive(Body);
        }
        Server.Drain();
        Server.FlushDiagnostics();
    };
    Feed(Prologue);
    // The first byte picks the piece size: framing must not depend on how bytes arrive.
    const std::size_t Piece = Size == 0 ? 1 : Data[0] % 64 + 1;
    const std::string_view Input(reinterpret_cast<const char *>(Data), Size);
    for (std::size_t Pos = Size == 0 ? 0 : 1; Pos < Size && !Server.ExitRequested(); Pos += Piece)
        Feed(Input.substr(Pos, Piece));
    return 0;
}
