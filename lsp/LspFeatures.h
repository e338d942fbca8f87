#pragma once
// The language features: each takes a request's params and gives its result, reading
// the workspace. Positions outside a document are clamped to its end; a document the
// client has not opened is read from disk.

#include "lsp/TLspWorkspace.h"

#include <nlohmann/json_fwd.hpp>

namespace LspFeatures
{

nlohmann::json Definition(TLspWorkspace &Workspace, const nlohmann::json &Params);
nlohmann::json References(TLspWorkspace &Workspace, const nlohmann::json &Params);
nlohmann::json DocumentSymbols(TLspWorkspace &Workspace, const nlohmann::json &Params);
nlohmann::json WorkspaceSymbols(TLspWorkspace &Workspace, const nlohmann::json &Params);
nlohmann::json FoldingRanges(TLspWorkspace &Workspace, const nlohmann::json &Params);
// Raises TLspRequestError when the new name is taken or not a name.
nlohmann::json Rename(TLspWorkspace &Workspace, const nlohmann::json &Params);
nlohmann::json Completion(TLspWorkspace &Workspace, const nlohmann::json &Params);
nlohmann::json Hover(TLspWorkspace &Workspace, const nlohmann::json &Params);

} // namespace LspFeatures
