#pragma once

// Walks a vector of points that the caller keeps alive and unchanged while
// the iterator is used. Reads past the end log at DEBUG level and give (0, 0).

#include "qel/BaseExport.h"
#include "qel/PointIterator2.h"
#include "qel/Vector2.h"

#include <cstdint>
#include <vector>

namespace qel {

class BASE_EXPORT PointIteratorByArray : public PointIterator2
{
public:
    // A null vector is fatal.
    explicit PointIteratorByArray(const std::vector<Vector2> *ar);
    PointIteratorByArray(const PointIteratorByArray &) = default;
    PointIteratorByArray &operator=(const PointIteratorByArray &) = default;
    ~PointIteratorByArray() = default;

    bool hasMorePoints() const override { return m_index < m_points->size(); }
    Vector2 firstPoint() override;
    Vector2 lastPoint() override;
    Vector2 nextPoint() override;
    void reset() override { m_index = 0; }
    int size() override { return static_cast<int>(m_points->size()); }

private:
    const std::vector<Vector2> *m_points;
    std::uint32_t m_index = 0;
};

} // namespace qel
