#pragma once

#include "qel/NameAble.h"
#include "qel/XAtomic.h"
#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/lw/Component_Event_Pair.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

namespace qel {

class XPainter;

// The lightweight components: painted labels, buttons and spacers that are no
// Qt widgets. A host widget paints them and routes mouse events to them
// (ContentPanel); they are laid out by preferred sizes and growth flags and
// found by path queries ("/ContentPanel/Panel/Button@ok"). GUI thread only.
namespace LW {

class Panel;

class VISTRA_EXPORT Component : public NameAble
{
public:
    enum Flag : std::uint32_t {
        FLAG_VISIBLE = 0x2,
        FLAG_CAN_GROW_WIDTH = 0x4,
        FLAG_CAN_GROW_HEIGHT = 0x8,
        FLAG_HOOVER = 0x10,
        FLAG_SELECTABLE = 0x20,
        FLAG_SELECTED = 0x40,
    };

    Component();
    Component(const Component &) = delete;
    Component &operator=(const Component &) = delete;
    ~Component() override;

    QString toString() const override;
    virtual bool isPanel() const { return false; }
    virtual bool eatsMouseEvents() const { return true; }
    virtual void do_layout(const QSize &extra);
    virtual QString type() const { return QStringLiteral("Component"); }
    virtual QSize prefSize() const;
    // In the parent's coordinates.
    virtual void draw(XPainter &painter);
    virtual void drawBorder(XPainter &painter);
    // Pushes the component onto the hit path when it takes mouse events itself.
    virtual void lw_mouse_action(ComponentEventStack &stack, const LWMouseEvent &event);
    // A press and a release on this component: a selectable one toggles, then
    // listenerClicked fires.
    virtual void clicked();
    // The own font when set (a size above 5), else the nearest ancestor's,
    // else the mono font of 14 pixels.
    virtual QFont font() const;
    virtual QString text() const { return QString(); }
    virtual void setText(const QString &) {}
    virtual QRect bounding_rect_text() const;
    virtual int width() const { return m_bounds.width(); }
    virtual int height() const { return m_bounds.height(); }
    virtual QSize size() const { return m_bounds.size(); }
    virtual void dump(unsigned indentation, bool withPath) const;
    virtual Component *from_tok(const QString &tok);

    bool is_visible() const { return isFlag(FLAG_VISIBLE); }
    Component *set_visible(bool on) { return setFlag(FLAG_VISIBLE, on); }
    bool is_can_grow_width() const { return isFlag(FLAG_CAN_GROW_WIDTH); }
    Component *set_can_grow_width(bool on) { return setFlag(FLAG_CAN_GROW_WIDTH, on); }
    bool is_can_grow_height() const { return isFlag(FLAG_CAN_GROW_HEIGHT); }
    Component *set_can_grow_height(bool on) { return setFlag(FLAG_CAN_GROW_HEIGHT, on); }
    bool is_hoover() const { return isFlag(FLAG_HOOVER); }
    Component *set_hoover(bool on) { return setFlag(FLAG_HOOVER, on); }
    bool is_selectable() const { return isFlag(FLAG_SELECTABLE); }
    Component *set_selectable(bool on) { return setFlag(FLAG_SELECTABLE, on); }
    bool is_selected() const { return isFlag(FLAG_SELECTED); }
    Component *set_selected(bool on) { return setFlag(FLAG_SELECTED, on); }

    Component *setName(const QString &name);
    void setFont(const QFont &font) { m_font = font; }
    Component *setWBorder(int width);
    void setArgs(const QColor &background, const QColor &foreground, const QColor &border, int borderWidth,
        Qt::PenStyle style);

    QRect bounds() const { return m_bounds; }
    void setBounds(const QRect &bounds) { m_bounds = bounds; }
    QMargins margins() const { return m_margins; }
    void setMargins(const QMargins &margins) { m_margins = margins; }
    Panel *parent() const { return m_parent; }

    // ---- paths --------------------------------------------------------------
    // This component when it is a panel without parent, else the topmost
    // ancestor when that is a panel, else null.
    Component *root();
    // "Type" or "Type@name".
    QString type_name() const;
    // "/" and the type_name of each component from the root down to this one.
    QString createQuery() const;
    // "Type" or "Type@name"; no name matches any name.
    bool is_tok(const QString &tok) const;
    bool is_type_name(const QString &type, const QString &name) const;

    static void setDebug(bool on) { atomicFlagDebug = on; }
    static bool isDebug() { return atomicFlagDebug; }
    static XAtomic<bool> atomicFlagDebug;

    XEventListener<std::function<void()>> listenerClicked;

protected:
    friend class Panel;

    bool isFlag(std::uint32_t bit) const { return (m_flags & bit) != 0; }
    Component *setFlag(std::uint32_t bit, bool on);
    // A font counts as set when its point or pixel size is above 5.
    static bool isFontSet(const QFont &font);

    std::uint32_t m_flags = FLAG_VISIBLE;
    QRect m_bounds;
    Panel *m_parent = nullptr;
    QMargins m_margins{10, 10, 10, 10};
    QColor m_colBackground{222, 222, 222, 120};
    QColor m_colHoover{222, 50, 50, 120};
    QColor m_colForeground{Qt::black};
    QColor m_colBorder{Qt::black};
    int m_wBorder = 1;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    QFont m_font;
};

} // namespace LW
} // namespace qel
