/*
 * Tests three mix-ins. StringSetter writes text to a widget at once on the GUI thread and by a
 * posted event from other threads. XDropperFiles turns dropped local-file URLs into four listener
 * lists. SliderEvents forwards a QSlider's value, press and release to listener lists and can be
 * moved together with its connections. deliver calls a widget's event handler directly, and
 * runPosted flushes the events posted by a worker.
 */
#include "kit/PrintQString.h"

#include "qel/vistra/SliderEvents.h"
#include "qel/vistra/StringSetter.h"
#include "qel/vistra/XDropperFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QSlider>
#include <QTest>

#include <thread>

namespace {

class TextLabel : public QLabel, public qel::StringSetter<TextLabel>
{
public:
    // stringWidget is where setString writes. DetachedLabel leaves it unset, so setString changes
    // nothing and getString returns "".
    TextLabel() { stringWidget = this; }
};

// A label that never learnt its own address: no text goes anywhere.
class DetachedLabel : public QLabel, public qel::StringSetter<DetachedLabel>
{
};

class DropWidget : public QWidget, public qel::XDropperFiles<DropWidget>
{
public:
    // The mix-in is given the widget itself, which leaves drops enabled, as the acceptDrops check
    // shows.
    DropWidget() : XDropperFiles<DropWidget>(this) {}

protected:
    // Qt's handlers are forwarded to the mix-in's x_ handlers, which do the URL work.
    void dropEvent(QDropEvent *e) override { x_dropEvent(e); }
    void dragEnterEvent(QDragEnterEvent *e) override { x_dragEnterEvent(e); }
};

// Straight to the widget's handler: Qt's application object delivers drag
// and drop events only while its own drag machinery runs one.
void deliver(QWidget &w, QEvent *e) { static_cast<QObject &>(w).event(e); }

// Posted events are sent first, then the rest of the queue is processed, so a write posted from a
// worker lands before the check.
void runPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(StringSetter, GuiThreadWritesAtOnceWorkersLater)
{
    TextLabel label;
    label.setString("now");
    EXPECT_EQ(label.text(), "now");
    EXPECT_EQ(label.getString(), "now");

    // The worker is joined before the check, so the unchanged text shows a queued write, not a
    // race.
    std::thread worker([&label] { label.setString("later"); });
    worker.join();
    EXPECT_EQ(label.getString(), "now") << "the write waits for the GUI thread";
    runPosted();
    EXPECT_EQ(label.text(), "later");

    DetachedLabel detached;
    detached.setText("own");
    detached.setString("lost");
    EXPECT_EQ(detached.text(), "own");
    EXPECT_EQ(detached.getString(), "");
}

TEST(StringSetter, WidgetGoneBeforeDeliveryIsNotTouched)
{
    auto *label = new TextLabel;
    // Five writes are queued from the worker and the label is deleted before any of them is
    // delivered.
    std::thread worker([label] {
        for (int i = 0; i < 5; ++i)
            label->setString(QString::number(i));
    });
    worker.join();
    delete label;
    runPosted(); // AddressSanitizer reports a write to the deleted label.
    SUCCEED();
}

TEST(DropperFiles, LocalFilesReachTheFourListsInOrder)
{
    DropWidget w;
    EXPECT_TRUE(w.acceptDrops());
    QStringList order;
    std::vector<QString> names;
    std::vector<QFileInfo> infos;
    w.listenerDropFile += [&](const QString &name) { order << "File:" + name; };
    w.listenerDropFiles += [&](const std::vector<QString> &all) {
        order << "Files";
        names = all;
    };
    w.listenerDropFileInfo += [&](const QFileInfo &info) { order << "FileInfo:" + info.fileName(); };
    w.listenerDropFileInfos += [&](const std::vector<QFileInfo> &all) {
        order << "FileInfos";
        infos = all;
    };

    QMimeData data;
    // Of the five URLs, three are local files. The remote one and "file:%20%20", which yields no
    // local file, are skipped.
    data.setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl("http://example.org/b.txt"),
        QUrl::fromLocalFile("/tmp/dir/c d.txt"), QUrl(QStringLiteral("file:%20%20")), QUrl::fromLocalFile("/e")});
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliver(w, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The single-file lists fire once, with the first local file only, and each one fires before
    // its matching whole-list list.
    EXPECT_EQ(order, QStringList({"File:/tmp/a.txt", "Files", "FileInfo:a.txt", "FileInfos"}));
    // The space in "c d.txt" is kept as written in the local path.
    EXPECT_EQ(names, std::vector<QString>({"/tmp/a.txt", "/tmp/dir/c d.txt", "/e"}));
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[1].fileName(), "c d.txt");
}

TEST(DropperFiles, DropsWithoutLocalFiles)
{
    DropWidget w;
    int fired = 0;
    w.listenerDropFile += [&](const QString &) { ++fired; };
    w.listenerDropFiles += [&](const std::vector<QString> &) { ++fired; };

    QMimeData text;
    text.setText("plain text");
    QDropEvent noUrls(QPointF(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // QEvents start out accepted, so ignore() is called first to make isAccepted show only the
    // handler's own answer.
    noUrls.ignore();
    deliver(w, &noUrls);
    EXPECT_FALSE(noUrls.isAccepted()) << "a drop without URLs is refused";

    QMimeData remote;
    remote.setUrls({QUrl("http://example.org/x")});
    QDropEvent remoteOnly(QPointF(1, 1), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    remoteOnly.ignore();
    deliver(w, &remoteOnly);
    EXPECT_TRUE(remoteOnly.isAccepted()) << "remote URLs are accepted and skipped";
    EXPECT_EQ(fired, 0);

    // Drag enter is accepted even for text-only data. The check on URLs happens at drop.
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    deliver(w, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "a drag enters whatever it carries";
}

TEST(SliderEvents, KeysMoveTheValueOnlyTheHandlePressesAndReleases)
{
    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 10);
    qel::SliderEvents events(&slider);
    EXPECT_EQ(events.getSlider(), &slider);
    QStringList calls;
    events.listenerSliderValue += [&](int v) { calls << QString("value %1").arg(v); };
    events.listenerSliderPressed += [&] { calls << "pressed"; };
    events.listenerSliderReleased += [&] { calls << "released"; };

    // A key step fires only the value list, while pressed and released need the slider-down state
    // to change.
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(calls, QStringList({"value 1"}));

    calls.clear();
    slider.setSliderDown(true);
    slider.setSliderPosition(4);
    slider.setSliderDown(false);
    EXPECT_EQ(calls, QStringList({"pressed", "value 4", "released"}));

    // The lists and the connections move together.
    calls.clear();
    // After the move, the new object keeps the slider and its listeners, and the old one reports
    // no slider.
    qel::SliderEvents moved(std::move(events));
    slider.setValue(7);
    EXPECT_EQ(calls, QStringList({"value 7"}));
    EXPECT_EQ(moved.getSlider(), &slider);
    EXPECT_EQ(events.getSlider(), nullptr);
}
