#include "qel/vistra/EditorQFont.h"

#include "qel/vistra/EditorValues.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XNestedLoop.h"

#include <QFontDialog>
#include <QIcon>
#include <QPointer>

namespace qel {

EditorQFont::EditorQFont()
{
    m_button = createButton(QIcon(QStringLiteral(":/res/icons/font-tt16.png")), QString(), QString());
    m_button->listenerClicked += [this] { openDialog(); };
    m_edit = createLineEdit(QString());
    // A font text is long: the line takes the width the row has.
    m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_edit->setObjectName(strEdFont);
    m_edit->listenerReturnPressed += [this](const QString &text) {
        // A copy: a text that does not read leaves the current font alone.
        QFont font = m_current;
        if (parseType(text, font))
            setValueCurrent(font);
    };
    m_sample = createLabel(QStringLiteral("ABC..gjy..äöü"));
    m_sample->setObjectName(strFontLabel);
}

EditorQFont::~EditorQFont() = default;

void EditorQFont::openDialog()
{
    const QFont before = m_current;
    QFontDialog dialog(before, nullptr);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The editor as context: the previews stop when the editor goes while the dialog is open.
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, this,
        [this](const QFont &font) { setValueCurrent(font); });
    QObject::connect(&dialog, &QFontDialog::fontSelected, this, [this](const QFont &font) { setValueCurrent(font); });
    QPointer<QWidget> alive(this);
    const int result = XNestedLoop::exec(dialog, this);
    if (alive && result != QDialog::Accepted)
        setValueCurrent(before);
}

bool EditorQFont::parseField() { return true; }

void EditorQFont::setFocus() { m_edit->setFocus(Qt::OtherFocusReason); }

void EditorQFont::setToolTip(const QString &text) { m_edit->setToolTip(text); }

void EditorQFont::setValueCurrent(const QFont &value)
{
    m_current = value;
    m_sample->setFont(value);
    m_edit->setString(typeAsString(value));
}

} // namespace qel
