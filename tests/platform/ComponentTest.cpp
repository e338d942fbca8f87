// Free notifications: a link between two components tells each about the other's
// destruction, and once removed from either side tells neither and keeps no pointer.

#include "platform/Component.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

class TRecordingComponent : public TComponent
{
  public:
    std::vector<std::uintptr_t> Removed; // addresses: the components are gone

  protected:
    void Notification(TComponent *Component, TOperation Operation) override
    {
        if (Operation == TOperation::opRemove)
            Removed.push_back(reinterpret_cast<std::uintptr_t>(Component));
    }
};

TEST(Component, ALinkTellsEitherSideAboutTheOthersDestruction)
{
    for (const bool LinkFromFirst : {true, false})
    {
        SCOPED_TRACE(LinkFromFirst ? "linked by the survivor" : "linked by the destroyed one");
        TRecordingComponent Survivor;
        auto Destroyed = std::make_unique<TRecordingComponent>();
        const auto Address = reinterpret_cast<std::uintptr_t>(Destroyed.get());
        if (LinkFromFirst)
            Survivor.FreeNotification(Destroyed.get());
        else
            Destroyed->FreeNotification(&Survivor);
        Destroyed.reset();
        EXPECT_EQ(Survivor.Removed, std::vector<std::uintptr_t>{Address});
    }
}

// A control drops its search engine or highlighter by removing the link from its own
// side; the other component, destroyed later, must neither tell it nor reach it.
TEST(Component, ARemovedLinkTellsNeitherSide)
{
    struct TCase
    {
        const char *Name;
        bool RemoveFromSurvivor;
    };
    for (const TCase Case : {TCase{"removed by the survivor", true}, TCase{"removed by the destroyed one", false}})
    {
        SCOPED_TRACE(Case.Name);
        TRecordingComponent Survivor;
        auto Destroyed = std::make_unique<TRecordingComponent>();
        Survivor.FreeNotification(Destroyed.get());
        if (Case.RemoveFromSurvivor)
            Survivor.RemoveFreeNotification(Destroyed.get());
        else
            Destroyed->RemoveFreeNotification(&Survivor);
        Destroyed.reset();
        EXPECT_TRUE(Survivor.Removed.empty());
    }
    // Destroyed in the other order: the component that removed the link goes first, and
    // the other one's destruction must not reach it (AddressSanitizer reports the use).
    auto Remover = std::make_unique<TRecordingComponent>();
    auto Other = std::make_unique<TRecordingComponent>();
    Remover->FreeNotification(Other.get());
    Remover->RemoveFreeNotification(Other.get());
    Remover.reset();
    Other.reset();
}

} // namespace
