#pragma once

#include "qel/BaseExport.h"
#include "qel/XMimeType.h"

#include <QMap>
#include <QString>

namespace qel {

// MIME types by name, in key order.
class BASE_EXPORT XMimeTypeMap : public QMap<QString, XMimeType>
{
public:
    XMimeTypeMap() = default;
    XMimeTypeMap(const XMimeTypeMap &other) = default;
    XMimeTypeMap(XMimeTypeMap &&other) noexcept = default;
    XMimeTypeMap &operator=(const XMimeTypeMap &other) = default;
    XMimeTypeMap &operator=(XMimeTypeMap &&other) noexcept = default;
    ~XMimeTypeMap();

    // One process-wide empty MIME type, made on first use.
    static const XMimeType &get();
};

} // namespace qel
