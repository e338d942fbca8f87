#pragma once
// Object and component bases. A component can ask to be told when another one is
// destroyed (FreeNotification), so that non-owning references to it are dropped.

#include <functional>
#include <vector>

class TObject
{
  public:
    virtual ~TObject() = default;
};

// A method taking the sender of a change.
using TNotifyEvent = std::function<void(TObject *Sender)>;

enum class TOperation
{
    opInsert,
    opRemove
};

class TComponent : public TObject
{
  public:
    TComponent() = default;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;
    ~TComponent() override;

    // Both components are told when either is destroyed, until either removes the link.
    void FreeNotification(TComponent *Other);
    void RemoveFreeNotification(TComponent *Other);

  protected:
    // Called on every component that asked for it, with opRemove, while Component is
    // being destroyed. Override to drop references to it.
    virtual void Notification(TComponent *Component, TOperation Operation);

  private:
    std::vector<TComponent *> FFreeNotifies;
};
