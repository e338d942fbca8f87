/*
 * Speaks the language server protocol over one client connection. Receive parses a body and queues
 * it, Drain dispatches the queue in order, and Dispatch hands requests to Call and notifications
 * to Notify, turning their exceptions into error replies or log lines. Document changes enter a
 * due time per URI in FPending; Tick publishes what is due, and NextDue tells the caller when to
 * tick again. FState goes from starting through running to shut down and decides which messages
 * are served. What goes to the client leaves through FSink.
 */
#include "lsp/TLspServer.h"

#include "lsp/LspFeatures.h"
#include "lsp/LspWireText.h"
#include "lsp/TLspRequestError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <iostream>

using nlohmann::json;

namespace
{

std::string PathOfUri(const std::string &Uri)
{
    std::string Path;
    // The exception becomes an error reply when a request is being served and a log line for a
    // notification.
    if (!LspWireText::UriToPath(Uri, Path))
        throw TLspRequestError(LspErrorCode::InvalidParams, "not a file URI: " + Uri);
    return Path;
}

// A base or root given as a URI or a path, made absolute.
std::string RootPath(const std::string &Given)
{
    std::string Path = Given;
    if (Given.rfind("file:", 0) == 0)
        Path = PathOfUri(Given);
    // With an error code the call does not throw; on failure the path stays as it was given.
    // Normalising works on the text alone, so "a/../b" becomes "b" without a look at the disk.
    std::error_code Error;
    const std::filesystem::path Absolute = std::filesystem::absolute(Path, Error);
    return Error ? Path : Absolute.lexically_normal().string();
}

TLspPosition PositionOf(const json &Position)
{
    // Read as long long first, so a number beyond int is capped and not wrapped: -1 becomes 0 and
    // 3000000000 becomes 2147483647.
    const auto Clamp = [](long long Value) {
        return static_cast<int>(std::clamp<long long>(Value, 0, std::numeric_limits<int>::max()));
    };
    return TLspPosition{Clamp(Position.at("line").get<long long>()), Clamp(Position.at("character").get<long long>())};
}

json Range(int Line, int Column, int EndLine, int EndColumn)
{
    return {{"start", {{"line", Line}, {"character", Column}}}, {"end", {{"line", EndLine}, {"character", EndColumn}}}};
}

} // namespace

TLspServer::TLspServer(TSink Sink, TLspServerOptions Options) : FSink(std::move(Sink)), FOptions(std::move(Options)) {}

TLspServer::~TLspServer() = default;

// The server's own notes go to standard error unless told otherwise, never to standard output.
void TLspServer::Log(const std::string &Text) const
{
    if (FOptions.Log)
        FOptions.Log(Text);
    else
        std::cerr << "tesvor-cli lsp: " << Text << '\n';
}

