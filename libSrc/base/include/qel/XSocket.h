#pragma once

// A plain blocking TCP connection (see BasicSocket).

#include "qel/BaseExport.h"
#include "qel/BasicSocket.h"

#include <QTcpSocket>

namespace qel {

class BASE_EXPORT XSocket : public QTcpSocket, public BasicSocket
{
public:
    XSocket();
    ~XSocket() override;

    bool isSSL() const override { return false; }
};

} // namespace qel
