#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/StringSetter.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QString>

#include <functional>

namespace qel {

// The framework's push button. A click fires listenerClicked, then
// listenerClickedButton with the button, then, for a checkable button,
// listenerChecked with the state after the click.
class VISTRA_EXPORT XButton : public QPushButton, public XEventPropagation<XButton>, public StringSetter<XButton>
{
public:
    explicit XButton(const QString &text = QString(), const QString &tooltip = QString());

    // listenerClicked: replace all by f, or add f.
    XButton &operator=(std::function<void()> f);
    XButton &operator+=(std::function<void()> f);
    // listenerClickedButton: replace all by f, or add f.
    XButton &operator=(std::function<void(XButton &)> f);
    XButton &operator+=(std::function<void(XButton &)> f);

    XButton *set_args(const QSize &iconSize, const QString &iconPath, const QString &text, const QString &tooltip);
    // false flags change nothing.
    XButton *set_args(const QString &text, const QString &tooltip, bool checkable, bool checked);
    XButton *set_growable();

    // False for an empty path or a file that is no image; the icon stays.
    bool setImageIcon(const QString &path, const QSize &size);
    bool setImage(const QImage &image, const QSize &size);
    // The icon size is `size` when its width is above 0, else the pixmap's.
    bool setPixmap(const QPixmap &pixmap, const QSize &size);
    void set_pix_map(const QPixmap &pixmap);
    void setRollOverStyle(const QColor &hover, const QColor &pressed, const QColor &checked);
    XButton *setBackground(Qt::GlobalColor colour);

    // "XButton@<name>, '<text>'", each part only when not empty.
    QString toString() const override;

    XEventListener<std::function<void()>> listenerClicked;
    XEventListener<std::function<void(XButton &)>> listenerClickedButton;
    XEventListener<std::function<void(bool)>> listenerChecked;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void onClicked();
};

} // namespace qel
