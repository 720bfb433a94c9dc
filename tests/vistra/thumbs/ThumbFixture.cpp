/*
 * Helpers for the thumbnail tests. They set up a temporary program configuration, list the cache
 * folder, and write image files to disk: plain images, a JPEG carrying an Exif orientation block,
 * and a PNG whose header claims a size its data cannot fill. `expectedCacheName` recomputes the
 * cache file name the tests expect for a file and width by hashing the path, modification time and
 * width with md5sum.
 */
#include "ThumbFixture.h"

#include "kit/HangGuard.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QProcess>

namespace {

// Bitwise, reflected CRC-32 as PNG chunks carry it, computed over the chunk type and data.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void appendBE32(QByteArray &out, quint32 v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

} // namespace

void ThumbTest::SetUp()
{
    // The base SetUp must run first so that `path()` points into the temporary folder. The config
    // folder must exist before the root node is given its file.
    kit::TempDirTest::SetUp();
    scope = std::make_unique<ProgramNodeScope>();
    QDir().mkpath(path(QStringLiteral("config")));
    scope->app->root()->setFile(path(QStringLiteral("config/qelvane.xml")));
}

QStringList ThumbTest::cacheFiles() const
{
    // Hidden files are listed too, and the names are sorted, so comparisons do not depend on
    // directory order.
    QStringList names = QDir(cacheDir()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

QString ThumbTest::writeImage(const QString &relative, const QSize &size, const QColor &colour,
    const char *format) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Saved at quality 95 in the given format, then written through `writeFile`.
    image.save(&buffer, format, 95);
    return writeFile(relative, buffer.data());
}

QString ThumbTest::writeJpegExif6(const QString &relative, const QSize &stored, const QColor &colour) const
{
    QImage image(stored, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", 95);
    const QByteArray jpeg = buffer.data();
    // APP1 "Exif": a big-endian TIFF header and one IFD entry, Orientation (0x0112) = 6.
    QByteArray tiff = QByteArray("MM\0*", 4);
    // The first directory starts at offset 8, right after the 8-byte header.
    appendBE32(tiff, 8);
    tiff.append(QByteArray::fromHex("0001" "0112" "0003" "00000001" "00060000" "00000000"));
    QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment = QByteArray::fromHex("FFE1");
    // The length field counts its own 2 bytes. Worked through: tiff is 8 + 18 = 26 bytes, app1 is
    // 6 + 26 = 32, so the length is 34.
    const int length = app1.size() + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(app1);
    // The segment goes right after the first 2 bytes of the JPEG (its start marker).
    return writeFile(relative, jpeg.left(2) + segment + jpeg.mid(2));
}

QString ThumbTest::writePngHeader(const QString &relative, quint32 width, quint32 height) const
{
    QByteArray png = QByteArray::fromHex("89504E470D0A1A0A");
    QByteArray ihdr("IHDR");
    appendBE32(ihdr, width);
    appendBE32(ihdr, height);
    ihdr.append(QByteArray::fromHex("0802000000")); // 8 bit, RGB, no interlace
    // 13 is the IHDR data length: 4 bytes of width, 4 of height and 5 more. The CRC covers "IHDR"
    // plus that data.
    appendBE32(png, 13);
    png.append(ihdr);
    appendBE32(png, crc32Of(ihdr));
    // An IDAT that cannot hold the picture, then the end.
    QByteArray idat("IDAT");
    idat.append(QByteArray::fromHex("789C030000000001"));
    appendBE32(png, 8);
    png.append(idat);
    appendBE32(png, crc32Of(idat));
    // IEND has zero length, so its CRC covers only the type.
    appendBE32(png, 0);
    png.append("IEND");
    appendBE32(png, crc32Of("IEND"));
    return writeFile(relative, png);
}

QString ThumbTest::expectedCacheName(const QString &file, int width)
{
    const qint64 ms = QFileInfo(file).lastModified().toMSecsSinceEpoch();
    // Hashes "file,ms,width", for example "/t/a.png,<ms>,128".
    const QByteArray text = (file + QStringLiteral(",%1,%2").arg(ms).arg(width)).toUtf8();
    QProcess md5sum;
    md5sum.start(QStringLiteral("md5sum"), QStringList());
    md5sum.write(text);
    md5sum.closeWriteChannel();
    // Returns empty when md5sum does not finish in time.
    if (!md5sum.waitForFinished(kit::kHangGuardMs))
        return QString();
    // md5sum prints the hex digest first, so the first 32 characters are the hash, which is
    // upper-cased and given ".bin".
    return QString::fromLatin1(md5sum.readAllStandardOutput().left(32)).toUpper() + QStringLiteral(".bin");
}
