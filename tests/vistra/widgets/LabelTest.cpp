/*
 * Tests for the label widgets: the plain label's arguments, fonts and pictures, the colour swatch
 * and its modal dialog, and the elided label's wrapping and cross-thread text. Colour dialogs are
 * answered by a zero-timer callback queued before the click that opens them. Rendering is checked
 * by grabbing the widget and counting bands of dark pixel rows. Failures are checked against the
 * exact error and warning lines held by a LogCapture.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XColorLabel.h"
#include "qel/vistra/XElidedLabel.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <thread>

using qel::XLabel;

TEST(XLabel, ArgumentsAlignmentAndFonts)
{
    XLabel label("a", "tip");
    EXPECT_EQ(label.toolTip(), "tip");
    // An int as the first argument fixes both the minimum and the maximum width to it, and the
    // call returns the label for chaining.
    EXPECT_EQ(label.set_args(77, ""), &label);
    EXPECT_EQ(label.minimumWidth(), 77);
    EXPECT_EQ(label.maximumWidth(), 77);
    // With both flags true the text is centred both ways and the label takes
    // qel::growableSizePolicy().
    label.set_args("centred", true, true);
    EXPECT_EQ(label.alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(label.sizePolicy(), qel::growableSizePolicy());
    EXPECT_EQ(label.setAlignmentRightV()->alignment(), Qt::AlignRight | Qt::AlignVCenter);

    EXPECT_EQ(label.font().weight(), QFont::Normal);
    label.setFontBold();
    EXPECT_EQ(label.font().weight(), QFont::Bold) << "Qt's bold, not twice the normal weight";
    label.setFontItalic();
    EXPECT_TRUE(label.font().italic());
    label.setFontSize(17);
    EXPECT_EQ(label.fontSize(), 17);

    XLabel thin("thin");
    QFont zero = thin.font();
    // A font weight of 0 is an edge case: setFontBold logs a warning with fw:0 and leaves the
    // weight at 0 instead of making the font bold.
    zero.setWeight(0);
    thin.setFont(zero);
    kit::LogCapture log;
    thin.setFontBold();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XLabel::setFontBold, fw:0"));
    EXPECT_EQ(thin.font().weight(), 0);

    label.setObjectName("named");
    // widgetInfo reports the class wrapper name, not the object name set just above.
    EXPECT_EQ(qel::XTools::widgetInfo(&label), "XEventPropagation<XLabel>");
    EXPECT_EQ(label.setSunken()->frameStyle(), QFrame::Panel | QFrame::Sunken);
}

TEST(XLabel, PicturesReportWhatFailed)
{
    // The temporary directory is removed, files and all, when the test ends.
    QTemporaryDir dir;
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    const QString png = dir.filePath("pic.png");
    ASSERT_TRUE(image.save(png));
    // A truncated SVG.
    const QString broken = dir.filePath("broken.svg");
    QFile svg(broken);
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg'><g>");
    svg.close();

    XLabel label;
    kit::LogCapture log;
    // setPixMap scales to the requested size, so the 32 x 32 image comes back as 16 x 16.
    EXPECT_TRUE(label.setPixMap(png, QSize(16, 16)));
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(16, 16));
    // No image engine takes the broken SVG: no icon. A missing PNG still
    // makes an icon (its engine reads lazily), which then yields no pixmap.
    EXPECT_FALSE(label.setPixMap(broken, QSize(8, 8)));
    EXPECT_FALSE(label.setPixMap(dir.filePath("none.png"), QSize(8, 8)));
    const QStringList errors = log.texts(qel::LOG_LEVEL_ERROR);
    // Exactly two errors, one per failed load, each naming the file and the requested 8 x 8 size.
    ASSERT_EQ(errors.size(), 2) << qPrintable(errors.join("\n"));
    EXPECT_EQ(errors[0], "XLabel::setPixMap, <<<" + broken + ">>> icon.isNull(), sz:8,8");
    EXPECT_EQ(errors[1], "XLabel::setPixMap, <<<" + dir.filePath("none.png") + ">>> pixmap.isNull(), sz:8,8");

    EXPECT_TRUE(label.setPixMap16x16(png));
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(16, 16));
    // A null icon gives false and a warning, not an error.
    EXPECT_FALSE(label.setPixMap16x16_byIcon(QIcon()));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XLabel::setPixMap16x16_byIcon, icon.isNull() !"));
    // set_pix_map keeps the given pixmap's own size, 3 x 4, without scaling.
    label.set_pix_map(QPixmap(3, 4));
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(3, 4));
}

namespace {

// Answers the next modal colour dialog: picks `colour`, or cancels when it is invalid.
void answerColourDialog(const QColor &colour, bool *shown)
{
    // The callback runs once the dialog's modal loop turns. If no colour dialog is open it does
    // nothing and *shown stays false, which is how the rows that must not open a dialog pass. The
    // flag is written through a pointer, so it must outlive the queued call.
    QTimer::singleShot(0, [colour, shown]() {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        *shown = true;
        if (colour.isValid()) {
            dialog->setCurrentColor(colour);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}

} // namespace

TEST(XColorLabel, ModifierRulesAndTheDialog)
{
    qel::XColorLabel swatch;
    swatch.resize(24, 20);
    // A new swatch has no valid colour, yet its style sheet already starts with black.
    EXPECT_FALSE(swatch.color().isValid());
    EXPECT_EQ(swatch.minimumWidth(), 24);
    EXPECT_TRUE(swatch.styleSheet().startsWith("background-color:#000000;"));
    QList<QColor> reported;
    swatch.listenerColor += [&](QColor c) { reported << c; };

    // Each row sets whether Ctrl is needed, clicks with the given modifiers, and states whether
    // the dialog must open. Without the need, only a bare click opens it; with the need, only Ctrl
    // does.
    struct Row
    {
        bool needCtrl;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } rows[] = {
        {false, Qt::NoModifier, true},
        {false, Qt::ControlModifier, false},
        {false, Qt::ShiftModifier, false},
        {false, Qt::AltModifier, false},
        {true, Qt::NoModifier, false},
        {true, Qt::ControlModifier, true},
    };
    int picked = 0;
    for (const Row &row : rows) {
        swatch.set_control_key_need(row.needCtrl);
        bool shown = false;
        // Each row offers a different red (10, 20, and so on up to 60), so a colour left over from
        // an earlier row cannot pass.
        const QColor next(10 * ++picked, 0, 0);
        answerColourDialog(next, &shown);
        QTest::mouseClick(&swatch, Qt::LeftButton, row.modifiers, QPoint(5, 5));
        // When no dialog opens, processing events lets the queued answer run and find nothing, so
        // it cannot answer a later row's dialog.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, row.opens) << row.needCtrl << " " << int(row.modifiers);
        if (row.opens) {
            EXPECT_EQ(swatch.color(), next);
            EXPECT_EQ(reported.last(), next);
            EXPECT_TRUE(swatch.styleSheet().contains(next.name()));
        }
    }
    // Only the first and the last rows open the dialog, so two colours are reported.
    EXPECT_EQ(reported.size(), 2);

    swatch.set_control_key_need(false);
    const QString sheet = swatch.styleSheet();
    const QColor kept = swatch.color();
    bool shown = false;
    // An invalid colour makes the helper cancel the dialog. The colour, the style sheet and the
    // listener count must all stay as they were.
    answerColourDialog(QColor(), &shown);
    QTest::mouseClick(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(shown);
    EXPECT_EQ(swatch.color(), kept);
    EXPECT_EQ(swatch.styleSheet(), sheet);
    EXPECT_EQ(reported.size(), 2) << "a cancelled dialog fires nothing";

    // setCol changes the colour and the style sheet without firing listenerColor.
    swatch.setCol(Qt::green);
    EXPECT_EQ(reported.size(), 2);
    EXPECT_TRUE(swatch.styleSheet().contains("#00ff00"));
}

namespace {

// The rows of the image that hold dark (text) pixels, merged into bands.
int textBands(const QImage &image)
{
    // Counts runs of consecutive rows that each hold a pixel with grey below 128; a row without
    // one ends the run. Rows dark, dark, light, dark give 2.
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < image.width() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 128;
        if (dark && !inBand)
            ++bands;
        inBand = dark;
    }
    return bands;
}

} // namespace

TEST(XElidedLabel, WrapsAtAnyCharacterAndLineFeeds)
{
    qel::XElidedLabel label;
    label.resize(300, 80);
    // The line feed forces a second line. Without it, "abcd" fits the 300 pixel width on one line.
    label.setText("ab\ncd");
    EXPECT_EQ(textBands(label.grab().toImage()), 2);
    label.setText("abcd");
    EXPECT_EQ(textBands(label.grab().toImage()), 1);

    // Narrow: each character on its own line.
    const int x = QFontMetrics(label.font()).horizontalAdvance("X");
    // One pixel wider than "X" fits one character but not two, so "abc" breaks after every
    // character into three bands.
    label.resize(x + 1, 200);
    label.setText("abc");
    EXPECT_EQ(textBands(label.grab().toImage()), 3);

    // Narrower than a single character, nothing is drawn, and isElided still reports false.
    label.resize(x - 1, 80);
    EXPECT_EQ(textBands(label.grab().toImage()), 0) << "narrower than X: nothing";
    EXPECT_FALSE(label.isElided());

    qel::XElidedLabel huge;
    huge.resize(120, 60);
    // A 100000-character string must still render into a grab that is not null.
    huge.setText(QString(100000, QLatin1Char('w')));
    EXPECT_FALSE(huge.grab().isNull());
}

TEST(XElidedLabel, TextFromAWorkerIsStoredLaterAndDroppedWhenGone)
{
    qel::XElidedLabel label;
    label.setString("first");
    EXPECT_EQ(label.getString(), "first") << "on the GUI thread at once";
    // setString from another thread leaves the text alone. It stays "first" until posted events
    // are delivered on the GUI thread.
    std::thread worker([&] { label.setString("second"); });
    worker.join();
    EXPECT_EQ(label.text(), "first");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(label.getString(), "second");

    auto *gone = new qel::XElidedLabel;
    std::thread late([gone] { gone->setString("late"); });
    late.join();
    // The label is deleted while its posted update is still queued. The test passes if delivering
    // the queue afterwards does not crash.
    delete gone;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
