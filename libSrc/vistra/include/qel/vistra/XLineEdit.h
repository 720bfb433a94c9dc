#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/StringSetter.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XDropperFiles.h"
#include "qel/vistra/XEventPropagation.h"

#include <QColor>
#include <QLineEdit>
#include <QString>

#include <functional>

namespace qel {

// The framework's one-line input: return, text changes and the end of editing
// go to listeners, the text is handed out trimmed, dropped local files reach
// the drop lists, and with shortcuts disabled the window's shortcuts keep the
// keys the edit would otherwise take for itself.
class VISTRA_EXPORT XLineEdit : public QLineEdit,
                                public XDropperFiles<XLineEdit>,
                                public XEventPropagation<XLineEdit>,
                                public StringSetter<XLineEdit>
{
public:
    explicit XLineEdit(const QString &text = QString(), const QString &tooltip = QString());

    XLineEdit *set_args(const QString &text, const QString &tooltip);

    // Without leading and trailing white space.
    QString text() const { return QLineEdit::text().trimmed(); }
    QString unTrimmed_text() const { return QLineEdit::text(); }
    unsigned textLen() const { return static_cast<unsigned>(text().size()); }
    bool hasContents() const { return !text().isEmpty(); }

    // The flash colour now, the style's input background after `ms`.
    void flash_error_input(unsigned ms);
    QColor get_col_flash() const { return m_colFlash; }
    void set_col_flash(const QColor &colour) { m_colFlash = colour; }
    bool set_focus_next() { return focusNextChild(); }
    bool set_focus_prev() { return focusPreviousChild(); }
    void setShortcutsDisabled(bool on) { m_shortcutsDisabled = on; }
    bool isShortcutsDisabled() const { return m_shortcutsDisabled; }

    // Trimmed.
    XEventListener<std::function<void(const QString &)>> listenerReturnPressed;
    // As Qt gives it, not trimmed.
    XEventListener<std::function<void(const QString &)>> listenerTextChanged;
    XEventListener<std::function<void(XLineEdit *)>> listenerEditingFinished;

protected:
    bool event(QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override { x_dragEnterEvent(e); }
    void dropEvent(QDropEvent *e) override { x_dropEvent(e); }

private:
    bool m_shortcutsDisabled = false;
    QColor m_colFlash;
};

} // namespace qel
