// vistra.lists: a string list view over a million generated rows with its line
// ruler, a progress bar that a worker thread drives, a slider, a double slider
// and a date edit whose listeners write what they received into a status line.

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XDateEdit.h"
#include "qel/vistra/XProgressBar.h"
#include "qel/vistra/XRuler.h"
#include "qel/vistra/XSlider.h"
#include "qel/vistra/XSliderDouble.h"
#include "qel/vistra/XStringListView.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Rows made when they are shown; nothing per row is stored.
class GeneratedRows : public qel::XStringListModel
{
public:
    // Only the row count is stored; each row's text is built when the row is asked for.
    explicit GeneratedRows(int count, QObject *parent) : XStringListModel(parent), m_count(count) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_count; }
    QString stringAtRow(int row) const override
    {
        // The 1-based row number is right-aligned in 7 characters, followed by a 5-digit value
        // padded with zeros; the unsigned product wraps modulo 2^32. For row 0 the text is "
        // 1  generated line, checksum 00000".
        return QStringLiteral("%1  generated line, checksum %2").arg(row + 1, 7).arg((row * 2654435761u) % 100000, 5, 10,
            QLatin1Char('0'));
    }
    // A fixed value is returned instead of measuring a million rows.
    unsigned longestLine() const override { return 40; }

private:
    int m_count;
};

// Counts the bar up and round from its own thread until stopped.
class BarDriver
{
public:
    explicit BarDriver(qel::XProgressBar *bar)
        : m_thread([this, bar] {
              int v = 0;
              while (!m_stop.load()) {
                  // The bar is updated from the worker thread, stepping 0, 1 … 100 and then back
                  // to 0, one step every 40 ms.
                  bar->set_the_value(v);
                  v = (v + 1) % 101;
                  std::this_thread::sleep_for(std::chrono::milliseconds(40));
              }
          })
    {
    }
    // Setting the flag and then joining means the destructor waits for the current sleep of up to
    // 40 ms to end. The bar must therefore still exist until this returns.
    ~BarDriver()
    {
        m_stop.store(true);
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

int lists(qel::KernelGUI &kernel)
{
    auto *root = new QWidget;
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.lists"));
    auto *top = new QHBoxLayout(root);

    auto *ruler = new qel::XRuler;
    auto *list = new qel::XStringListView;
    // The million-row model is parented to the list, so it is deleted together with the list.
    list->setModelStringList(new GeneratedRows(1000000, list), false);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ruler->setListView(list);
    ruler->checkWidth();
    top->setSpacing(0);
    top->addWidget(ruler);
    top->addWidget(list, 1);

    auto *side = new QWidget;
    auto *form = new QFormLayout(side);
    auto *bar = new qel::XProgressBar(0, 100, 0);
    // set_args returns the slider, so it is built in one expression: horizontal, range 0 to 10,
    // starting at 3.
    auto *slider = (new qel::XSlider(Qt::Horizontal))->set_args(Qt::Horizontal, 0, 10, 3);
    auto *sliderDouble = (new qel::XSliderDouble)->set_args(Qt::Horizontal, -1.0, 1.0, 0.25);
    auto *date = new qel::XDateEdit;
    date->setTimePattern(QStringLiteral("yyyy-MM-dd"), true);
    date->setDate(QDate(2026, 12, 14));
    auto *status = new QLabel(QStringLiteral("Move a slider or change the date."));
    status->setObjectName(QStringLiteral("status"));
    status->setWordWrap(true);
    status->setMinimumWidth(220);
    form->addRow(QStringLiteral("Worker progress"), bar);
    form->addRow(QStringLiteral("Slider 0..10"), slider);
    form->addRow(QStringLiteral("Double -1..1"), sliderDouble);
    form->addRow(QStringLiteral("Date"), date);
    form->addRow(status);
    top->addWidget(side);

    // Every listener writes to the same label, so the latest event overwrites the previous one.
    slider->listenerSliderValue += [status](int v) { status->setText(QStringLiteral("slider: %1").arg(v)); };
    sliderDouble->listenerValue += [status](double v) {
        status->setText(QStringLiteral("double slider: %1").arg(v, 0, 'g', 6));
    };
    date->listenerDate += [status](const QDate &d) {
        status->setText(QStringLiteral("date: %1").arg(d.toString(Qt::ISODate)));
    };
    list->listenerKeyPress += [status, list](const qel::XQelKeyEvent &e) {
        status->setText(QStringLiteral("list key %1, row %2").arg(e.key()).arg(list->get_selected_row()));
    };

    // The worker is joined before the bar goes with its window.
    auto driver = std::make_shared<std::unique_ptr<BarDriver>>(std::make_unique<BarDriver>(bar));
    QObject::connect(root, &QObject::destroyed, [driver] { driver->reset(); });
    // This covers a quit that happens before root is destroyed.
    QObject::connect(&kernel, &QCoreApplication::aboutToQuit, [driver] { driver->reset(); });

    root->resize(760, 420);
    root->show();
    // Called after show, so the view already has its size when it scrolls to the middle of the
    // million rows.
    list->scrollToRow(499990);
    list->select_row(500000);
    return kernel.exec();
}

const qel::TestGuiContextAdder listsContext(lists, QStringLiteral("vistra.lists"),
    QStringLiteral("a million-row list with its line ruler, a worker-driven progress bar, sliders and a date edit"));

} // namespace
