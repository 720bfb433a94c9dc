#pragma once

#include "qel/BaseExport.h"

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <memory>

class QBuffer;
class QIODevice;

namespace qel {

// A Qt text stream into a string: every `$` format writes into one.
// The first three constructors write UTF-8 and use `defaultNumberNotation`
// (fixed, six decimals, at load); the others keep Qt's defaults.
class BASE_EXPORT XStringStream : public QTextStream
{
public:
    // Read when a stream is made; set it, if at all, during start-up.
    static QTextStream::RealNumberNotation defaultNumberNotation;

    XStringStream();
    explicit XStringStream(QString &text);
    explicit XStringStream(QIODevice *device);
    XStringStream(const QByteArray &bytes, QIODevice::OpenMode mode);
    XStringStream(QByteArray *bytes, QIODevice::OpenMode mode);
    XStringStream(QString *text, QIODevice::OpenMode mode);
    XStringStream(FILE *file, QIODevice::OpenMode mode);
    ~XStringStream() override;

    XStringStream(const XStringStream &) = delete;
    XStringStream &operator=(const XStringStream &) = delete;

    // Everything from position 0 to the end: for a default stream, all written so far.
    QString toString();
    bool isOK() const;
    QString statusToString() const;
    // Logs the status at DEBUG with the given indentation.
    void showStatus(unsigned indentation);
    // Writes a C text; a null pointer writes nothing.
    void appendF(const char *text);

private:
    std::unique_ptr<QBuffer> m_buffer; // only the default stream owns its device
};

} // namespace qel
