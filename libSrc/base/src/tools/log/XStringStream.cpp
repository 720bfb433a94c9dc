/*
 * Wraps QTextStream with UTF-8 and a shared default real-number notation for the constructors that
 * set them. The default constructor writes into a QBuffer it owns, and toString reads back
 * everything written.
 */
#include "qel/XStringStream.h"

#include "qel/Logger.h"

#include <QBuffer>
#include <QTextCodec>

namespace qel {

// Read only at construction, so changing it affects only streams made afterwards.
QTextStream::RealNumberNotation XStringStream::defaultNumberNotation = QTextStream::FixedNotation;

namespace {

QTextCodec *utf8()
{
    static QTextCodec *const codec = QTextCodec::codecForName("UTF-8");
    return codec;
}

} // namespace

// The owned buffer is opened for both reading and writing, so toString can read back what was
// written.
XStringStream::XStringStream()
    : m_buffer(new QBuffer)
{
    m_buffer->open(QIODevice::ReadWrite);
    setDevice(m_buffer.get());
    setCodec(utf8());
    setRealNumberNotation(defaultNumberNotation);
}

XStringStream::XStringStream(QString &text)
    : QTextStream(&text, QIODevice::ReadWrite)
{
    setCodec(utf8());
    setRealNumberNotation(defaultNumberNotation);
}

XStringStream::XStringStream(QIODevice *device)
    : QTextStream(device)
{
    setCodec(utf8());
    setRealNumberNotation(defaultNumberNotation);
}

// These constructors keep QTextStream's own codec and number notation.
XStringStream::XStringStream(const QByteArray &bytes, QIODevice::OpenMode mode)
    : QTextStream(bytes, mode)
{
}

XStringStream::XStringStream(QByteArray *bytes, QIODevice::OpenMode mode)
    : QTextStream(bytes, mode)
{
}

XStringStream::XStringStream(QString *text, QIODevice::OpenMode mode)
    : QTextStream(text, mode)
{
}

XStringStream::XStringStream(FILE *file, QIODevice::OpenMode mode)
    : QTextStream(file, mode)
{
}

XStringStream::~XStringStream()
{
    // Only a stream that owns its buffer detaches it; other devices are left to the base class.
    if (m_buffer) {
        // The base class flushes into its device when destroyed; the buffer goes first.
        flush();
        setDevice(nullptr);
    }
}

// Flushes pending text, rewinds and reads to the end, so the result holds everything on the device
// from its start, and the position ends at its end.
QString XStringStream::toString()
{
    flush();
    seek(0);
    return readAll();
}

bool XStringStream::isOK() const
{
    return status() == QTextStream::Ok;
}

QString XStringStream::statusToString() const
{
    switch (status()) {
    case QTextStream::Ok:
        return QStringLiteral("Ok");
    case QTextStream::ReadPastEnd:
        return QStringLiteral("ReadPastEnd");
    case QTextStream::ReadCorruptData:
        return QStringLiteral("ReadCorruptData");
    case QTextStream::WriteFailed:
        return QStringLiteral("WriteFailed");
    }
    // Reached only for a status value not listed above.
    return QStringLiteral("unknown");
}

void XStringStream::showStatus(unsigned indentation)
{
    logDebugIndented(indentation, "XStringStream, Status:$", statusToString());
}

void XStringStream::appendF(const char *text)
{
    // A null pointer writes nothing.
    if (text)
        *this << text;
}

} // namespace qel
