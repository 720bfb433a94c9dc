// vistra.clock: an analogue clock painted on a pool thread every 100 ms, with
// the date box, the millisecond bar and a sine wave behind the hands; three
// check boxes flip the switches while the pool paints.
//   --time HH:MM:SS.mmm   shows that time of today instead of the clock's

#include "qel/Logger.h"
#include "qel/XLivenessToken.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/ClockMaker.h"
#include "qel/vistra/ConfigClockMaker.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/SinWave.h"
#include "qel/vistra/TestGuiContext.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace {

// What a paint on the pool uses; shared, so a paint still running when the
// window closes keeps it alive.
struct Clockwork
{
    qel::ConfigClockMaker config;
    qel::SinWave wave;
    qel::ClockMaker maker{config, 1, 1};
    std::atomic<bool> painting{false};
};

class ClockView : public QWidget
{
public:
    explicit ClockView(std::shared_ptr<Clockwork> work) : m_work(std::move(work))
    {
        setMinimumSize(320, 240);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start(100);
        tick();
    }
    ~ClockView() override { m_alive.kill(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(0, 0, m_image);
    }

private:
    void tick()
    {
        m_work->wave.increment(0.2f);
        if (m_work->painting.exchange(true))
            return;
        qel::ClockMaker job(m_work->maker);
        job.setSize(size());
        // Made here: the worker touches nothing of the window, which may be
        // gone by the time the image is ready.
        auto image = std::make_shared<QImage>();
        std::function<void()> show = m_alive.guard([this, image] {
            m_image = *image;
            update();
        });
        qel::XThreadPool::start_function_global([work = m_work, job, image, show] {
            *image = job.nextImage();
            work->painting.store(false);
            qel::qt::run_in_Gui_Thread(show);
        });
    }

    std::shared_ptr<Clockwork> m_work;
    QTimer m_timer;
    QImage m_image;
    qel::XLivenessToken m_alive;
};

QCheckBox *switchBox(const QString &text, bool on, std::function<void(bool)> set)
{
    auto *box = new QCheckBox(text);
    box->setChecked(on);
    QObject::connect(box, &QCheckBox::toggled, box, std::move(set));
    return box;
}

int showClock(qel::KernelGUI &kernel)
{
    auto work = std::make_shared<Clockwork>();
    work->config.setShowMilliBar(true);
    work->maker.setSinWave(&work->wave);
    work->maker.setDrawSinWave(true);
    if (kernel.hasKey(QStringLiteral("time"))) {
        const QString text = kernel.getString(QStringLiteral("time"));
        QTime fixed = QTime::fromString(text, QStringLiteral("HH:mm:ss.zzz"));
        if (!fixed.isValid())
            fixed = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        if (!fixed.isValid()) {
            qel::logError("vistra.clock, --time '$' is no time HH:MM:SS.mmm", text);
            return 1;
        }
        const auto micros = QDateTime(QDate::currentDate(), fixed).toMSecsSinceEpoch() * 1000;
        work->maker.setTimeSource([micros] { return qel::QelTime(micros); });
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("vistra.clock"));
    auto *column = new QVBoxLayout(&window);
    auto *row = new QHBoxLayout();
    Clockwork *w = work.get();
    row->addWidget(switchBox(QStringLiteral("Info box"), w->config.isShowInfoBox(),
        [w](bool on) { w->config.setShowInfoBox(on); }));
    row->addWidget(switchBox(QStringLiteral("Millisecond bar"), w->config.isShowMilliBar(),
        [w](bool on) { w->config.setShowMilliBar(on); }));
    row->addWidget(switchBox(QStringLiteral("Sine wave"), w->maker.isDrawSinWave(),
        [w](bool on) { w->maker.setDrawSinWave(on); }));
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(new ClockView(work), 1);
    window.resize(640, 520);
    window.show();
    return kernel.exec();
}

const qel::TestGuiContextAdder clockContext(
    showClock, QStringLiteral("vistra.clock"), QStringLiteral("analogue clock painted on the pool; --time HH:MM:SS.mmm"));

} // namespace
