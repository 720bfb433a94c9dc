#pragma once

#include "preview/AbstractPreviewDir.h"
#include "preview/PDirInfo.h"

#include "qel/XLightweightThread.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>

namespace qel {
class XBrowser;
class XNode;
class XPanel;
}

namespace sorvik {

// A folder as a short page: its name, date and time and the number of
// folders and files directly inside it. On request (onDeepInfo) it counts
// the whole tree below the folder on the pool and shows the recursive
// totals; a request while counting cancels, and the page shows the totals
// reached. The direct listing runs on the pool too; the newest request wins.
// Destroying the preview stops a count and waits for it; pages that arrive
// later are dropped. GUI thread.
class PreviewDirSimple : public AbstractPreviewDir
{
public:
    // The recursive count as a pool task; it works on copies taken at its start.
    class DirScannerThread : public qel::XLightweightThread
    {
    public:
        // The texts and the style of the page, taken on the GUI thread.
        struct Look
        {
            bool dark = false;
            QString directory, total, dateTime, subdirectories, files, textFiles, textBytes;
        };

        QString path;
        PDirInfo info;
        QString result;
        Look look;

    protected:
        void runCustom() override;
    };

    PreviewDirSimple();
    ~PreviewDirSimple() override;

    QWidget *widget_preview() override;
    void ini() override;
    bool open_file(const QFileInfo &file) override;
    QFileInfo file_info() const override { return m_folder; }
    QString type() const override { return QStringLiteral("PreviewDirSimple"); }
    QString name() const override { return QStringLiteral("simpleDirViewer"); }
    QString author() const override { return QStringLiteral("sorvik"); }
    QString toString() const override { return name() + QStringLiteral(": can handle directories"); }

    void set_text_file_extensions(const std::unordered_set<QString, qel::QHashString> &extensions) override;
    // Starts the recursive count of the folder last opened, or cancels the running one.
    void onDeepInfo() override;

    std::unordered_set<QString, qel::QHashString> text_file_extensions() const { return m_textExtensions; }
    // The page last shown, as written (the browser keeps its own form of it).
    const QString &page() const { return m_page; }
    qel::XBrowser *browser() const { return m_browser; }
    // True from open_file until its page is shown.
    bool is_listing() const { return m_listingPending; }
    // True from onDeepInfo until the count's task has ended.
    bool is_counting() const;

    // A page head, rows and end; `heading` goes right after "<h3>".
    struct Row
    {
        QString key;
        QString value;
    };
    static QString make_page(bool dark, const QString &directory, const QString &path, const QString &heading,
        const std::vector<Row> &rows);

private:
    void show_page(const QString &page);

    QPointer<qel::XPanel> m_panel;
    qel::XBrowser *m_browser = nullptr;
    DirScannerThread m_scanner;
    // Ready when the count's task is done with the scanner.
    std::shared_future<void> m_counted;
    QFileInfo m_folder;
    QString m_page;
    bool m_listingPending = false;
    std::shared_ptr<std::atomic<std::uint64_t>> m_generation = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::unordered_set<QString, qel::QHashString> m_textExtensions;
};

} // namespace sorvik
