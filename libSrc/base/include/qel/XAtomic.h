#pragma once

#include <atomic>

namespace qel {

// A value read and written atomically (sequentially consistent). Process-wide
// switches of the framework are of this type; copying takes a snapshot.
template <typename T>
class XAtomic
{
public:
    XAtomic() : value(T()) {}
    XAtomic(T v) : value(v) {}
    XAtomic(const XAtomic &other) : value(other.value.load()) {}
    XAtomic &operator=(const XAtomic &other)
    {
        value.store(other.value.load());
        return *this;
    }
    XAtomic &operator=(T v)
    {
        value.store(v);
        return *this;
    }

    operator T() const { return value.load(); }
    T load() const { return value.load(); }
    void store(T v) { value.store(v); }
    T exchange(T v) { return value.exchange(v); }

private:
    std::atomic<T> value;
};

} // namespace qel
