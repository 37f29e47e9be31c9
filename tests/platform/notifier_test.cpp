// The multicast notification list: order of subscription, one call per subscription, removal
// by id (an absent id changes nothing), and changes made from inside a notification.
#include "platform/notifier.h"

#include <gtest/gtest.h>

#include <string>

using engine::Notifier;

TEST(Notifier, CallsEverySubscriptionOnceInOrderAndRemovesByIdOnly) {
    Notifier n;
    std::string calls;
    auto a = [&] { calls += "a"; };
    const Notifier::Id first = n.Add(a);
    n.Add([&] { calls += "b"; });
    const Notifier::Id again = n.Add(a);  // the same callback twice: two subscriptions
    n.Notify();
    EXPECT_EQ(calls, "aba");
    n.Remove(first);
    n.Remove(first);      // already gone
    n.Remove(12345);      // never subscribed
    calls.clear();
    n.Notify();
    EXPECT_EQ(calls, "ba");
    n.Remove(again);
    EXPECT_EQ(n.Count(), 1u);
}

TEST(Notifier, ARoundCallsWhatWasSubscribedWhenItBeganLessWhatIsRemovedBeforeItsTurn) {
    Notifier n;
    std::string calls;
    Notifier::Id second = 0;
    n.Add([&] {
        calls += "1";
        n.Remove(second);                    // removed before its turn: not called
        n.Add([&] { calls += "late"; });     // added during the round: not called in it
    });
    second = n.Add([&] { calls += "2"; });
    const Notifier::Id self = n.Add([&] { calls += "3"; });
    n.Notify();
    EXPECT_EQ(calls, "13");
    n.Remove(self);
    calls.clear();
    n.Notify();
    EXPECT_EQ(calls, "1late");
}
