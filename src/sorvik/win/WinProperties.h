#pragma once

#include "win/ThreadCalc.h"
#include "win/WindowBase.h"

#include "qel/XTimer.h"

#include <QFileInfo>
#include <QTimer>

#include <array>
#include <vector>

namespace qel {
class XButton;
class XCheckBox;
class XLabel;
class XLineEdit;
class XNode;
class XProgressBar;
} // namespace qel

namespace sorvik {

// The facts of one file (path, size, date of last change) and its MD5,
// SHA-1 and SHA-256 checksums, each calculated on a pool thread with a
// progress bar and a button that starts and cancels. Which algorithms take
// part is kept in the window node's child "CHECKSUMS". The GUI thread never
// waits for a worker: a cancel clears the run flags and returns, and a window
// closed during a calculation hides at once and is deleted once its workers
// have ended. GUI thread only.
class WinProperties : public WindowBase
{
public:
    explicit WinProperties(QWidget *parent = nullptr);
    ~WinProperties() override;

    // The window node ("Properties" below "GUI"; null is a programming
    // error); builds the content once.
    void setup(qel::XNode *nView, bool deleteOnClose);
    // The title: the file's name.
    void set_window_title(const QFileInfo &info);
    // Shows the file's facts; starts the calculation when the file is small
    // enough and the configuration asks for it.
    void set_file(const QFileInfo &info);
    // Starts the enabled calculations, or cancels all while one runs.
    void on_calc_all();
    // The facts and, when no calculation runs, the checksums to the clipboard.
    void on_copy_all();
    // Every 100 ms while a calculation runs.
    void on_timer_check_progress();

    QFileInfo current_file() const override { return m_file; }
    QString win_name() const override;
    QString toString() const override;

    // Whether a calculation is under way (the progress timer runs).
    bool isCalculating() const { return m_timer.isActive(); }
    // Whether the pool still holds one of the workers.
    bool hasActiveWorkers() const;

    // Algorithm order: MD5, SHA1, SHA256.
    ThreadCalc threadMD5;
    ThreadCalc threadSHA1;
    ThreadCalc threadSHA256;
    std::vector<ThreadCalc *> threads;

    qel::XLineEdit *editPath = nullptr;
    qel::XLineEdit *editSize = nullptr;
    qel::XLineEdit *editDate = nullptr;
    qel::XButton *btCalc = nullptr;
    qel::XButton *btCopyAll = nullptr;
    qel::XButton *btFileManager = nullptr;
    qel::XProgressBar *progress = nullptr;
    qel::XLabel *spacer = nullptr;

    // One checksum row per worker, in the workers' order.
    struct Row
    {
        qel::XLabel *label = nullptr;
        qel::XCheckBox *box = nullptr;
        qel::XLineEdit *value = nullptr;
        qel::XButton *copy = nullptr;
        // GUI-side bookkeeping of the worker: a finished report is still to
        // come, a start waits for the previous run to end.
        bool awaitingReport = false;
        bool pendingStart = false;
    };
    std::array<Row, 3> rows;

    qel::XTimer &timer() { return m_timer; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void create_crc_panel(qel::XNode *nChecksums, std::size_t index, bool defaultOn);
    void on_close();
    void on_finished(std::size_t index);
    void start_worker(std::size_t index);
    void cancel_all();
    void to_idle();
    // Re-clears cancelled runs, starts waiting ones, and deletes a closed
    // window once nothing is left.
    void on_reap();
    void deleteWhenEnded();

    QFileInfo m_file;
    qel::XTimer m_timer;
    QTimer m_reaper;
    bool m_deleteWhenEnded = false;
};

} // namespace sorvik
