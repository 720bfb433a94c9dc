#pragma once

#include "qel/XLivenessToken.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class QWidget;

namespace qel {
class XBrowser;
class XButton;
class XCheckBox;
class XLineEdit;
class XPanel;
template <typename T>
class XTypedComboBox;
} // namespace qel

namespace sorvik {

// The widgets, the pages and the runs of a Stats preview. One generation at a
// time is current: a cancel, a newer start or the end of the preview stops it
// (its reader stops at the next line, or inside the index build) and drops
// its late result. GUI thread, except the statistics core.
class private_Stats
{
public:
    static const QString TEXT_GO;
    static const QString TEXT_CANCEL;
    static const QString TEXT_CREATE;

    private_Stats();
    ~private_Stats();
    private_Stats(const private_Stats &) = delete;
    private_Stats &operator=(const private_Stats &) = delete;

    void ini();
    QWidget *panel() const;
    void open_file(const QFileInfo &file);
    // The start button: starts a generation or cancels the running one.
    void on_go();
    bool is_running() const { return m_run != nullptr; }

    // The page the report view shows last (its source text, not Qt's rewrite).
    const QString &page() const { return m_page; }
    QString background() const { return m_background; }
    QString text_colour() const { return m_textColour; }

    // The statistics core: the report page of the file, "break!" when `stop`
    // was set while it ran. Word length 1 counts characters, 2 to 20 words
    // of at least that many characters; count 0 shows all rows. Any thread.
    static QString create_statistics(const QFileInfo &file, const std::atomic<bool> &stop, std::uint32_t count,
        int wordLen, const QString &background, const QString &textColour);
    // "05.250 " for 5.25.
    static QString format_percent(double percent);

    QPointer<qel::XPanel> m_panel;
    qel::XBrowser *browser = nullptr;
    qel::XLineEdit *editCount = nullptr;
    qel::XCheckBox *boxAll = nullptr;
    qel::XTypedComboBox<int> *comboLen = nullptr;
    qel::XButton *btGo = nullptr;

private:
    struct Run;

    QString page_head() const;
    QString page_file_head() const;
    static QString page_tail();
    void show_page(const QString &page);
    void stop_run();
    void on_result(const std::shared_ptr<Run> &run);

    QFileInfo m_file;
    QString m_background = QStringLiteral("#dedede");
    QString m_textColour = QStringLiteral("#000000");
    QString m_page;
    std::shared_ptr<Run> m_run;
    qel::XLivenessToken m_liveness;
};

} // namespace sorvik
