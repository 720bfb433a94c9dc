#pragma once

#include "qel/BaseExport.h"

namespace qel {

class XNode;

// Walks the children of one node by index; two iterators compare by index alone.
class BASE_EXPORT XNodeIterator
{
public:
    XNodeIterator(int index, const XNode *node)
        : m_index(index)
        , m_node(node)
    {
    }

    XNode *operator*() const;
    XNodeIterator &operator++()
    {
        ++m_index;
        return *this;
    }
    bool operator!=(const XNodeIterator &other) const { return m_index != other.m_index; }

private:
    int m_index;
    const XNode *m_node;
};

} // namespace qel
