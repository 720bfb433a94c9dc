/*
 * Tests `PanelProgram` editing an `XApp` record. `set_app` shows the name and arguments as stored,
 * but the path and working directory with `$(…)` variables replaced from the environment.
 * `get_app` sets `G_PATH`, `G_DIR`, `G_FILE`, `G_SUFFIX` and `G_BASE` from the path field and
 * leaves `flagEnabled` out of the record. `set_icon_file` takes an icon only when the image loads
 * within icon size, and otherwise leaves the field alone. Files live in the fixture's temporary
 * directory, and `pngChunk` hand-builds PNG bytes to craft an oversized header.
 */
#include "data/XApp.h"
#include "win/PanelProgram.h"

#include "kit/TempDir.h"

#include "qel/Environment.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XButton.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

using sorvik::PanelProgram;
using sorvik::XApp;

namespace {

// Adds nothing; `TempDirTest` supplies `path()` and `writeFile()` used below.
class PanelProgramTest : public kit::TempDirTest
{
};

// A PNG chunk: length, type, data, CRC-32 of type and data.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    // The CRC covers type and data but not the length field.
    const QByteArray covered = type + data;
    // Bitwise reflected CRC-32: start at all ones and XOR in each byte. For each of its 8 bits,
    // `0u - (crc & 1u)` is all ones only when the low bit is set, so the polynomial is applied
    // only then. The final XOR inverts the result.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : covered) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // Writes the value most significant byte first, as PNG requires.
    auto be32 = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // The length counts only the data, not the type or CRC.
    return be32(quint32(data.size())) + covered + be32(crc);
}

} // namespace

TEST_F(PanelProgramTest, ShowsNameAndArgumentsAsStoredAndTheRestReplaced)
{
    // `G_DIR` is set before `set_app` so the replacement in path and working directory sees it.
    qel::setEnv(QStringLiteral("G_DIR"), QStringLiteral("/opt/Инструменты"));
    XApp app(XApp::Empty{});
    app.set_name(QStringLiteral("$(G_DIR)"));
    app.set_path(QStringLiteral("$(G_DIR)/x.sh"));
    app.set_arguments(QStringLiteral("$(G_PATH)"));
    app.set_workingDir(QStringLiteral("$(G_DIR)"));
    // Terminal window flag true shows in `checkTermWinOpen`, while `checkTerminal` stays
    // unchecked.
    app.set_flagTermWinOpen(true);
    app.set_flagEnabled(false);
    PanelProgram panel;
    panel.set_app(app);
    EXPECT_EQ(panel.lineName->text(), QStringLiteral("$(G_DIR)"));
    EXPECT_EQ(panel.linePath->text(), QStringLiteral("/opt/Инструменты/x.sh"));
    EXPECT_EQ(panel.lineArguments->text(), QStringLiteral("$(G_PATH)"));
    EXPECT_EQ(panel.lineWorkingDir->text(), QStringLiteral("/opt/Инструменты"));
    EXPECT_FALSE(panel.checkTerminal->isChecked());
    EXPECT_TRUE(panel.checkTermWinOpen->isChecked());
    // The path chooser is a "." button no wider than 40 pixels.
    EXPECT_EQ(panel.buttonPath->text(), QStringLiteral("."));
    EXPECT_LE(panel.buttonPath->maximumWidth(), 40);
}

TEST_F(PanelProgramTest, GetAppSetsTheFileVariablesAndLeavesEnabledUnwritten)
{
    const struct
    {
        QString path;
        QString dir, file, suffix, base;
    } rows[] = {
        {"/opt/tools/x.sh", "/opt/tools", "x.sh", "sh", "x"},
        // What an empty file information gives, but never the values before.
        {"", QFileInfo(QString()).absolutePath(), "", "", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        // Every variable is preset to "stale" so the checks prove each one is overwritten, even
        // with an empty value.
        for (const char *name : {"G_PATH", "G_DIR", "G_FILE", "G_SUFFIX", "G_BASE"})
            qel::setEnv(QString::fromLatin1(name), QStringLiteral("stale"));
        PanelProgram panel;
        panel.linePath->setText(row.path);
        panel.lineName->setText(QStringLiteral("tool"));
        panel.checkShowOutput->setChecked(true);
        const XApp app = panel.get_app();
        EXPECT_EQ(qel::getEnv(QStringLiteral("G_DIR")), row.dir);
        EXPECT_EQ(qel::getEnv(QStringLiteral("G_FILE")), row.file);
        EXPECT_EQ(qel::getEnv(QStringLiteral("G_SUFFIX")), row.suffix);
        EXPECT_EQ(qel::getEnv(QStringLiteral("G_BASE")), row.base);
        // `G_PATH` is only required to differ from the preset.
        EXPECT_NE(qel::getEnv(QStringLiteral("G_PATH")), QStringLiteral("stale"));
        EXPECT_TRUE(app.is_name(QStringLiteral("tool")));
        EXPECT_EQ(app.get_path(false), row.path);
        EXPECT_TRUE(app.is_flagShowOutput());
        // The record built from the panel has no `flagEnabled` key at all.
        EXPECT_FALSE(app.containsKey(QStringLiteral("flagEnabled")));
    }
}

TEST_F(PanelProgramTest, OnlyAnIconThatLoadsTakesTheIconPathField)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString good = path(QStringLiteral("good.png"));
    ASSERT_TRUE(image.save(good));
    // A PNG signature followed by junk: 17 bytes that no reader can decode.
    const QString corrupt = writeFile(QStringLiteral("corrupt.png"), QByteArray("\x89PNG\r\n\x1a\n garbage", 17));
    // A header that claims 5 000 x 5 000 pixels, beyond any icon.
    const QByteArray huge = QByteArray::fromHex("89504e470d0a1a0a")
        + pngChunk("IHDR", QByteArray::fromHex("00001388000013880806000000")) + pngChunk("IDAT", qCompress(QByteArray(16, '\0')).mid(4))
        + pngChunk("IEND", QByteArray());
    const QString hugePath = writeFile(QStringLiteral("huge.png"), huge);
    // The reader does parse the header, so the rejection comes from the size, not from unreadable
    // bytes.
    EXPECT_EQ(QImageReader(hugePath).size(), QSize(5000, 5000)) << "the header is read";

    PanelProgram panel;
    // "kept" marks the field so every failed load can be shown to leave it untouched.
    panel.lineIconPath->setText(QStringLiteral("kept"));
    for (const QString &bad : {corrupt, hugePath, path(QStringLiteral("missing.png")), path()}) {
        EXPECT_FALSE(panel.set_icon_file(bad)) << bad.toStdString();
        EXPECT_EQ(panel.lineIconPath->text(), QStringLiteral("kept"));
        EXPECT_TRUE(panel.buttonIcon->icon().isNull());
    }
    EXPECT_TRUE(panel.set_icon_file(good));
    EXPECT_EQ(panel.lineIconPath->text(), good);
    EXPECT_FALSE(panel.buttonIcon->icon().isNull());

    // A record without an icon does not keep the last one.
    XApp app(XApp::Empty{});
    // Setting a record whose icon fails to load shows its stored path, yet clears the good icon
    // loaded earlier.
    app.set_iconPath(corrupt);
    panel.set_app(app);
    EXPECT_TRUE(panel.buttonIcon->icon().isNull());
    EXPECT_EQ(panel.lineIconPath->text(), corrupt);
}
