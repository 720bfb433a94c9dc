#pragma once

#include <QObject>

class QEvent;

namespace sorvik {

// The keyboard modifiers of the last key press, for the shift control. The
// toolbox's record also follows key releases and pointer events, and the
// application's key-release listeners run after the release was recorded: by
// then a released Ctrl is gone from it. This record changes on key presses
// only, so a release listener still sees what was held. GUI thread only.
class KeyPressModifiers : public QObject
{
public:
    // Installs the process's one recorder on the application object (once).
    static void install();
    // Qt's modifier bits; 0 before the first key press.
    static unsigned last();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyPressModifiers() = default;
    static unsigned s_modifiers;
};

} // namespace sorvik
