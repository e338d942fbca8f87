#pragma once
// The editor control's own state, next to its document and view: the components it
// refers to. Not part of the public interface.

#include "editcontrol/TCustomEditControl.h"
#include "editcontrol/TEditDocument.h"
#include "editcontrol/TEditView.h"

#include <memory>

struct TCustomEditControl::TImpl
{
    explicit TImpl(TCustomEditControl &AOwner);

    // Shared with the controls that view the same document.
    std::shared_ptr<TEditDocument> Document;
    TEditView View;
    TCustomHighlighter *HookedHighlighter = nullptr; // hooked and watched by this control
    TTextSearchCustom *SearchEngine = nullptr;
    TClipboard *Clipboard = nullptr;

    TEditDocument &Doc() const { return View.Document(); }
};
