/*
 * Checks small GUI helpers against Qt widgets and a painted image. The covered helpers are the
 * version banner and a widget group that enables its members together, refuses duplicates and can
 * be moved. QRECT functions move or resize a rectangle while keeping its other dimension. XPainter
 * draws with explicit colours and leaves its pen and brush as they were. A button group reports
 * each click to two listener lists and checks buttons by object name. Every test builds its own
 * objects on the stack, and log output is read through a LogCapture created before the calls that
 * log.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/vistra/QRECT.h"
#include "qel/vistra/VistraGroup.h"
#include "qel/vistra/VistraVersion.h"
#include "qel/vistra/XButtonGroup.h"
#include "qel/vistra/XPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using qel::QRECT;

TEST(VistraVersion, BannerFormat)
{
    EXPECT_EQ(qel::VistraVersion::getVersion(), "1.11.44");
    // The number form places the minor and patch parts as decimals after the major part.
    EXPECT_DOUBLE_EQ(qel::VistraVersion::getVersionNumber(), 1.1144);
    // The banner joins the version with the build date and time from the same class.
    EXPECT_EQ(qel::VistraVersion::all(), "lib:Vistra 1.11.44 - build at " + qel::VistraVersion::getTimestamp_Date() +
                                             " / " + qel::VistraVersion::getTimestamp_Time());
    // The date is a capitalised three-letter month, a two-place day whose first place may be a
    // space, and a four-digit year.
    EXPECT_TRUE(QRegularExpression("^[A-Z][a-z]{2} [ 0-9]\\d \\d{4}$")
                    .match(qel::VistraVersion::getTimestamp_Date())
                    .hasMatch())
        << qPrintable(qel::VistraVersion::getTimestamp_Date());
    // The time is two digits each for hours, minutes and seconds.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(qel::VistraVersion::getTimestamp_Time()).hasMatch());
}

TEST(VistraGroup, NoDuplicatesAndMissingWidgetsRefused)
{
    QLineEdit a;
    QLineEdit b;
    qel::VistraGroup group;
    kit::LogCapture log;
    // Both += and append return the widget they were given.
    EXPECT_EQ(group += &a, &a);
    EXPECT_EQ(group.append(&b), &b);
    // A duplicate append still returns the widget, but the size stays 2 and one message is logged.
    EXPECT_EQ(group.append(&a), &a);
    EXPECT_EQ(group.size(), 2);
    EXPECT_EQ(log.countText("VistraGroup::append, Widget already in group"), 1);

    group.setEnabled(false);
    EXPECT_FALSE(a.isEnabled());
    EXPECT_FALSE(b.isEnabled());
    // Removal returns true only when the widget was in the group; the second attempt returns false
    // and logs an error.
    EXPECT_TRUE(group -= &a);
    EXPECT_FALSE(group.remove(&a));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "VistraGroup::append, Widget not found"));
    group.setEnabled(true);
    // setEnabled reaches only current members, so a stays disabled.
    EXPECT_FALSE(a.isEnabled()) << "a left the group";
    EXPECT_TRUE(b.isEnabled());

    qel::VistraGroup moved(std::move(group));
    EXPECT_EQ(moved.toString(), "1 widgets");
    // The moved-from group is left empty.
    EXPECT_EQ(group.toString(), "0 widgets");
    moved.show(3);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "VistraGroup with 1 widgets"));
}

TEST(QRECT, MovedCopiesKeepTheSize)
{
    const QRectF r(0, 0, 10, 10);
    // Each row pairs a result with the rectangle expected from it. For example, setBottom to 50
    // with height 10 puts the top at 40.
    struct Row
    {
        const char *name;
        QRectF got;
        QRectF expected;
    } rows[] = {
        {"setBottom", QRECT::setBottom(r, 50), QRectF(0, 40, 10, 10)},
        {"setRight", QRECT::setRight(r, 50), QRectF(40, 0, 10, 10)},
        {"setX", QRECT::setX(QRectF(1, 2, 3, 4), 7), QRectF(7, 2, 3, 4)},
        {"setY", QRECT::setY(QRectF(1, 2, 3, 4), 7), QRectF(1, 7, 3, 4)},
        {"setPos F point", QRECT::setPos(QRectF(1, 2, 3, 4), QPointF(-5, 6)), QRectF(-5, 6, 3, 4)},
        {"setPos F xy", QRECT::setPos(QRectF(1, 2, 3, 4), 8.5, 9), QRectF(8.5, 9, 3, 4)},
        {"setSize F", QRECT::setSize(QRectF(1, 2, 3, 4), QSizeF(5, 6)), QRectF(1, 2, 5, 6)},
        {"setSize F wh", QRECT::setSize(QRectF(1, 2, 3, 4), 7, 8), QRectF(1, 2, 7, 8)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.got, row.expected) << row.name;
    // The integer QRect overloads behave the same way.
    EXPECT_EQ(QRECT::setPos(QRect(1, 2, 3, 4), QPoint(10, 20)), QRect(10, 20, 3, 4));
    EXPECT_EQ(QRECT::setPos(QRect(1, 2, 3, 4), 10, 20), QRect(10, 20, 3, 4));
    EXPECT_EQ(QRECT::setSize(QRect(1, 2, 3, 4), QSize(30, 40)), QRect(1, 2, 30, 40));
    EXPECT_EQ(QRECT::setSize(QRect(1, 2, 3, 4), 30, 40), QRect(1, 2, 30, 40));
    // From (1,2) and (5,4) the width is 5 - 1 = 4 and the height 4 - 2 = 2. The width is the plain
    // difference, not QRect's inclusive count of 5.
    EXPECT_EQ(QRECT::calcBounds({QPoint(1, 2), QPoint(5, 4)}), QRect(1, 2, 4, 2));
    // x runs from -1 to 5 and y from 3 to 9, so the result is 6 × 6 at (-1,3).
    EXPECT_EQ(QRECT::calcBounds({QPoint(5, 4), QPoint(-1, 9), QPoint(3, 3)}), QRect(-1, 3, 6, 6));
    // An empty point list gives a null rectangle.
    EXPECT_TRUE(QRECT::calcBounds({}).isNull());
}

namespace {

// A fresh 40 × 40 white ARGB32 image for each drawing test.
QImage canvas()
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(XPainter, PrimitivesDrawAndLeaveTheStateAlone)
{
    QImage image = canvas();
    qel::XPainter painter(&image);
    // A wide dotted pen and a green brush. Lines and rims painted solid in other colours then show
    // that the primitives use their own arguments.
    const QPen pen(QColor(1, 2, 3), 7, Qt::DotLine);
    const QBrush brush(QColor(0, 200, 0));
    painter.setPen(pen);
    painter.setBrush(brush);

    painter.drawXLine(0, 2, 39, 2, 1, Qt::red, Qt::SolidLine);
    // A blue frame from 10 to 30, two pixels wide. Its inside is filled by the current brush (see
    // the check at (13,13)).
    painter.drawXRect(QRectF(10, 10, 20, 20), 2, Qt::blue, Qt::SolidLine);
    // Centre (20,20) and radius 4 with a black rim of width 1. The pixel at the centre must come
    // out in the given fill colour.
    painter.fillCircle(QPointF(20, 20), 4, Qt::black, 1, QColor(250, 250, 0));
    painter.drawCircle(QPointF(5, 30), 3, Qt::magenta);
    painter.drawString(2, 38, QStringLiteral("x"));
    // After all five primitives the pen and brush are the ones set above.
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush(), brush);
    painter.setAntiAlias(true);
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    painter.setAntiAlias(false);
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    // The painter is ended before any pixel is read.
    painter.end();

    EXPECT_EQ(image.pixelColor(20, 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10, 15), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(30, 15), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(13, 13), QColor(0, 200, 0)) << "the current brush fills the frame";
    EXPECT_EQ(image.pixelColor(20, 20), QColor(250, 250, 0));
    // (2,30) is the left edge of the circle of radius 3 at (5,30). Only a loose magenta test is
    // made there.
    const QColor rim = image.pixelColor(2, 30);
    EXPECT_TRUE(rim.red() > 200 && rim.green() < 60 && rim.blue() > 200) << qPrintable(rim.name());
    EXPECT_EQ(image.pixelColor(5, 30), QColor(0, 200, 0)) << "the circle takes the current brush";
    bool text = false;
    // Searches near the text's start at (2,38) for any pixel with red below 100, which comes from
    // the dark pen colour (1,2,3).
    for (int y = 28; y < 40 && !text; ++y) {
        for (int x = 2; x < 12 && !text; ++x)
            text = image.pixelColor(x, y).red() < 100;
    }
    EXPECT_TRUE(text) << "the text is drawn with the current pen";
}

TEST(XButtonGroup, ClicksReachBothListsAndNamesCheck)
{
    QWidget parent;
    qel::XButtonGroup group(&parent);
    QStringList names;
    for (const char *name : {"a", "b", "c"}) {
        auto *radio = new QRadioButton(name, &parent);
        radio->setObjectName(name);
        // An id of -1 leaves the id to the group; the test only requires the three resulting ids
        // to differ.
        group.addButton(radio, -1);
    }
    QList<int> clickedIds;
    QStringList clicked;
    // Each listener list takes a lambda through +=, and one click must reach both lists.
    group.listenerClickedId += [&](int id) { clickedIds << id; };
    group.listenerClickedButton += [&](QAbstractButton *b) { clicked << b->objectName(); };
    QAbstractButton *b = group.buttons().at(1);
    // The id is read before the click so it can be compared with what the listener received.
    const int idBefore = group.id(b);
    b->click();
    EXPECT_EQ(clicked, QStringList({"b"}));
    EXPECT_EQ(clickedIds, QList<int>({idBefore}));
    EXPECT_EQ(group.checkedButton(), b);

    // No button has this name; the call still clears the current check.
    group.setButtonChecked("nobody", true);
    EXPECT_EQ(group.checkedButton(), nullptr) << "a missing name only clears";
    EXPECT_TRUE(group.exclusive());
    QSet<int> ids;
    for (QAbstractButton *button : group.buttons())
        ids << group.id(button);
    EXPECT_EQ(ids.size(), 3);
    QStringList order;
    for (QAbstractButton *button : group.buttons())
        order << button->objectName();
    // buttons() keeps the order in which the buttons were added.
    EXPECT_EQ(order, QStringList({"a", "b", "c"}));

    group.setButtonChecked("c", true);
    EXPECT_EQ(group.checkedButton()->objectName(), "c");
    group.uncheckAll();
    EXPECT_EQ(group.checkedButton(), nullptr);
    // Disabling the group disables every button in it.
    group.setEnabled(false);
    for (QAbstractButton *button : group.buttons())
        EXPECT_FALSE(button->isEnabled());
}