void TLspServer::Send(const json &Message)
{
    // Invalid UTF-8 in a string would make a strict dump throw; replace writes the replacement
    // character instead, so the message still goes out.
    FSink(Message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void TLspServer::SendResult(const json &Id, const json &Result)
{
    Send({{"jsonrpc", "2.0"}, {"id", Id}, {"result", Result}});
}

void TLspServer::SendError(const json &Id, int Code, const std::string &Message)
{
    Send({{"jsonrpc", "2.0"}, {"id", Id}, {"error", {{"code", Code}, {"message", LspWireText::ToWire(Message)}}}});
}

void TLspServer::SendNotification(const std::string &Method, const json &Params)
{
    Send({{"jsonrpc", "2.0"}, {"method", Method}, {"params", Params}});
}

void TLspServer::ReceiveBadFrame(const std::string &Reason)
{
    // The body was never read, so there is no id to answer and null stands in for it.
    SendError(nullptr, LspErrorCode::ParseError, Reason);
}

// Sorts a message without running it: broken ones are answered at once, cancellations noted, the
// rest queued for Drain.
void TLspServer::Receive(std::string_view Body)
{
    // The last argument turns exceptions off; a parse error comes back as a discarded value.
    json Message = json::parse(Body, nullptr, false);
    if (Message.is_discarded())
    {
        SendError(nullptr, LspErrorCode::ParseError, "message is not JSON");
        return;
    }
    if (!Message.is_object())
    {
        SendError(nullptr, LspErrorCode::InvalidRequest, "message is not an object");
        return;
    }
    const auto Id = Message.find("id");
    // Only integers and strings are accepted as ids, so an explicit null is malformed too.
    const bool ValidId = Id != Message.end() && (Id->is_number_integer() || Id->is_string());
    const auto Method = Message.find("method");
    if (Method == Message.end())
        return; // a response to one of our requests: nothing waits for it
    if (!Method->is_string() || (Id != Message.end() && !ValidId))
    {
        SendError(ValidId ? *Id : json(nullptr), LspErrorCode::InvalidRequest, "malformed request");
        return;
    }
    // Handled here and not queued, or it would come up only after the request it is meant to
    // cancel. The id is kept as JSON text, so 1 and "1" stay different.
    if (*Method == "$/cancelRequest")
    {
        const auto Params = Message.find("params");
        if (Params != Message.end() && Params->is_object() && Params->contains("id"))
            FCancelled.insert(Params->at("id").dump());
        return;
    }
    FQueue.push_back(std::move(Message));
}

void TLspServer::Drain()
{
    // After exit the messages still queued are left unserved.
    while (!FQueue.empty() && !FExit)
    {
        const json Message = std::move(FQueue.front());
        FQueue.pop_front();
        Dispatch(Message);
        // Diagnostics due at once (an opened document) go out before the next answer.
        Tick(TClock::now());
    }
    // A cancellation that arrived after its request was answered would otherwise hit a later
    // request with the same id. While messages wait, the set is still needed.
    if (FQueue.empty())
        FCancelled.clear();
}

void TLspServer::Dispatch(const json &Message)
{
    const std::string Method = Message.at("method").get<std::string>();
    const bool IsRequest = Message.contains("id");
    const json Id = IsRequest ? Message.at("id") : json(nullptr);
    const auto ParamsAt = Message.find("params");
    // Missing params become an empty object, so a handler that needs a member fails with invalid
    // params.
    const json Params = ParamsAt == Message.end() ? json::object() : *ParamsAt;

    // Tested before the state, so exit works before initialize and after shutdown.
    if (Method == "exit")
    {
        FExit = true;
        return;
    }
    // Erasing uses the cancellation up. The request still gets its one reply, an error.
    if (IsRequest && FCancelled.erase(Id.dump()) != 0)
    {
        SendError(Id, LspErrorCode::RequestCancelled, "cancelled");
        return;
    }
    // Notifications that come before initialize are dropped without a word, since they cannot be
    // answered.
    if (FState == TState::ssStarting && Method != "initialize")
    {
        if (IsRequest)
            SendError(Id, LspErrorCode::ServerNotInitialized, "the server is not initialized");
        return;
    }
    if (FState == TState::ssShutDown)
    {
        if (IsRequest)
            SendError(Id, LspErrorCode::InvalidRequest, "the server is shutting down");
        return;
    }
    try
    {
        bool Known = true;
        if (IsRequest)
        {
            // The result is complete before anything is sent, so a handler that throws yields only
            // the error reply.
            const json Result = Call(Method, Params, Known);
            if (Known)
                SendResult(Id, Result);
            else
                SendError(Id, LspErrorCode::MethodNotFound, "unknown method " + Method);
        }
        else
            Notify(Method, Params, Known);
    }
    catch (const TLspRequestError &Error)
    {
        // The order of the handlers matters: this type and the JSON exceptions both derive from
        // std::exception, so the general one has to stand last.
        if (IsRequest)
            SendError(Id, Error.Code(), Error.what());
        else
            Log(Method + ": " + Error.what());
    }
    catch (const json::exception &Error)
    {
        // Raised by the JSON accessors when a member is missing or has the wrong type, which is
        // why the handlers read params without checking them first.
        if (IsRequest)
            SendError(Id, LspErrorCode::InvalidParams, std::string("invalid params: ") + Error.what());
        else
            Log(Method + ": invalid params: " + Error.what());
    }
    catch (const std::exception &Error)
    {
        if (IsRequest)
            SendError(Id, LspErrorCode::InternalError, Error.what());
        else
            Log(Method + ": " + Error.what());
    }
}

// Answers one request. Known is cleared for a method that has no handler, and Dispatch then
// replies with MethodNotFound.
json TLspServer::Call(const std::string &Method, const json &Params, bool &Known)
{
    if (Method == "initialize")
    {
        // Dispatch lets initialize through while the server runs, so the second one is refused
        // here.
        if (FState != TState::ssStarting)
            throw TLspRequestError(LspErrorCode::InvalidRequest, "initialize sent twice");
        return Initialize(Params);
    }
    if (Method == "shutdown")
    {
        // From here on Dispatch refuses everything but exit.
        FState = TState::ssShutDown;
        FShutdown = true;
        return nullptr;
    }
    // Requests read the index: bring it to the text of every open document.
    for (auto &[Uri, Document] : FWorkspace.DocumentsForUpdate())
        if (FWorkspace.Refresh(Document))
            ScheduleAllOthers(Uri);
    using THandler = json (*)(TLspWorkspace &, const json &);
    // Built on the first call and shared afterwards. A new request needs an entry here and, as a
    // rule, its capability in Initialize.
    static const std::map<std::string, THandler> Handlers = {
        {"textDocument/definition", LspFeatures::Definition},
        {"textDocument/references", LspFeatures::References},
        {"textDocument/documentSymbol", LspFeatures::DocumentSymbols},
        {"workspace/symbol", LspFeatures::WorkspaceSymbols},
        {"textDocument/foldingRange", LspFeatures::FoldingRanges},
        {"textDocument/rename", LspFeatures::Rename},
        {"textDocument/completion", LspFeatures::Completion},
        {"textDocument/hover", LspFeatures::Hover},
    };
    const auto Handler = Handlers.find(Method);
    if (Handler == Handlers.end())
    {
        Known = false;
        return nullptr;
    }
    return Handler->second(FWorkspace, Params);
}

// Applies one notification. Dispatch does not look at Known for these, so an unknown one passes
// silently.
void TLspServer::Notify(const std::string &Method, const json &Params, bool &Known)
{
    if (Method == "initialized")
        Initialized();
    else if (Method == "textDocument/didOpen")
        DidOpen(Params);
    else if (Method == "textDocument/didChange")
        DidChange(Params);
    else if (Method == "textDocument/didClose")
        DidClose(Params);
    else if (Method == "textDocument/didSave")
        DidSave(Params);
    else if (Method == "workspace/didChangeWatchedFiles")
        DidChangeWatchedFiles(Params);
    else
        Known = false; // other notifications ($/setTrace, workspace/didChangeConfiguration...) change nothing
}

// Collects the folders, loads the tables and the index, and answers with the capabilities. A
// failure leaves by exception before the state changes.
json TLspServer::Initialize(const json &Params)
{
    if (!Params.is_object())
        throw TLspRequestError(LspErrorCode::InvalidParams, "initialize needs params");
    const auto Options = Params.find("initializationOptions");
    // The server's own options are the defaults; what the client sends in initializationOptions
    // replaces them.
    std::string SchemaPath = FOptions.SchemaPath;
    std::string GameFilesPath = FOptions.GameFilesPath;
    if (Options != Params.end() && Options->is_object())
    {
        if (const auto Base = Options->find("base"); Base != Options->end())
        {
            // One base may be given as a plain string, several as an array.
            if (Base->is_string())
                FBases.push_back(RootPath(Base->get<std::string>()));
            else
                for (const json &Each : Base->get<std::vector<json>>())
                    FBases.push_back(RootPath(Each.get<std::string>()));
        }
        if (const auto Schema = Options->find("schema"); Schema != Options->end() && Schema->is_string())
            SchemaPath = Schema->get<std::string>();
        if (const auto Files = Options->find("gameFiles"); Files != Options->end() && Files->is_string())
            GameFilesPath = Files->get<std::string>();
    }
    if (const auto Folders = Params.find("workspaceFolders"); Folders != Params.end() && Folders->is_array())
        for (const json &Folder : *Folders)
            FRoots.push_back(RootPath(Folder.at("uri").get<std::string>()));
    // The older rootUri and rootPath count only when no workspace folder was given, in that order.
    if (FRoots.empty())
    {
        if (const auto Root = Params.find("rootUri"); Root != Params.end() && Root->is_string())
            FRoots.push_back(RootPath(Root->get<std::string>()));
        else if (const auto RootPathAt = Params.find("rootPath"); RootPathAt != Params.end() && RootPathAt->is_string())
            FRoots.push_back(RootPath(RootPathAt->get<std::string>()));
    }
    const json Capabilities = Params.value("capabilities", json::object());
    if (Capabilities.is_object())
    {
        // The pointer tests the whole path at once, so a client that leaves out one of the levels
        // reads as not supporting it.
        const json::json_pointer Dynamic("/workspace/didChangeWatchedFiles/dynamicRegistration");
        FWatchRegistration = Capabilities.contains(Dynamic) && Capabilities.at(Dynamic).is_boolean() &&
                             Capabilities.at(Dynamic).get<bool>();
    }

    std::shared_ptr<const TLspTables> Tables = FOptions.Tables;
    // Tables handed in through the options are shared as they are; the schema path matters only
    // without them.
    if (Tables == nullptr)
    {
        auto Loaded = std::make_shared<TLspTables>();
        try
        {
            Loaded->Load(SchemaPath.empty() ? TSchema::PathBesideExecutable() : SchemaPath);
        }
        catch (const std::exception &Error)
        {
            // Turned into a request error so that the client sees the reason under RequestFailed
            // and not as an internal error.
            throw TLspRequestError(LspErrorCode::RequestFailed, std::string("tables: ") + Error.what());
        }
        Tables = std::move(Loaded);
    }
    FWorkspace.SetTables(std::move(Tables));
    // The table beside the executable is optional: if it is not there, the path is cleared and
    // indexing goes on without one. A path that was named is not tested here, so failing to load
    // it fails the request.
    if (GameFilesPath.empty() && FOptions.GameFiles == nullptr)
    {
        GameFilesPath = TGameFileTable::PathBesideExecutable();
        std::error_code Missing;
        if (!GameFilesPath.empty() && !std::filesystem::is_regular_file(GameFilesPath, Missing))
            GameFilesPath.clear();
    }
    std::size_t Files = 0;
    if (GameFilesPath.empty() && FOptions.GameFiles == nullptr)
    {
        Log("no game file table: every INI file is read");
        // Bases first: their files come before the workspace's in the index, as in the game.
        std::vector<std::string> All = FBases;
        All.insert(All.end(), FRoots.begin(), FRoots.end());
        Files = FWorkspace.IndexFolders(All);
    }
    else
    {
        std::shared_ptr<const TGameFileTable> GameFiles = FOptions.GameFiles;
        // The table already loaded serves unless the client named another file: with one loaded
        // from "a" and "b" asked for, "b" is read.
        if (GameFiles == nullptr || GameFilesPath != FOptions.GameFilesPath)
        {
            auto Loaded = std::make_shared<TGameFileTable>();
            try
            {
                Loaded->LoadFromFile(GameFilesPath);
            }
            catch (const EGameFileTable &Failure)
            {
                throw TLspRequestError(LspErrorCode::RequestFailed, "game file table: " + Failure.Message());
            }
            GameFiles = std::move(Loaded);
        }
        std::string Error;
        if (!FWorkspace.IndexGameFiles(GameFiles, FBases, FRoots, Files, Error))
            throw TLspRequestError(LspErrorCode::RequestFailed, Error);
    }
    Log("indexed " + std::to_string(Files) + " files");
    // Set only once everything above has succeeded; until then Dispatch goes on refusing other
    // requests.
    FState = TState::ssRunning;

    // Change kind 2 asks the client for incremental edits, which DidChange applies range by range.
    return {{"capabilities",
             {{"positionEncoding", "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"documentSymbolProvider", true},
              {"workspaceSymbolProvider", true},
              {"foldingRangeProvider", true},
              {"renameProvider", true},
              {"hoverProvider", true},
              {"completionProvider", {{"triggerCharacters", {"=", " "}}}}}},
            {"serverInfo", {{"name", "tesvor-cli lsp"}}}};
}

void TLspServer::Initialized()
{
    // Without dynamic registration the client would not understand the request below.
    if (!FWatchRegistration)
        return;
    // The letter classes match the extension in either case, such as "Weapon.INI". The innermost
    // braces make one object, the ones around it the array that holds it.
    const json Watchers = {{"watchers", {{{"globPattern", "**/*.[iI][nN][iI]"}}}}};
    // This is a request of our own, so it needs an id; the client's reply has no method and
    // Receive drops it.
    Send({{"jsonrpc", "2.0"},
          {"id", "tesvor-" + std::to_string(FNextRequestId++)},
          {"method", "client/registerCapability"},
          {"params",
           {{"registrations",
             {{{"id", "tesvor-watch"},
               {"method", "workspace/didChangeWatchedFiles"},
               {"registerOptions", Watchers}}}}}}});
}

// For a document that is not open this throws, so a change or save of it is logged and has no
// effect.
TLspOpenDocument &TLspServer::DocumentOf(const json &Params)
{
    const std::string Uri = Params.at("textDocument").at("uri").get<std::string>();
    TLspOpenDocument *Document = FWorkspace.Document(Uri);
    if (Document == nullptr)
        throw TLspRequestError(LspErrorCode::InvalidParams, "document not open: " + Uri);
    return *Document;
}

void TLspServer::DidOpen(const json &Params)
{
    const json &Item = Params.at("textDocument");
    const std::string Uri = Item.at("uri").get<std::string>();
    std::string Bytes = LspWireText::FromWire(Item.at("text").get<std::string>());
    TLspOpenDocument &Document = FWorkspace.Open(Uri, PathOfUri(Uri), std::move(Bytes), Item.value("version", 0LL));
    // Due at once: the Tick that follows each dispatch in Drain publishes it before the next
    // message.
    Schedule(Document, true);
}

void TLspServer::DidChange(const json &Params)
{
    TLspOpenDocument &Document = DocumentOf(Params);
    // The changes are applied in turn, as each range counts in the text left by the one before.
    for (const json &Change : Params.at("contentChanges"))
    {
        const std::string Bytes = LspWireText::FromWire(Change.at("text").get<std::string>());
        // A change without a range carries the whole new text, which the null pointer stands for.
        if (const auto Range = Change.find("range"); Range != Change.end() && !Range->is_null())
        {
            const TLspPosition Ends[] = {PositionOf(Range->at("start")), PositionOf(Range->at("end"))};
            TLspWorkspace::Change(Document, Ends, Bytes);
        }
        else
            TLspWorkspace::Change(Document, nullptr, Bytes);
    }
    const json &Item = Params.at("textDocument");
    // Taken over after the edits and sent along with the diagnostics, so the client can tell which
    // text they belong to.
    if (const auto Version = Item.find("version"); Version != Item.end() && Version->is_number_integer())
        Document.Version = Version->get<long long>();
    // Each change sets the due time anew, so during steady typing the diagnostics wait for a pause
    // as long as Debounce.
    Schedule(Document, false);
}

void TLspServer::DidClose(const json &Params)
{
    const std::string Uri = Params.at("textDocument").at("uri").get<std::string>();
    if (FWorkspace.Document(Uri) == nullptr)
        return;
    FWorkspace.Close(Uri);
    FPending.erase(Uri);
    // A client goes on showing the last list it was sent, so an empty one has to clear it.
    PublishEmpty(Uri);
    // Other open documents may refer to names this one defined, so their diagnostics are due
    // again.
    ScheduleAllOthers(Uri);
}

void TLspServer::DidSave(const json &Params)
{
    TLspOpenDocument &Document = DocumentOf(Params);
    // The capabilities ask for saves without text, but a client that sends it is taken at its
    // word.
    if (const auto Text = Params.find("text"); Text != Params.end() && Text->is_string())
    {
        TLspWorkspace::Rewrite(Document, LspWireText::FromWire(Text->get<std::string>()));
    }
    Schedule(Document, true);
}

void TLspServer::DidChangeWatchedFiles(const json &Params)
{
    bool Any = false;
    for (const json &Change : Params.at("changes"))
    {
        std::string Path;
        // A URI that names no file is passed over so that the rest of the list is still read.
        if (!LspWireText::UriToPath(Change.at("uri").get<std::string>(), Path))
            continue;
        FWorkspace.Reread(Path);
        Any = true;
    }
    // One round of rechecks after the whole list, not one for each file.
    if (Any)
        ScheduleAllOthers({});
}

// Overwrites an earlier due time, so a document has at most one entry. The smallest time point is
// due at whatever time Tick is given.
void TLspServer::Schedule(TLspOpenDocument &Document, bool Now)
{
    FPending[Document.Uri] = Now ? TClock::time_point::min() : TClock::now() + FOptions.Debounce;
}

void TLspServer::ScheduleAllOthers(const std::string &Uri)
{
    const TClock::time_point Due = TClock::now() + FOptions.Debounce;
    // A document already waiting keeps its time: one due sooner is not put off, and repeated calls
    // cannot postpone it for good.
    for (const auto &[Other, Document] : FWorkspace.Documents())
        if (Other != Uri && FPending.count(Other) == 0)
            FPending[Other] = Due;
}

std::optional<TLspServer::TClock::time_point> TLspServer::NextDue() const
{
    // Stays empty when nothing waits, so the caller has no deadline to wake for.
    std::optional<TClock::time_point> First;
    for (const auto &[Uri, Due] : FPending)
        if (!First || Due < *First)
            First = Due;
    return First;
}

void TLspServer::Tick(TClock::time_point Now)
{
    // Collected first because Publish can add entries to FPending, which must not happen while it
    // is being walked.
    std::vector<std::string> Due;
    for (const auto &[Uri, When] : FPending)
        if (When <= Now)
            Due.push_back(Uri);
    for (const std::string &Uri : Due)
    {
        // Removed before publishing, so an entry made from then on is a new request and survives.
        FPending.erase(Uri);
        // A document that is no longer open is passed over.
        if (TLspOpenDocument *Document = FWorkspace.Document(Uri))
            Publish(*Document);
    }
}

void TLspServer::FlushDiagnostics()
{
    // Publishing one document can schedule others, so this repeats until a round leaves nothing
    // waiting. The largest time point makes the whole list due without the delay.
    while (!FPending.empty())
        Tick(TClock::time_point::max());
}

void TLspServer::PublishEmpty(const std::string &Uri)
{
    SendNotification("textDocument/publishDiagnostics", {{"uri", Uri}, {"diagnostics", json::array()}});
}

void TLspServer::Publish(TLspOpenDocument &Document)
{
    // The text may have changed since the last check, so it is brought up to date before its
    // diagnostics are read. True means that other documents may be affected and need a new check.
    if (FWorkspace.Refresh(Document))
        ScheduleAllOthers(Document.Uri);
    json List = json::array();
    for (const TLspFullDiagnostic &Full : FWorkspace.Diagnostics(Document))
    {
        const TLspDiagnostic &Diagnostic = Full.Diagnostic;
        // A diagnostic stays within one line, so both ends of the range share it.
        json Item = {{"range", Range(Diagnostic.Line, Diagnostic.Column, Diagnostic.Line, Diagnostic.EndColumn)},
                     {"severity", static_cast<int>(Diagnostic.Severity)},
                     {"code", Diagnostic.Code},
                     {"source", "tesvor"},
                     {"message", LspWireText::ToWire(Diagnostic.Message)}};
        // The member is left out when there is nothing to point to.
        if (!Full.Related.empty())
        {
            json Related = json::array();
            for (const TLspRelated &Place : Full.Related)
                Related.push_back({{"location",
                                    {{"uri", LspWireText::PathToUri(Place.Path)},
                                     {"range", Range(Place.Line, Place.Column, Place.Line, Place.EndColumn)}}},
                                   {"message", LspWireText::ToWire(Place.Message)}});
            Item["relatedInformation"] = std::move(Related);
        }
        List.push_back(std::move(Item));
    }
    SendNotification("textDocument/publishDiagnostics",
                     {{"uri", Document.Uri}, {"version", Document.Version}, {"diagnostics", std::move(List)}});
}
