/*
 * Holds what highlighters share: neutral scanning defaults, a list of owned attributes sorted by
 * name, and change notification. The defaults keep no range: GetRange gives 0 and SetRange does
 * nothing. A change goes through DefHighlightChange, which raises the generation and then calls
 * the hooked listeners. Between BeginUpdate and EndUpdate it only leaves a pending flag, which the
 * outermost EndUpdate turns into a single round of calls.
 */
#include "highlight/TCustomHighlighter.h"

#include "platform/CodePage.h"
#include "platform/Exceptions.h"

#include <algorithm>

namespace
{

// ! " ' ( ) * + , - . / : ; = ? [ \ ] ^ { | }
TCharSet DefaultWordBreakChars()
{
    TCharSet Set;
    for (int B : {0x21, 0x22, 0x3A, 0x3B, 0x3D, 0x3F})
        Set.set(static_cast<std::size_t>(B));
    for (int B = 0x27; B <= 0x2F; ++B)
        Set.set(static_cast<std::size_t>(B));
    for (int B = 0x5B; B <= 0x5E; ++B)
        Set.set(static_cast<std::size_t>(B));
    for (int B = 0x7B; B <= 0x7D; ++B)
        Set.set(static_cast<std::size_t>(B));
    return Set;
}

} // namespace

TCustomHighlighter::TCustomHighlighter() : FWordBreakChars(DefaultWordBreakChars()) {}

TCustomHighlighter::~TCustomHighlighter()
{
    FreeHighlighterAttributes();
}

int TCustomHighlighter::GetAttribCount() const
{
    return static_cast<int>(FAttributes.size());
}

THighlighterAttributes *TCustomHighlighter::GetAttribute(int Index) const
{
    if (Index < 0 || Index >= GetAttribCount())
        return nullptr;
    return FAttributes[static_cast<std::size_t>(Index)].get();
}

std::string TCustomHighlighter::GetDefaultFilter() const
{
    return FDefaultFilter;
}

void TCustomHighlighter::SetDefaultFilter(const std::string &Value)
{
    FDefaultFilter = Value;
}

// Takes in each byte above the blank, 127 and the upper half included, so the set overlaps the
// word-break characters.
TCharSet TCustomHighlighter::GetIdentChars() const
{
    TCharSet Set;
    for (std::size_t B = 33; B <= 255; ++B)
        Set.set(B);
    return Set;
}

void TCustomHighlighter::SetWordBreakChars(const TCharSet &Chars)
{
    FWordBreakChars = Chars;
}

std::string TCustomHighlighter::GetLanguageName() const
{
    return "<Unknown>";
}

TCustomHighlighter::TRange TCustomHighlighter::GetRange() const
{
    return 0;
}

bool TCustomHighlighter::IsKeyword(std::string_view)
{
    return false;
}

void TCustomHighlighter::SetRange(TRange) {}

void TCustomHighlighter::ResetRange() {}

void TCustomHighlighter::NextToEol()
{
    // Ends only if Next keeps advancing until GetEol holds.
    while (!GetEol())
        Next();
}

void TCustomHighlighter::ScanLine(TTokenSink &Sink)
{
    ScanLineWith(*this, Sink);
}

void TCustomHighlighter::ScanLineBefore(TTokenSink &Sink, std::size_t End)
{
    ScanLineBeforeWith(*this, Sink, End);
}

bool TCustomHighlighter::SetLineFrom(std::string_view, int, int)
{
    return false;
}

void TCustomHighlighter::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    DefHighlightChange(this);
}

void TCustomHighlighter::HookAttrChangeEvent(TObject *Listener, TNotifyEvent Handler)
{
    FListeners.push_back({Listener, std::move(Handler)});
}

void TCustomHighlighter::UnhookAttrChangeEvent(TObject *Listener)
{
    // Removes the first match only, so a listener hooked twice must be unhooked twice.
    const auto Found = std::find_if(FListeners.begin(), FListeners.end(),
                                    [Listener](const TListener &Entry) { return Entry.Listener == Listener; });
    if (Found != FListeners.end())
        FListeners.erase(Found);
}

void TCustomHighlighter::BeginUpdate()
{
    ++FUpdateCount;
}

void TCustomHighlighter::EndUpdate()
{
    // An EndUpdate without its BeginUpdate is ignored, which keeps the count from going below
    // zero.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && FChangePending)
    {
        // Cleared before the calls, so that a handler opening its own update bracket starts with
        // no stale flag.
        FChangePending = false;
        DefHighlightChange(this);
    }
}

void TCustomHighlighter::DefHighlightChange(TObject *Sender)
{
    // Raised even while notification is held back: one change inside a bracket adds 1 here and 1
    // more from the closing EndUpdate.
    ++FGeneration;
    if (FUpdateCount > 0)
    {
        FChangePending = true;
        return;
    }
    // Over a snapshot: a listener may unhook itself or another while it is being called.
    // One that was unhooked before its turn is not called; the others still are.
    const std::vector<TListener> Snapshot = FListeners;
    for (const TListener &Entry : Snapshot)
    {
        const bool StillHooked = std::any_of(FListeners.begin(), FListeners.end(),
                                             [&Entry](const TListener &L) { return L.Listener == Entry.Listener; });
        if (StillHooked && Entry.Handler)
            Entry.Handler(Sender);
    }
}

// Finds the place by binary search, which relies on the list staying in CompareText order. A name
// that compares equal to a present one raises an error, leaving the list unchanged and destroying
// the new attribute.
void TCustomHighlighter::AddAttribute(std::unique_ptr<THighlighterAttributes> Attribute)
{
    const std::string &Name = Attribute->GetName();
    const auto Place =
        std::lower_bound(FAttributes.begin(), FAttributes.end(), Name,
                         [](const std::unique_ptr<THighlighterAttributes> &Entry, const std::string &Key) {
                             return CodePage::CompareText(Entry->GetName(), Key) < 0;
                         });
    if (Place != FAttributes.end() && CodePage::CompareText((*Place)->GetName(), Name) == 0)
        throw EStringListError::Duplicates();
    FAttributes.insert(Place, std::move(Attribute));
}

// Reaches only attributes already added, so it must run after the last AddAttribute. It also makes
// their current values the saved defaults.
void TCustomHighlighter::SetAttributesOnChange(TNotifyEvent Handler)
{
    for (const auto &Attribute : FAttributes)
    {
        Attribute->SetOnChange(Handler);
        Attribute->InternalSaveDefaultValues();
    }
}

void TCustomHighlighter::FreeHighlighterAttributes()
{
    // Destroys the attributes, so pointers obtained from GetAttribute dangle afterwards.
    FAttributes.clear();
}
