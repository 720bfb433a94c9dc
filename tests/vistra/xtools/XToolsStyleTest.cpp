/*
 * Checks XTools' styling helpers against what Qt actually renders: background rules written as
 * style sheets, timed flashes that swap two colours, colour parsing and formatting, the dark style
 * sheet, and the loading of bundled resources, icons and cursors. Most tests set a colour, polish
 * the widget and grab its pixels, so the assertion is on painted output as well as on the stored
 * sheet text. Timed helpers are observed with QTest::qWaitFor bounded by kit::kHangGuardMs. Error
 * paths are checked through a kit::LogCapture created just before the calls whose messages are
 * inspected. The dark-style test switches the application-wide style to fusion, which later tests
 * then share.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/XNode.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XDateEdit.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

using qel::XTools;

namespace {

TEST(XToolsStyle, BackgroundRuleNamesTheClass)
{
    // Each row pairs a widget with the class name get_first_QType_from_XType should report and the
    // whole sheet setBackgroundColor must leave behind.
    struct Row
    {
        std::unique_ptr<QWidget> widget;
        const char *qtClass;
        const char *rule;
    };
    // QScrollArea, QTextEdit and QSplitter report QFrame as their first Qt type, yet the rule
    // names the widget's own class; the leading dot makes it a Qt class selector that matches that
    // exact class and not its subclasses.
    Row rows[] = {
        {std::make_unique<QLabel>(), "QLabel", ".QLabel{background-color:#ff0000;}"},
        {std::make_unique<QFrame>(), "QFrame", ".QFrame{background-color:#ff0000;}"},
        {std::make_unique<QScrollArea>(), "QFrame", ".QScrollArea{background-color:#ff0000;}"},
        {std::make_unique<QTextEdit>(), "QFrame", ".QTextEdit{background-color:#ff0000;}"},
        {std::make_unique<QSplitter>(), "QFrame", ".QSplitter{background-color:#ff0000;}"},
        {std::make_unique<QDialog>(), "QDialog", ".QDialog{background-color:#ff0000;}"},
        {std::make_unique<QMainWindow>(), "QMainWindow", ".QMainWindow{background-color:#ff0000;}"},
        {std::make_unique<QPushButton>(), "QPushButton", ".QPushButton{background-color:#ff0000;}"},
        {std::make_unique<QLineEdit>(), "QLineEdit", ".QLineEdit{background-color:#ff0000;}"},
        {std::make_unique<QWidget>(), "QWidget", ".QWidget{background-color:#ff0000;}"},
    };
    for (Row &row : rows) {
        // A prior sheet is set so that the equality check below shows setBackgroundColor replaces
        // the whole sheet instead of appending to it.
        row.widget->setStyleSheet(QStringLiteral("QWidget{color:blue;}"));
        EXPECT_EQ(XTools::get_first_QType_from_XType(row.widget.get()), row.qtClass);
        XTools::setBackgroundColor(row.widget.get(), QColor(Qt::red));
        EXPECT_EQ(row.widget->styleSheet(), row.rule);
        // A widget of exactly that Qt class paints red (a button blends it into its bevel).
        if (row.qtClass != QLatin1String(row.widget->metaObject()->className()) ||
            qobject_cast<QPushButton *>(row.widget.get()))
            continue;
        // Grabbing needs a size; the sampled point (30,20) is the centre of 60x40.
        row.widget->resize(60, 40);
        // ensurePolished applies the style sheet now, so grab() paints with the red rule and not
        // the default palette.
        row.widget->ensurePolished();
        EXPECT_EQ(row.widget->grab().toImage().pixelColor(30, 20), QColor(Qt::red)) << row.rule;
    }
    // Only the null call below is captured; it must log this error and change nothing.
    kit::LogCapture log;
    XTools::setBackgroundColor(nullptr, QStringLiteral("red"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTools::setBackgroundColor, widget == nullptr")));
}

TEST(XToolsStyle, ColoursReachTheFrameworkSubclasses)
{
    // painted is filled in inside the loop, because for the combo box the colour lands on its
    // inner XLineEdit and not on the box itself.
    struct Row
    {
        const char *name;
        std::unique_ptr<QWidget> widget;
        QWidget *painted; // the widget whose pixels show the colour
    };
    auto edit = std::make_unique<qel::XLineEdit>();
    auto combo = std::make_unique<qel::XComboBox>();
    // With set_XLineEdit(true) the box gets an XLineEdit, which getXLineEdit returns below;
    // flash_combobox_editable works only on an editable box.
    combo->set_XLineEdit(true);
    auto date = std::make_unique<qel::XDateEdit>();
    Row rows[3];
    rows[0] = {"line edit", std::move(edit), nullptr};
    rows[1] = {"combo box", std::move(combo), nullptr};
    rows[2] = {"date edit (a spin box)", std::move(date), nullptr};
    for (Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.widget->resize(160, 30);
        row.widget->ensurePolished();
        // Checked in this order: combo box, then line edit, then any other widget, which takes the
        // generic flash_widget path.
        if (auto *box = dynamic_cast<qel::XComboBox *>(row.widget.get())) {
            // Every flash here lasts 5000 ms, so the second colour cannot replace red before the
            // pixels are grabbed.
            XTools::flash_combobox_editable(box, 5000);
            row.painted = box->getXLineEdit();
        } else if (auto *line = dynamic_cast<qel::XLineEdit *>(row.widget.get())) {
            line->flash_error_input(5000);
            row.painted = line;
        } else {
            // The date edit has neither special flash, so it gets the generic red-then-white one.
            XTools::flash_widget(row.widget.get(), QColor(Qt::red), QColor(Qt::white), 5000);
            row.painted = row.widget.get();
        }
        ASSERT_NE(row.painted, nullptr);
        const QImage image = row.painted->grab().toImage();
        // Left of the middle: a spin or date edit keeps its buttons on the right.
        EXPECT_EQ(image.pixelColor(image.width() / 4, image.height() / 2), QColor(Qt::red))
            << row.painted->styleSheet().toStdString();
    }
}

TEST(XToolsStyle, BackgroundColourIsThePaintedOne)
{
    QLabel label;
    // Auto-fill makes the label paint its background, so the pixel at (2,2) can be compared with
    // what backgroundColor reports for 0x12,0x34,0x56.
    label.setAutoFillBackground(true);
    XTools::setBackgroundColor(&label, QColor(0x12, 0x34, 0x56));
    label.ensurePolished();
    EXPECT_EQ(XTools::backgroundColor(&label), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(label.grab().toImage().pixelColor(2, 2), QColor(0x12, 0x34, 0x56));

    kit::LogCapture log;
    // A null widget yields gray and a warning, not an error.
    EXPECT_EQ(XTools::backgroundColor(nullptr), QColor(Qt::gray));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("qel::backgroundColor, w == null ?")));
}

TEST(XToolsStyle, ColoursFromTexts)
{
    struct Row
    {
        const char *text;
        QColor expected;
    };
    // Accepted forms are hex after # with six or three digits, a decimal integer read as 0xRRGGBB,
    // or a colour name. 16711680 is 0xFF0000, so red; 4294967295 is 0xFFFFFFFF and still comes out
    // opaque white, so the top byte does not set alpha. Negative numbers, values past 32 bits,
    // mixed digits and letters, and the empty string give an invalid colour.
    const Row rows[] = {
        {"#00ff00", QColor(0, 255, 0)},
        {"#0f0", QColor(0, 255, 0)},
        {"255", QColor(0, 0, 255)},
        {"16711680", QColor(255, 0, 0)},
        {"0", QColor(0, 0, 0)},
        {"4294967295", QColor(255, 255, 255)},
        {"red", QColor(255, 0, 0)},
        {"nonsense", QColor()},
        {"", QColor()},
        {"-1", QColor()},
        {"99999999999999", QColor()},
        {"12a", QColor()},
    };
    for (const Row &row : rows) {
        const QColor colour = XTools::colorFromString(QString::fromLatin1(row.text));
        EXPECT_EQ(colour.isValid(), row.expected.isValid()) << row.text;
        if (row.expected.isValid()) {
            EXPECT_EQ(colour, row.expected) << row.text;
            // Each valid parse is fully opaque.
            EXPECT_EQ(colour.alpha(), 255) << row.text;
        }
    }
    // Alpha 7 is dropped: the text holds only the lowercase six-digit RGB.
    EXPECT_EQ(XTools::colorToString(QColor(0x0a, 0xb0, 0xcd, 7)), "#0ab0cd");
}

TEST(XToolsStyle, ColoursInNodes)
{
    qel::XNode node;
    kit::LogCapture log;
    // A missing key returns the given default.
    EXPECT_EQ(qel::colorFromNode(&node, QStringLiteral("ground"), QColor(Qt::cyan)), QColor(Qt::cyan));
    node.setString(QStringLiteral("ground"), QStringLiteral("0"));
    EXPECT_EQ(qel::colorFromNode(&node, QStringLiteral("ground"), QColor(Qt::cyan)), QColor(Qt::black));
    node.setString(QStringLiteral("ground"), QStringLiteral("no colour"));
    // Unparseable text gives an invalid colour and not the cyan default, so callers must check
    // isValid themselves.
    EXPECT_FALSE(qel::colorFromNode(&node, QStringLiteral("ground"), QColor(Qt::cyan)).isValid());
    qel::colorToNode(&node, QStringLiteral("ground"), QColor(1, 2, 3, 4));
    // colorToNode stores RGB only; reading it back yields an opaque QColor(1,2,3), and alpha 4 is
    // lost.
    EXPECT_EQ(node.getString(QStringLiteral("ground")), "#010203");
    EXPECT_EQ(qel::colorFromNode(&node, QStringLiteral("ground"), QColor()), QColor(1, 2, 3));
}

TEST(XToolsStyle, DarkStyleSheet)
{
    QWidget widget;
    widget.resize(40, 30);
    // setDarkStyle returns the sheet, applies it to the widget and sets the application style to
    // fusion, a global change seen by later tests.
    const QString sheet = XTools::setDarkStyle(&widget);
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_EQ(QApplication::style()->objectName(), "fusion");
    EXPECT_EQ(widget.styleSheet(), sheet);
    // These colours must appear in the sheet; #31363b is also the colour sampled at the widget's
    // centre below.
    for (const char *colour : {"#eff0f1", "#31363b", "#3daee9", "#18465d", "#76797C", "#232629"})
        EXPECT_TRUE(sheet.contains(QLatin1String(colour))) << colour;
    EXPECT_EQ(widget.grab().toImage().pixelColor(20, 15), QColor(QStringLiteral("#31363b")));

    // Every picture the sheet names is there and draws.
    const QRegularExpression url(QStringLiteral("url\\((:[^)]+)\\)"));
    // The pattern captures each resource path written as url(:...) up to the closing parenthesis;
    // every one must load as a QImage, and more than 20 must be found.
    int pictures = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext(); ++pictures) {
        const QString path = it.next().captured(1);
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
    EXPECT_GT(pictures, 20);

    QWidget none;
    // A null widget still returns the same sheet text.
    EXPECT_EQ(XTools::setDarkStyle(nullptr), sheet);
    EXPECT_TRUE(none.styleSheet().isEmpty());
}

TEST(XToolsStyle, FlashSetsTheSecondColourLater)
{
    QLabel label;
    // The first colour is applied at once and the second after 60 ms; a transparent colour is
    // written as the word transparent, not as hex.
    XTools::flash_widget(&label, QColor(Qt::red), QColor(Qt::transparent), 60);
    EXPECT_EQ(label.styleSheet(), ".QLabel{background-color:#ff0000;}");
    EXPECT_TRUE(QTest::qWaitFor(
        [&]() { return label.styleSheet() == ".QLabel{background-color:transparent;}"; }, kit::kHangGuardMs));

    kit::LogCapture log;
    XTools::flash_widget(nullptr, QColor(Qt::red), QColor(Qt::white), 10);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTools::flash_widget, widget == nullptr")));
}

TEST(XToolsStyle, FlashOfAWidgetDeletedMeanwhileIsDropped)
{
    // Created on the heap so it can be deleted while its flash and its queued update are still
    // pending.
    auto *label = new QLabel;
    XTools::flash_widget(label, QColor(Qt::red), QColor(Qt::white), 30);
    XTools::run_update_in_gui_thread(label, 30);
    // Deleted before either 30 ms callback fires; the test passes only if those callbacks leave
    // the dead widget alone and the event loop reaches the 80 ms task.
    delete label;
    bool later = false;
    XTools::run_in_gui_thread([&later]() { later = true; }, 80);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return later; }, kit::kHangGuardMs));
}

TEST(XToolsStyle, FlashOfAnEditableComboBox)
{
    kit::LogCapture log;
    QComboBox fixed;
    // A non-editable combo box is left without a sheet and an error is logged; a null one logs a
    // different error.
    XTools::flash_combobox_editable(&fixed, 20);
    EXPECT_TRUE(fixed.styleSheet().isEmpty());
    XTools::flash_combobox_editable(nullptr, 20);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTools::flash_combobox_editable, !comboBox->isEditable()")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTools::flash_combobox_editable, comboBox == nullptr")));

    QComboBox editable;
    editable.setEditable(true);
    XTools::flash_combobox_editable(&editable, 20);
    // The colour goes onto the box's own line edit as a .QLineEdit rule, and turns white after 20
    // ms.
    EXPECT_EQ(editable.lineEdit()->styleSheet(), ".QLineEdit{background-color:#ff0000;}");
    EXPECT_TRUE(
        QTest::qWaitFor([&]() { return editable.lineEdit()->styleSheet() == ".QLineEdit{background-color:#ffffff;}"; },
            kit::kHangGuardMs));
}

TEST(XToolsStyle, ColourDialogCancelledKeepsTheColour)
{
    // getTheColor blocks in a modal dialog, so the reply is queued beforehand; after 50 ms the
    // timer finds the active modal widget and rejects it.
    QTimer::singleShot(50, []() {
        if (QWidget *modal = QApplication::activeModalWidget())
            static_cast<QDialog *>(modal)->reject();
    });
    QColor out(Qt::green);
    // Rejection returns false and leaves out unchanged, green here.
    EXPECT_FALSE(XTools::getTheColor(QColor(Qt::red), out, nullptr));
    EXPECT_EQ(out, QColor(Qt::green));

    QTimer::singleShot(50, []() {
        if (QWidget *modal = QApplication::activeModalWidget())
            static_cast<QDialog *>(modal)->accept();
    });
    // Accepting without picking returns true and writes the initial colour, red, into out.
    EXPECT_TRUE(XTools::getTheColor(QColor(Qt::red), out, nullptr));
    EXPECT_EQ(out, QColor(Qt::red));
}

TEST(XToolsStyle, ResourcesOpenAndDecode)
{
    QStringList pictures;
    // Each of the seven icons must exist in both the light and the dark folder.
    for (const QString &folder : {QStringLiteral(":/res/icons/"), QStringLiteral(":/res/icons/dark/")}) {
        for (const char *name : {"ok-apply", "clipboard", "dialog-cancel", "list-add", "list-remove", "arrow-down",
                 "arrow-up"})
            pictures << folder + QLatin1String(name) + QStringLiteral(".png");
    }
    pictures << QStringLiteral(":/res/pictures/color-palette-20x10.png") << QStringLiteral(":/res/icons/qv_64x64.png");
    for (const QString &path : pictures) {
        const QImage image(path);
        EXPECT_FALSE(image.isNull()) << path.toStdString();
    }
    EXPECT_EQ(QImage(QStringLiteral(":/res/pictures/color-palette-20x10.png")).size(), QSize(20, 10));
    for (const QString &folder : {QStringLiteral(":/res/icons/svg/"), QStringLiteral(":/res/icons/svg/dark/")}) {
        for (const char *name : {"file", "folder", "thumb"}) {
            EXPECT_FALSE(QImage(folder + QLatin1String(name) + QStringLiteral(".svg")).isNull())
                << folder.toStdString() << name;
        }
    }
    QFile about(QStringLiteral(":/res/html/about.html"));
    ASSERT_TRUE(about.open(QIODevice::ReadOnly));
    EXPECT_TRUE(about.readAll().contains("<html>"));
    // Every default font file must open and start with the same four-byte header.
    for (const QString &font : XTools::defaultFontFiles()) {
        QFile file(font);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << font.toStdString();
        EXPECT_EQ(file.read(4), QByteArray("\x00\x01\x00\x00", 4)) << font.toStdString();
    }
}

TEST(XToolsStyle, IconsAndPictures)
{
    const QString picture64 = QStringLiteral(":/res/icons/qv_64x64.png");
    // read_pixMap scales the 64x64 picture to the requested 32x32; -1 keeps its own size.
    EXPECT_EQ(XTools::read_pixMap(picture64, 32).size(), QSize(32, 32));
    EXPECT_EQ(XTools::read_pixMap(picture64, -1).size(), QSize(64, 64));
    EXPECT_EQ(XTools::get_icon(picture64, 32).availableSizes(), QList<QSize>{QSize(32, 32)});
    EXPECT_EQ(XTools::get_icon(picture64, -1).availableSizes(), QList<QSize>{QSize(64, 64)});
    // Size 0 still gives a usable icon, both for a PNG and for an SVG drawn at 48, with no error
    // logged.
    kit::LogCapture quiet;
    EXPECT_FALSE(XTools::get_icon(picture64, 0).isNull());
    EXPECT_FALSE(XTools::get_icon(QStringLiteral(":/res/icons/svg/folder.svg"), 0).pixmap(48).isNull());
    EXPECT_TRUE(quiet.texts(qel::LOG_LEVEL_ERROR).isEmpty());
    // pixmap_from_file keeps the aspect ratio inside the box: 64x64 into 16x40 becomes 16x16, and
    // 20x10 into 40x40 becomes 40x20.
    EXPECT_EQ(XTools::pixmap_from_file(picture64, QSize(16, 40)).size(), QSize(16, 16));
    EXPECT_EQ(XTools::pixmap_from_file(QStringLiteral(":/res/pictures/color-palette-20x10.png"), QSize(40, 40)).size(),
        QSize(40, 20));

    QTemporaryDir dir;
    const QString notAnImage = dir.path() + QStringLiteral("/text.png");
    {
        // The inner block closes the file, so its text is written out before it is opened as a
        // picture.
        QFile file(notAnImage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture in here");
    }
    kit::LogCapture log;
    // An empty path with size 0 gives an icon with no sizes and logs its own error message.
    EXPECT_TRUE(XTools::get_icon(QString(), 0).availableSizes().isEmpty());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTools::get_icon, icon.isNull() or empty <<<>>>")));
    // Empty path, missing file and a text file named .png: get_icon and pixmap_from_file each log
    // one error, two in all per path.
    for (const QString &bad : {QString(), QStringLiteral("/no/such/picture.png"), notAnImage}) {
        log.clear();
        EXPECT_TRUE(XTools::get_icon(bad, 16).isNull()) << bad.toStdString();
        EXPECT_TRUE(XTools::pixmap_from_file(bad, QSize(8, 8)).isNull());
        EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).size(), 2) << bad.toStdString();
        QLabel label;
        label.setCursor(Qt::CrossCursor);
        // A picture that fails to load leaves the existing cursor in place.
        XTools::setCursorPixmap(&label, bad, QPoint(1, 1));
        EXPECT_EQ(label.cursor().shape(), Qt::CrossCursor);
    }
    QLabel label;
    // A loaded picture becomes a bitmap cursor with the given hot spot.
    XTools::setCursorPixmap(&label, picture64, QPoint(3, 4));
    EXPECT_EQ(label.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(label.cursor().hotSpot(), QPoint(3, 4));
    EXPECT_FALSE(XTools::get_file_icon_association(QStringLiteral("/")).isNull());
}

} // namespace
