#include "find/FileResult.h"

#include <utility>

namespace sorvik {

FileResult::FileResult(qel::find::XRamLayer layer, const QFileInfo &file)
    : ramLayer(std::move(layer))
    , fi(file)
{
    // The reader that was searched is closed by now.
    ramLayer.reader = nullptr;
}

// The entry is shared, not copied: a reference count, no allocation (an
// empty QFileInfo would allocate one).
FileResult::FileResult(FileResult &&other) noexcept
    : ramLayer(std::move(other.ramLayer))
    , fi(other.fi)
{
}

FileResult &FileResult::operator=(FileResult &&other) noexcept
{
    ramLayer = std::move(other.ramLayer);
    fi = std::move(other.fi);
    return *this;
}

QString FileResult::toString() const
{
    if (!ramLayer.isValid())
        return QStringLiteral("not-valid");
    return QString::number(ramLayer.size());
}

} // namespace sorvik
