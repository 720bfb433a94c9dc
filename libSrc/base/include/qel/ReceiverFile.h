#pragma once

// A receiver that delivers the bytes of a file, then -1.

#include "qel/AbstractReceiver.h"
#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>
#include <cstdio>

namespace qel {

class BASE_EXPORT ReceiverFile : public AbstractReceiver
{
public:
    ReceiverFile() = default;
    virtual ~ReceiverFile();
    ReceiverFile(const ReceiverFile &) = delete;
    ReceiverFile &operator=(const ReceiverFile &) = delete;

    // Opens the file for reading; an open file is closed first and the count
    // of delivered bytes starts again.
    bool openFile(const QString &name);
    // Up to length bytes; -1 once the file's length was delivered or no file
    // is open; 0 (and the file closed) at an early end of the file.
    int receive(char *buffer, int length, int flags) override;
    int closeReceiver() override;

private:
    QString fileName;
    std::FILE *stream = nullptr;
    std::int64_t fileLength = 0;
    std::int64_t delivered = 0;
};

} // namespace qel
