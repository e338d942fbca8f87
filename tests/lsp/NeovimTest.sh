#!/bin/sh
# A real client against tesvor-cli lsp: headless Neovim opens a copy of the Zero Hour
# files with a misspelt block keyword injected, and checks diagnostics, completion, the
# fix clearing its diagnostic, definition in another file, references, outline and hover.
# Usage: NeovimTest.sh TESVOR_CLI CORPUS_DIR. Exit 77 (skipped) without nvim or corpus.
set -eu
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
corpus=$2/zerohour/Data/INI
if ! command -v nvim >/dev/null 2>&1; then
    echo "SKIPPED: nvim not found (Debian package neovim; scripts/setup installs it)" >&2
    exit 77
fi
if [ ! -d "$corpus" ]; then
    echo "SKIPPED: corpus not found: $corpus" >&2
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Data"
cp -R "$corpus" "$work/Data/INI"
chmod -R u+w "$work"
target="$work/Data/INI/Object/AmericaVehicle.ini"
# The fault: a misspelt block keyword on a new first line.
{ printf 'Ojbect InjectedFault\r\nEnd\r\n'; cat "$target"; } > "$work/fault.ini"
mv "$work/fault.ini" "$target"

cat > "$work/test.lua" <<'LUA'
local cli, root, file = arg_cli, arg_root, arg_file
local failures = {}
local function check(ok, what) if not ok then table.insert(failures, what) end end
local function finish()
  if #failures == 0 then io.stdout:write("PASS\n"); vim.cmd("qa!") end
  for _, f in ipairs(failures) do io.stderr:write("FAIL: " .. f .. "\n") end
  vim.cmd("cq")
end

local function main()
vim.cmd("edit " .. vim.fn.fnameescape(file))
local buf = vim.api.nvim_get_current_buf()
local client_id = vim.lsp.start_client({ cmd = { cli, "lsp" }, root_dir = root, name = "tesvor" })
check(client_id ~= nil, "the server starts")
vim.lsp.buf_attach_client(buf, client_id)
local client = vim.lsp.get_client_by_id(client_id)

local function codes()
  local seen = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    local code = d.code or (d.user_data and d.user_data.lsp and d.user_data.lsp.code)
    seen[#seen + 1] = { line = d.lnum, code = code }
  end
  return seen
end
local function has_fault()
  for _, d in ipairs(codes()) do if d.line == 0 and d.code == "unknown-block" then return true end end
  return false
end

-- Diagnostics: the injected fault at its line, with its code.
check(vim.wait(20000, has_fault, 50), "a diagnostic with code unknown-block on line 1")

local function request(method, params)
  local response = client.request_sync(method, params, 10000, buf)
  if response == nil or response.err ~= nil then return nil end
  return response.result
end
local function at(line, col)
  return { textDocument = { uri = vim.uri_from_bufnr(buf) }, position = { line = line, character = col } }
end

-- Completion at the top level: block keywords.
vim.api.nvim_buf_set_lines(buf, 2, 2, false, { "Weap" })
local completion = request("textDocument/completion", at(2, 4))
local labels = {}
for _, item in ipairs((completion and (completion.items or completion)) or {}) do labels[item.label] = true end
check(labels["Weapon"] and labels["Object"], "completion offers block keywords at the top level")
vim.api.nvim_buf_set_lines(buf, 2, 3, false, {})

-- The fix: the keyword spelt right; its diagnostic goes.
vim.api.nvim_buf_set_text(buf, 0, 0, 0, 6, { "Object" })
check(vim.wait(20000, function() return not has_fault() end, 50), "fixing the keyword clears its diagnostic")

-- Definition in another file: the Crusader's gun.
local line_nr, col
for i, text in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, false)) do
  local s = text:find("PRIMARY CrusaderTankGun", 1, true)
  if s then line_nr, col = i - 1, s + #"PRIMARY " ; break end
end
check(line_nr ~= nil, "the file names CrusaderTankGun")
if line_nr then
  local definition = request("textDocument/definition", at(line_nr, col)) or {}
  local found = false
  for _, loc in ipairs(definition) do
    if loc.uri:match("/Data/INI/Weapon%.ini$") and loc.range.start.line == 324 then found = true end
  end
  check(found, "definition of CrusaderTankGun is Weapon.ini line 325")

  local refs = request("textDocument/references", vim.tbl_extend("force", at(line_nr, col),
    { context = { includeDeclaration = true } })) or {}
  local here, weapon = false, false
  for _, loc in ipairs(refs) do
    if loc.uri == vim.uri_from_bufnr(buf) and loc.range.start.line == line_nr then here = true end
    if loc.uri:match("/Data/INI/Weapon%.ini$") then weapon = true end
  end
  check(here and weapon and #refs >= 2, "references include this line and the definition")

  local hover = request("textDocument/hover", at(line_nr, col))
  local text = hover and hover.contents and (hover.contents.value or "") or ""
  check(text:find("Weapon.ini:325", 1, true) ~= nil, "hover names the definition's file and line: " .. text)
end

-- Outline: the objects of the file, with their modules as children.
local symbols = request("textDocument/documentSymbol", { textDocument = { uri = vim.uri_from_bufnr(buf) } }) or {}
local crusader
for _, s in ipairs(symbols) do if s.name == "AmericaTankCrusader" then crusader = s end end
check(crusader ~= nil and crusader.children ~= nil and #crusader.children > 5, "outline holds AmericaTankCrusader with its modules")

vim.lsp.stop_client(client_id)
end
local ok, err = pcall(main)
check(ok, "the script ran to its end: " .. tostring(err))
finish()
LUA
cd "$work"
timeout 300 nvim --headless --clean -u NONE \
    --cmd "lua arg_cli = [[$cli]]; arg_root = [[$work]]; arg_file = [[$target]]" \
    -c "luafile $work/test.lua" </dev/null 2>&1 | tee "$work/out.txt"
grep -q '^PASS' "$work/out.txt"
