// A gate in the port layer's open or close: the chosen port's call waits there until the test releases it, as a Bluetooth link's does while the system looks for its device.
#pragma once

#include "platform/PortOpening.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace drive {

// Installed for its lifetime. The chosen port's open (or close) waits at the
// gate until Release, or until the gate gives way by itself after
// giveWayAfter, so that a program that waits for the call on its own thread
// cannot wait for ever: a test asks ReleasedByTest whether it was let through
// on purpose. Destruction releases the gate, waits for the calls held there to
// leave, and removes it.
class PortGate {
public:
    enum class At { Open, Close };

    PortGate(At at, std::string path, std::chrono::milliseconds giveWayAfter = std::chrono::seconds(30))
        : at_(at), state_(std::make_shared<State>())
    {
        state_->path = std::move(path);
        state_->giveWayAfter = giveWayAfter;
        Install([state = state_](const std::string& p) { state->Pass(p); });
    }
    ~PortGate()
    {
        Release();
        std::unique_lock lock(state_->mutex);
        state_->changed.wait_for(lock, std::chrono::seconds(10), [this] { return state_->waiting == 0; });
        lock.unlock();
        Install(nullptr);
    }
    PortGate(const PortGate&) = delete;
    PortGate& operator=(const PortGate&) = delete;

    void Release()
    {
        const std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }
    // Calls waiting at the gate now, and calls that reached it so far.
    int Waiting() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->waiting;
    }
    int Reached() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->reached;
    }
    // Whether every call let through was let through by Release.
    bool ReleasedByTest() const
    {
        const std::lock_guard lock(state_->mutex);
        return !state_->gaveWay;
    }

private:
    struct State {
        std::string path;
        std::chrono::milliseconds giveWayAfter{};
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        bool gaveWay = false;
        int waiting = 0;
        int reached = 0;

        void Pass(const std::string& p)
        {
            if (p != path)
                return;
            std::unique_lock lock(mutex);
            ++reached;
            ++waiting;
            changed.notify_all();
            if (!changed.wait_for(lock, giveWayAfter, [this] { return released; }))
                gaveWay = true;
            --waiting;
            changed.notify_all();
        }
    };

    void Install(PortOpening::Hook hook)
    {
        if (at_ == At::Open)
            PortOpening::SetOpenHook(std::move(hook));
        else
            PortOpening::SetCloseHook(std::move(hook));
    }

    const At at_;
    std::shared_ptr<State> state_;
};

}  // namespace drive
