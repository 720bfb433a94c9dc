#pragma once

#include "../kernelGui/KernelAccess.h"
#include "kit/TempDir.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

// A temporary folder with a loaded configuration file, so the thumbnail cache
// lives in "<tmp>/config/cache", and makers of small image files.
class ThumbTest : public kit::TempDirTest
{
protected:
    void SetUp() override;
    void TearDown() override { scope.reset(); }

    QString cacheDir() const { return path(QStringLiteral("config/cache")); }
    // The cache files present, sorted.
    QStringList cacheFiles() const;
    // An image file of one colour.
    QString writeImage(const QString &relative, const QSize &size, const QColor &colour, const char *format) const;
    // A JPEG of one colour whose orientation data says "turn 90 degrees clockwise" (6).
    QString writeJpegExif6(const QString &relative, const QSize &stored, const QColor &colour) const;
    // A PNG whose header claims `width` x `height` pixels and holds no pixel data.
    QString writePngHeader(const QString &relative, quint32 width, quint32 height) const;
    // md5sum's upper-case digest of "<path>,<mtime ms>,<width>" followed by ".bin".
    static QString expectedCacheName(const QString &file, int width);

    std::unique_ptr<ProgramNodeScope> scope;
};
