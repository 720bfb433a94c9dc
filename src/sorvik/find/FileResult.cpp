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

QString FileResult::toString() const
{
    if (!ramLayer.isValid())
        return QStringLiteral("not-valid");
    return QString::number(ramLayer.size());
}

} // namespace sorvik
