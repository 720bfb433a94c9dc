// Loading the shipped mono faces changes the process's font database, so these
// tests live in an executable of their own; every other GUI test keeps the kit's
// DejaVu set.

#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

using qel::XTools;

namespace {

TEST(LoadGUIFonts, ShippedFacesStandInForTheConfiguredFamily)
{
    kit::LogCapture log;
    XTools::loadGUIFonts(QStringLiteral("Source Code Pro"), 11, true, QStringList());
    EXPECT_EQ(log.count(QStringLiteral("XTools::loadGUIFonts, 'Source Code Pro', 6 fonts loaded in")), 1)
        << log.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Can not load the font")), 0);
    EXPECT_TRUE(QFontDatabase().families().contains(QStringLiteral("Liberation Mono")));

    const QFont app = QApplication::font();
    EXPECT_EQ(app.family(), "Source Code Pro");
    EXPECT_EQ(app.pointSize(), 11);
    EXPECT_EQ(app.styleStrategy(), QFont::PreferAntialias);
    EXPECT_EQ(QFontInfo(app).family(), "Liberation Mono");
    EXPECT_TRUE(QFontInfo(app).fixedPitch());
    QFont bold(QStringLiteral("Source Code Pro"), 11, QFont::Bold);
    EXPECT_EQ(QFontInfo(bold).family(), "Liberation Mono");
    EXPECT_EQ(QFontInfo(bold).weight(), QFont::Bold);
}

TEST(LoadGUIFonts, MissingFileIsCountedAndSkipped)
{
    kit::LogCapture log;
    XTools::loadGUIFonts(QStringLiteral("DejaVu Sans"), 9, false, {QStringLiteral("/no/such/font.ttf")});
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG,
        QStringLiteral("loadTTF: QFontDatabase::addApplicationFont: Can not load the font '/no/such/font.ttf'")));
    EXPECT_EQ(log.count(QStringLiteral("XTools::loadGUIFonts, 'DejaVu Sans', 1 fonts loaded in")), 1);
    // The earlier faces are gone; the application font is set all the same.
    EXPECT_FALSE(QFontDatabase().families().contains(QStringLiteral("Liberation Mono")));
    EXPECT_EQ(QApplication::font().family(), "DejaVu Sans");
    EXPECT_EQ(QApplication::font().pointSize(), 9);
    EXPECT_EQ(QApplication::font().styleStrategy(), QFont::NoAntialias);
}

} // namespace
