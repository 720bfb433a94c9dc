#pragma once

#include "qel/String64.h"
#include "qel/StringEnum.h"
#include "qel/XError.h"
#include "qel/vistra/TypeEditor.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanel.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QStringList>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <vector>

namespace qel {

class AbstractEditor;
class Attr;
class EditorBool;
class EditorCombo;
class EditorQColor;
class EditorQFont;
class EditorQTimeZone;
class EditorString64;
class EditorStringEnum;
class EditorUserDefined;
class XNode;

// A form of labelled typed editors, one row per field, built from a
// description node ("Attr" fields and "Separator" lines) and filled from a
// data node whose attributes carry the values by field name. Editors,
// labels and lines are Qt children of the form. GUI thread only.
class VISTRA_EXPORT XPanelTypeEditors : public XPanel
{
public:
    explicit XPanelTypeEditors(bool vertical);
    ~XPanelTypeEditors() override;

    QString type_as_string() const override { return QStringLiteral("XPanelTypeEditors"); }

    // ---- editors with widgets of their own: appended, given the value (not
    //      the user-defined one) and the form's focus-next-child flag.
    EditorBool *createEditorBool(bool value);
    EditorCombo *createEditorCombo(int index);
    EditorQColor *createEditorQColor(const QColor &value);
    EditorQFont *createEditorQFont(const QFont &value);
    EditorQTimeZone *createEditorQTimeZone(const QTimeZone &value);
    EditorString64 *createEditorString64(const String64 &value);
    EditorStringEnum *createEditorStringEnum(const StringEnum &value);
    EditorStringEnum *createEditorStringEnum(const QStringList &choices);
    EditorStringEnum *createEditorStringEnum(const QString &text);
    // The widget is not used by the editor.
    EditorUserDefined *createEditorUserDefined(QWidget *widget);

    // The line editor of T, appended, never null; margins other than
    // QMARGINS_INVALID replace the editor's own. Sets the value without
    // calling any listener. For the 25 value types of TypeEditor.
    template <typename T>
    TypeEditor<T> *createTypeEditor(const T &value, const QMargins &margins);

    // Appends the rows of the description; the data node (may be null) fills
    // the fields it has. The description's "autoLabel" (default true)
    // replaces the auto-label flag.
    void fromXML(const XNode *nDescription, const XNode *nodeData);
    // Refills the existing editors from the data node; creates and removes nothing.
    void updateContents(const XNode *nDescription, const XNode *nodeSelected);

    virtual void setFlagFocusNextChild(bool on) { flagFocusNextChild = on; }
    virtual bool isFlagFocusNextChild() const { return flagFocusNextChild; }
    // Parses every editor; each that fails is logged and flashed red, the
    // first of them takes the focus.
    virtual bool parseAll();

    // In layout order.
    std::vector<AbstractEditor *> getEditors() const;
    // Exact, case-sensitive object name; null when none.
    AbstractEditor *getEditorByName(const QString &name) const;
    bool hasEditorByName(const QString &name) const { return getEditorByName(name) != nullptr; }

    bool isFlagAutoLabel() const { return flagAutoLabel; }
    void setFlagAutoLabel(bool on) { flagAutoLabel = on; }
    void setMinWidthLabels(std::uint32_t width);
    // Right-aligns the leading labels at the width of the widest plus the
    // distance; with addTypeLabels an editor without label gets its type name.
    void adjustLabels(std::uint32_t distance, bool addTypeLabels);
    void adjustPanelMargins(int left, int top, int right, int bottom);

    std::function<void(EditorUserDefined *, const Attr *)> onUserDefined;
    std::function<void(AbstractEditor *, const Attr *)> onExtension;

private:
    // add, the value, then the focus flag.
    template <typename E, typename V>
    E *addEditor(E *editor, const V &value);

    bool flagAutoLabel = false;
    bool flagFocusNextChild = true;
};

template <typename T>
TypeEditor<T> *XPanelTypeEditors::createTypeEditor(const T &value, const QMargins &margins)
{
    auto *editor = new TypeEditor<T>();
    if (!editor)
        nullPointerHandling(__FILE__, __LINE__, "w == NULL");
    add(editor, false);
    if (margins != QMARGINS_INVALID)
        editor->setMargins(margins);
    editor->setValueCurrent(value);
    editor->setFlagFocusNextChild(isFlagFocusNextChild());
    return editor;
}

} // namespace qel
