#include "platform/Component.h"

#include <algorithm>

TComponent::~TComponent()
{
    // Copy: a notified component may remove itself from our list.
    const std::vector<TComponent *> Notifies = FFreeNotifies;
    FFreeNotifies.clear();
    for (TComponent *Other : Notifies)
    {
        Other->RemoveFreeNotification(this);
        Other->Notification(this, TOperation::opRemove);
    }
}

void TComponent::FreeNotification(TComponent *Other)
{
    if (Other == nullptr || Other == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), Other) == FFreeNotifies.end())
        FFreeNotifies.push_back(Other);
    if (std::find(Other->FFreeNotifies.begin(), Other->FFreeNotifies.end(), this) == Other->FFreeNotifies.end())
        Other->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent *Other)
{
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), Other), FFreeNotifies.end());
    // The link is mutual: the other side must not keep a pointer to this component.
    if (Other != nullptr && Other != this)
        Other->FFreeNotifies.erase(std::remove(Other->FFreeNotifies.begin(), Other->FFreeNotifies.end(), this),
                                   Other->FFreeNotifies.end());
}

void TComponent::Notification(TComponent *, TOperation) {}
