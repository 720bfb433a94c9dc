#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kit {

// A fresh folder per test, removed with the fixture.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &relative = QString()) const
    {
        return relative.isEmpty() ? m_dir.path() : m_dir.path() + "/" + relative;
    }

    // Writes `bytes` to `relative` (folders are made as needed) and returns the full path.
    QString writeFile(const QString &relative, const QByteArray &bytes) const;

    QTemporaryDir m_dir;
};

} // namespace kit
