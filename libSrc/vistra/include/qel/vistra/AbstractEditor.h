#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanel.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace qel {

class XLabel;
class XLineEdit;

// The untyped face of every editor of one typed value: it reads its input
// widget into the value (parseField), gives the value back as text, takes the
// value and its limits from text, carries a label and tells its listeners
// about accepted values and unreadable input. The editor shows nothing on a
// parse error itself: its builder attaches that to listenerParseError.
// GUI thread only.
class VISTRA_EXPORT AbstractEditor : public XPanel
{
public:
    explicit AbstractEditor(bool vertical = true);
    ~AbstractEditor() override;

    AbstractEditor(const AbstractEditor &) = delete;
    AbstractEditor &operator=(const AbstractEditor &) = delete;

    // True when the input was taken as the current value.
    virtual bool parseField() = 0;
    virtual QString valueCurrentAsXMLString() const = 0;
    virtual QString valueCurrentAsString() const = 0;
    // A text that does not read changes nothing; an empty text is the type's default.
    virtual void setStringCurrent(QString text) = 0;
    virtual void setStringMin(QString text) = 0;
    virtual void setStringMax(QString text) = 0;
    // The new label goes in front of everything in the editor; the editor owns it.
    virtual XLabel *insertLabel(const QString &text, int minWidth, int alignment) = 0;
    virtual QString getType() const = 0;
    virtual void setFlagFocusNextChild(bool on) { flagFocusNextChild = on; }
    virtual bool isFlagFocusNextChild() const { return flagFocusNextChild; }
    // Null for an editor without a line edit.
    virtual XLineEdit *getLineEditor() { return nullptr; }
    virtual void setFocus() {}
    // Calls setFocus after ms milliseconds (0: at the next turn of the event
    // loop); dropped when the editor is destroyed first.
    virtual void setFocusMS(std::uint64_t ms);
    virtual void setToolTip(const QString &text) = 0;
    virtual void setReadOnly(bool) {}
    // The first label of the editor gets the width; nothing without a label.
    virtual void setMinWidthLabel(int width);

    // Texts of the accepted value.
    XEventListener<std::function<void(const QString &)>> listenerAcceptAsString;
    XEventListener<std::function<void()>> listenerParseError;

protected:
    // The rule for names: with check false every text passes; otherwise at
    // least two characters, a letter first, then only ASCII letters, digits,
    // '-' and '_'. A wrong character is logged as a warning.
    virtual bool parseStringGeneral(const QString &text, bool check) const;
    // The editor's label paints no ground of its own, so that a flash of the
    // editor's background (a refused value) shows behind the label as well;
    // the dark style sheet gives every widget an opaque ground otherwise.
    static void showGroundThrough(XLabel *label);

    bool flagFocusNextChild = true;
};

} // namespace qel
