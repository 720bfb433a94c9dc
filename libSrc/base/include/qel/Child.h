#pragma once

#include "qel/BaseExport.h"
#include "qel/XNode.h"

#include <QString>

#include <cstdint>

namespace qel {

// An allowed child type of a described type, with its counts.
class BASE_EXPORT Child : public XNode
{
public:
    // "*" or "n": no bound.
    static constexpr std::uint32_t UNBOUNDED = 0xFFFFFFFFu;

    Child() = default;
    ~Child() override;

    QString toString() const override;
    QString getTheType() const;
    // The count attributes; absent or not a number gives 0.
    std::uint32_t countMin() const;
    std::uint32_t countMax() const;

private:
    std::uint32_t count(const QString &key) const;
};

} // namespace qel
