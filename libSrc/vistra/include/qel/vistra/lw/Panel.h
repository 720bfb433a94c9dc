#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/lw/Component.h"
#include "qel/vistra/lw/Layout.h"

#include <vector>

namespace qel {

class Tokenizer;

namespace LW {

// A component that holds children and arranges them with its layout inside
// its margins. The panel owns its layout, not its children (a ContentPanel
// deletes the whole tree below it). Transparent and without border when made.
class VISTRA_EXPORT Panel : public Component
{
public:
    Panel();
    ~Panel() override;

    QString toString() const override;
    bool isPanel() const override { return true; }
    bool eatsMouseEvents() const override { return false; }
    void do_layout(const QSize &extra) override;
    QString type() const override { return QStringLiteral("Panel"); }
    QSize prefSize() const override;
    void draw(XPainter &painter) override;
    void lw_mouse_action(ComponentEventStack &stack, const LWMouseEvent &event) override;
    void dump(unsigned indentation, bool withPath) const override;
    Component *from_tok(const QString &tok) override;

    // A null component is a programming error; the panel becomes its parent.
    Component *add(Component *c);
    template <typename T>
    T *add(T *c)
    {
        add(static_cast<Component *>(c));
        return c;
    }
    // Replaces (and deletes) the previous layout; null is a programming error.
    Layout *setLayout(Layout *lay);
    Layout *setLayoutHorz(int distance, const QMargins &margins);
    Layout *setLayoutVert(int distance, const QMargins &margins);
    using Component::setArgs;
    // 0 and 1 install a horizontal layout; other values are refused (ERROR).
    Panel *setArgs(Layout::TypeLayout type, int distance, const QMargins &margins);
    Panel *setArgs(const QMargins &margins);
    Panel *setArgs(const QString &name);
    void setDistance(unsigned distance);
    Layout *layout() const { return m_layout; }

    const std::vector<Component *> &children() const { return m_children; }
    // Visible children that can grow that way, counted into visible sub-panels.
    int count_can_grow_width() const;
    int count_can_grow_height() const;
    bool isRoot() const { return m_parent == nullptr; }

    // "" gives null, "." this panel; otherwise an absolute path whose first
    // segment names the root ("/ContentPanel/Panel/Button@ok").
    Component *query(const QString &path);
    Component *fromTokens(Tokenizer &tokens);
    // The first child (visible or not) of that type and name; an empty name
    // matches any name.
    Component *from_type_name(const QString &type, const QString &name);

protected:
    // Deletes every component below this panel, depth first.
    void deleteTree();
    // A panel that lays out or measures needs a layout (programming error).
    void requireLayout() const;
    int countCanGrow(std::uint32_t bit) const;

    Layout *m_layout = nullptr;
    std::vector<Component *> m_children;
};

} // namespace LW
} // namespace qel
