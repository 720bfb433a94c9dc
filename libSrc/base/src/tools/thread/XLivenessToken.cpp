/*
 * Gives callbacks a shared liveness flag. guard wraps a function so it runs only while the token
 * is alive, and kill, which the destructor also runs, clears the flag. Both the wrapped call and
 * kill hold the state's recursive mutex, so once kill has returned on another thread, no guarded
 * call starts f again.
 */
#include "qel/XLivenessToken.h"

#include <atomic>
#include <mutex>

namespace qel {

struct XLivenessToken::State
{
    std::recursive_mutex mutex;
    bool alive = true;
};

XLivenessToken::~XLivenessToken()
{
    kill();
}

std::shared_ptr<XLivenessToken::State> XLivenessToken::state() const
{
    std::shared_ptr<State> current = std::atomic_load(&shared);
    if (current)
        return current;
    auto made = std::make_shared<State>();
    // Two threads may post at once; the first one's state wins.
    if (std::atomic_compare_exchange_strong(&shared, &current, made))
        return made;
    return current;
}

std::function<void()> XLivenessToken::guard(std::function<void()> f) const
{
    std::shared_ptr<State> s = state();
    return [s, f = std::move(f)]() {
        std::lock_guard<std::recursive_mutex> lock(s->mutex);
        if (s->alive && f)
            f();
    };
}

void XLivenessToken::kill()
{
    std::shared_ptr<State> current = std::atomic_load(&shared);
    // The state is made on the first guard, so a token that was never guarded has nothing to
    // clear.
    if (!current)
        return;
    std::lock_guard<std::recursive_mutex> lock(current->mutex);
    current->alive = false;
}

} // namespace qel
