#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// A notification others may follow: each subscriber's function is called, in the order they
// subscribed, on the thread that notifies, before Notify returns. A subscription ends when
// its Subscription is destroyed or cancelled, also from inside a call: a subscriber that goes
// away (a window being destroyed) is never called after.
template <typename... Args>
class Notification
{
    struct Slot {
        std::function<void(Args...)> call;
        bool active = true;
    };
    using Slots = std::vector<std::shared_ptr<Slot>>;

public:
    class [[nodiscard]] Subscription
    {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<Slots> all, std::shared_ptr<Slot> slot)
            : m_slots(std::move(all)), m_slot(std::move(slot))
        {
        }
        Subscription(Subscription &&other) noexcept = default;
        Subscription &operator=(Subscription &&other) noexcept
        {
            if (this != &other) {
                Cancel();
                m_slots = std::move(other.m_slots);
                m_slot = std::move(other.m_slot);
            }
            return *this;
        }
        ~Subscription() { Cancel(); }

        void Cancel()
        {
            if (!m_slot)
                return;
            m_slot->active = false;
            if (const std::shared_ptr<Slots> all = m_slots.lock())
                std::erase(*all, m_slot);
            m_slot.reset();
        }

    private:
        std::weak_ptr<Slots> m_slots;
        std::shared_ptr<Slot> m_slot;
    };

    Subscription Subscribe(std::function<void(Args...)> call)
    {
        auto slot = std::make_shared<Slot>(Slot{std::move(call)});
        m_slots->push_back(slot);
        return Subscription(m_slots, slot);
    }

    void Notify(Args... args) const
    {
        // Those subscribed when it starts, less any that leave meanwhile.
        const Slots current = *m_slots;
        for (const std::shared_ptr<Slot> &slot : current)
            if (slot->active)
                slot->call(args...);
    }

private:
    std::shared_ptr<Slots> m_slots = std::make_shared<Slots>();
};
