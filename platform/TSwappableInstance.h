#pragma once
// An application-wide service with a replaceable instance: the default serves until
// another is installed, and installing null brings the default back. Tests install
// their own to answer without a screen.

template <class TService> class TSwappableInstance
{
  public:
    constexpr explicit TSwappableInstance(TService &Default) : FDefault(Default) {}
    TSwappableInstance(const TSwappableInstance &) = delete;
    TSwappableInstance &operator=(const TSwappableInstance &) = delete;

    TService &Get() const { return FInstalled != nullptr ? *FInstalled : FDefault; }
    void Set(TService *Instance) { FInstalled = Instance; }

  private:
    TService &FDefault;
    TService *FInstalled = nullptr;
};
