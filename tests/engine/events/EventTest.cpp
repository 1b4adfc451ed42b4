/*
 * Checks an event through handlers that record into captured locals. Subscribing yields a handle
 * that can end the subscription by hand, at scope end or from inside a running call. The tests pin
 * down what a call does when its handler list changes under it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/events/Event.h"

using engine::Event;
using engine::Subscription;

TEST(Event, InvokesHandlersInSubscriptionOrderWithTheArgument) {
    Event<int> e;
    std::vector<int> seen;
    e.Subscribe([&](int v) { seen.push_back(v); });
    e.Subscribe([&](int v) { seen.push_back(v * 10); });
    e.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{3, 30}));
}

TEST(Event, HandlerMayRemoveItselfOrAnotherDuringTheCall) {
    Event<> e;
    std::vector<int> seen;
    Subscription a, b, c;
    // First call: a records 1 and drops itself and c, so b records 2 and c is skipped. The second
    // call reaches b alone.
    a = e.Subscribe([&] {
        seen.push_back(1);
        a.Unsubscribe();  // itself
        c.Unsubscribe();  // one not yet called
    });
    b = e.Subscribe([&] { seen.push_back(2); });
    c = e.Subscribe([&] { seen.push_back(3); });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(e.size(), 1u);
}

TEST(Event, HandlersAddedDuringACallWaitForTheNextOne) {
    Event<> e;
    int late = 0;
    // The second call also adds another handler, which waits in turn, so late is 1 and not 2.
    e.Subscribe([&] { e.Subscribe([&] { ++late; }); });
    e.Invoke();
    EXPECT_EQ(late, 0);
    e.Invoke();
    EXPECT_EQ(late, 1);
}

TEST(Event, SubscriptionOutlivingItsEventIsHarmless) {
    Subscription s;
    {
        Event<> e;
        s = e.Subscribe([] {});
        EXPECT_TRUE(s.Active());
    }
    EXPECT_FALSE(s.Active());
    s.Unsubscribe();
}

TEST(Event, ScopedSubscriptionUnsubscribesAtScopeEnd) {
    Event<> e;
    int n = 0;
    {
        engine::ScopedSubscription s = e.Subscribe([&] { ++n; });
        e.Invoke();
    }
    e.Invoke();
    EXPECT_EQ(n, 1);
}
