// Multicast callbacks with subscription handles.
//
// A handler may unsubscribe itself or any other handler while the event is being invoked;
// handlers removed during an invocation are not called afterwards in it, and handlers added
// during an invocation are first called by the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
struct EventCoreBase {
    virtual ~EventCoreBase() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

/// Handle of one subscription; Unsubscribe() (or Reset) removes the handler. Copyable; the handle
/// outliving its event is harmless.
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCoreBase> core, std::uint64_t id)
        : core_(std::move(core)), id_(id) {}
    /// Removes the handler; does nothing when already removed or the event is gone.
    void Unsubscribe() {
        if (auto c = core_.lock()) c->Remove(id_);
        core_.reset();
    }
    [[nodiscard]] bool Active() const { return !core_.expired() && id_ != 0; }

  private:
    std::weak_ptr<detail::EventCoreBase> core_;
    std::uint64_t id_ = 0;
};

/// Unsubscribes when it goes out of scope.
class ScopedSubscription {
  public:
    ScopedSubscription() = default;
    ScopedSubscription(Subscription s) : sub_(std::move(s)) {}
    ScopedSubscription(ScopedSubscription&&) = default;
    ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
        if (this != &o) {
            sub_.Unsubscribe();
            sub_ = std::move(o.sub_);
        }
        return *this;
    }
    ~ScopedSubscription() { sub_.Unsubscribe(); }
    void Unsubscribe() { sub_.Unsubscribe(); }

  private:
    Subscription sub_;
};

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() : core_(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler; it is called after the ones already subscribed.
    Subscription Subscribe(Handler h) {
        auto id = ++core_->nextId;
        core_->entries.push_back(std::make_unique<Entry>(Entry{id, std::move(h), true}));
        return Subscription(core_, id);
    }
    /// Calls every live handler in subscription order.
    void Invoke(Args... args) {
        Core& c = *core_;
        auto keep = core_;  // the event may be destroyed by a handler
        ++c.depth;
        const std::size_t n = c.entries.size();
        for (std::size_t i = 0; i < n && i < c.entries.size(); ++i) {
            Entry* e = c.entries[i].get();
            if (e->alive) e->fn(args...);
        }
        if (--c.depth == 0) c.Compact();
    }
    void operator()(Args... args) { Invoke(args...); }
    [[nodiscard]] bool HasSubscribers() const {
        for (auto& e : core_->entries)
            if (e->alive) return true;
        return false;
    }
    [[nodiscard]] std::size_t size() const {
        std::size_t n = 0;
        for (auto& e : core_->entries) n += e->alive ? 1 : 0;
        return n;
    }
    /// Removes every handler.
    void Clear() {
        for (auto& e : core_->entries) e->alive = false;
        core_->dirty = true;
        if (core_->depth == 0) core_->Compact();
    }

  private:
    struct Entry {
        std::uint64_t id;
        Handler fn;
        bool alive;
    };
    struct Core : detail::EventCoreBase {
        std::vector<std::unique_ptr<Entry>> entries;
        std::uint64_t nextId = 0;
        int depth = 0;
        bool dirty = false;
        void Remove(std::uint64_t id) override {
            for (auto& e : entries)
                if (e->id == id && e->alive) {
                    e->alive = false;
                    dirty = true;
                }
            if (depth == 0) Compact();
        }
        void Compact() {
            if (!dirty) return;
            std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
            dirty = false;
        }
    };
    std::shared_ptr<Core> core_;
};

}  // namespace engine
