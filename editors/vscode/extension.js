// Starts `tesvor-cli lsp` for the workspace's INI files and restarts it when its settings
// change.
'use strict';

const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

function createClient() {
  const settings = vscode.workspace.getConfiguration('tesvor');
  const serverOptions = {
    command: settings.get('executable', 'tesvor-cli'),
    args: ['lsp'],
    transport: TransportKind.stdio,
  };
  const clientOptions = {
    documentSelector: [{ scheme: 'file', language: 'ini' }],
    initializationOptions: { base: settings.get('bases', []) },
  };
  return new LanguageClient('tesvor', 'Tesvor INI', serverOptions, clientOptions);
}

async function start() {
  client = createClient();
  await client.start();
}

async function stop() {
  if (client) {
    const running = client;
    client = undefined;
    await running.stop();
  }
}

async function activate(context) {
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      if (event.affectsConfiguration('tesvor')) {
        await stop();
        await start();
      }
    })
  );
  await start();
}

function deactivate() {
  return stop();
}

module.exports = { activate, deactivate };
