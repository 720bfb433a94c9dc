#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kit {

// Runs an action on its own thread after ms unless ended first; end() (or
// the destructor) cancels a pending action and joins. A peer that acts only
// after a minute tells a call that honours a short time-out, or waits for
// nothing, from one that waits for the peer: only the second one takes that
// long, and it ends instead of hanging.
class Later
{
public:
    Later(int ms, std::function<void()> action)
        : m_thread([this, ms, action = std::move(action)] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_cancelled; }))
                action();
        })
    {
    }
    ~Later() { end(); }
    Later(const Later &) = delete;
    Later &operator=(const Later &) = delete;

    void end()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cancelled = true;
        }
        m_ended.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_cancelled = false;
    std::thread m_thread; // last: starts once the members it uses exist
};

} // namespace kit
