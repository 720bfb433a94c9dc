#pragma once

#include <cstdint>

namespace qel::hexViewer {

// The rows a painted viewer draws, one value of type T per row.
template <typename T>
class NodeModel
{
public:
    virtual ~NodeModel() = default;
    virtual std::uint64_t size() const = 0;
    virtual T getAt(std::uint32_t index) = 0;
    virtual bool isEmpty() = 0;
    // Announces that rows [first, first + count) are about to be asked for, so
    // a model that reads them from somewhere can do so in one go.
    virtual void prefetch(std::uint32_t first, std::uint32_t count)
    {
        (void)first;
        (void)count;
    }
};

} // namespace qel::hexViewer
