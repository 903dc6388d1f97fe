-- Neovim's own client on the book: open the document and its chapter, wait
-- for the diagnostics of both, apply the quick fix at the chapter's \ref and
-- wait for its warning to go, silence the other from the start of its line
-- and hover over the directive, then fix all of the document, and ask for
-- fix all straight after an edit. Writes what
-- it saw to $RESULT as JSON.
local server, book, result_file = os.getenv("SCRUTEX_LSP"), os.getenv("BOOK"), os.getenv("RESULT")

local function seen(buffer)
  local list = {}
  for _, d in ipairs(vim.diagnostic.get(buffer)) do
    local code = d.code or (d.user_data and d.user_data.lsp and d.user_data.lsp.code)
    table.insert(list, { code, d.lnum, d.col, d.end_col, d.message })
  end
  table.sort(list, function(a, b) return a[3] < b[3] end)
  return list
end

local function wait(condition)
  return vim.wait(20000, condition, 20)
end

local function session()
  local client = vim.lsp.start_client({ cmd = { server }, root_dir = book, name = "scrutex" })
  vim.cmd("edit " .. book .. "/doc.tex")
  local doc = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(doc, client)
  vim.cmd("edit " .. book .. "/chapters/intro.tex")
  local intro = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(intro, client)
  wait(function() return #seen(doc) == 2 and #seen(intro) == 2 end)
  local result = { doc = seen(doc), intro = seen(intro) }

  local function actions(buffer, at, only)
    local answers = vim.lsp.buf_request_sync(buffer, "textDocument/codeAction", {
      textDocument = { uri = vim.uri_from_bufnr(buffer) },
      range = { start = at, ["end"] = at },
      context = { diagnostics = {}, only = only },
    }, 10000)
    return answers[client].result
  end
  local function titled(list, title)
    for _, action in ipairs(list) do
      if action.title == title then return action end
    end
  end
  local function lines(buffer) return vim.api.nvim_buf_get_lines(buffer, 0, -1, false) end

  local action = actions(intro, { line = 0, character = 20 })[1]
  result.action = action.title
  vim.lsp.util.apply_workspace_edit(action.edit, "utf-16")
  wait(function() return #seen(intro) == 1 end)
  result.fixed = lines(intro)
  result.after = seen(intro)

  -- From the start of the line, silence the warning left on it.
  local silence = titled(actions(intro, { line = 0, character = 0 }), "Silence missing-control-space on this line")
  result.silence = silence and silence.title
  vim.lsp.util.apply_workspace_edit(silence.edit, "utf-16")
  wait(function() return #seen(intro) == 0 end)
  result.silenced = lines(intro)
  result.after_silencing = seen(intro)
  local hover = vim.lsp.buf_request_sync(intro, "textDocument/hover", {
    textDocument = { uri = vim.uri_from_bufnr(intro) }, position = { line = 0, character = 35 },
  }, 10000)[client].result
  result.hover = { hover.contents.kind, vim.split(hover.contents.value, "\n")[1] }

  -- Fix all, as on saving.
  local all = actions(doc, { line = 0, character = 0 }, { "source.fixAll.scrutex" })[1]
  result.fix_all = all.title
  vim.lsp.util.apply_workspace_edit(all.edit, "utf-16")
  wait(function() return #seen(doc) == 1 end)
  result.all_fixed = lines(doc)
  result.after_fix_all = seen(doc)

  -- Fix all asked for straight after an edit, as a hook on saving does.
  local last = #lines(doc) - 1
  vim.api.nvim_buf_set_lines(doc, last, last, false, { "See e.g. the list in \\ref{a}." })
  local on_save = actions(doc, { line = 0, character = 0 }, { "source.fixAll.scrutex" })[1]
  result.fix_on_save = on_save and on_save.title
  return result
end

local ok, result = pcall(session)
if not ok then result = { error = tostring(result) } end
vim.fn.writefile({ vim.fn.json_encode(result) }, result_file)
vim.cmd("qall!")
