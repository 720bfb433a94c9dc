#pragma once

#include "qel/BaseExport.h"

#include <functional>
#include <memory>

namespace qel {

// Guards functions posted to another thread that refer to their owner. The
// owner holds the token; `guard` wraps a function so that it runs only while
// the owner is alive. `kill` (the destructor calls it) waits for a guarded
// function that is running on another thread and drops all later ones.
//
// The shared state is made at the first `guard`, so owners that never post
// (most flag words) pay nothing.
class BASE_EXPORT XLivenessToken
{
public:
    XLivenessToken() = default;
    ~XLivenessToken();

    // A token belongs to its owner's address: copies and moves start fresh.
    XLivenessToken(const XLivenessToken &) {}
    XLivenessToken &operator=(const XLivenessToken &) { return *this; }

    std::function<void()> guard(std::function<void()> f) const;
    void kill();

    struct State;

private:
    std::shared_ptr<State> state() const;

    mutable std::shared_ptr<State> shared;
};

} // namespace qel
