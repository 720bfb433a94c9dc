#pragma once

#include "win/WindowBase.h"

#include <QFileInfo>

#include <memory>

namespace qel {
class Preview;
class PreviewAscii;
class PreviewHex;
class XNode;
class XPanelStacked;
namespace find {
class XContentFilter;
class XRamLayer;
} // namespace find
} // namespace qel

namespace sorvik {

// The stand-alone window of one file: its text, or its bytes for a file that
// is not text, with the hits of a search marked in green. This first form
// has one page per kind; the tabbed window with its search row replaces it.
class WinDetails : public WindowBase
{
public:
    WinDetails();
    ~WinDetails() override;

    // The window node ("View"; null is a programming error); builds the content once.
    void setup(qel::XNode *nView, bool deleteOnClose = true);
    // The title: the file's absolute path.
    void set_window_title(const QFileInfo &info);
    // Shows the file: text in the text preview, anything else in hex.
    void set_file(const QFileInfo &info, bool flagStats);
    // Marks the hits in the text as the search layer, the first one active and in view.
    void set_file_result(const qel::find::XRamLayer &layer, const qel::find::XContentFilter &content);

    QFileInfo current_file() const override { return m_file; }
    QString win_name() const override;
    QString toString() const override;

    qel::PreviewAscii *previewText() const { return m_text.get(); }
    qel::PreviewHex *previewHex() const { return m_hex.get(); }
    // The preview that shows the file; null before set_file.
    qel::Preview *currentPreview() const { return m_current; }

    // The hits' background.
    static const std::uint32_t COLOR_HITS = 0xFF00FF00u;

private:
    QFileInfo m_file;
    std::unique_ptr<qel::PreviewAscii> m_text;
    std::unique_ptr<qel::PreviewHex> m_hex;
    qel::Preview *m_current = nullptr;
    qel::XPanelStacked *m_stack = nullptr;
};

} // namespace sorvik
