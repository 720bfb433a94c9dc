#pragma once

#include "data/XApp.h"

#include "qel/vistra/XPanel.h"

#include <QString>

namespace qel {
class XButton;
class XCheckBox;
class XLabel;
class XLineEdit;
} // namespace qel

namespace sorvik {

// The form of one program record: ten labelled rows (name to tool tip) with
// browse buttons for the program and the working folder and an icon button.
// Names and arguments are shown as stored, the other texts with $(NAME)
// placeholders replaced. "flagEnabled" has no field here. GUI thread only.
class PanelProgram : public qel::XPanel
{
public:
    PanelProgram();
    ~PanelProgram() override;

    // Shows the record; the form counts as not edited after it.
    void set_app(const XApp &app);
    // Sets G_PATH, G_DIR, G_FILE, G_SUFFIX and G_BASE from the path field,
    // then builds a record from the fields as typed.
    XApp get_app() const;
    // Whether a field changed since the last set_app or clear_edited, by
    // typing, a browse button or a program call alike.
    bool is_edited() const { return m_edited; }
    void clear_edited() { m_edited = false; }

    // Shows the image file on the icon button; only when it loads does the
    // icon path field take the path. A file too large for an icon is refused.
    bool set_icon_file(const QString &path);
    void set_path_file(const QString &path);
    void set_working_dir(const QString &path);

    qel::XLineEdit *lineName = nullptr;
    qel::XLineEdit *lineTitle = nullptr;
    qel::XLineEdit *linePath = nullptr;
    qel::XLineEdit *lineArguments = nullptr;
    qel::XLineEdit *lineIconPath = nullptr;
    qel::XLineEdit *lineWorkingDir = nullptr;
    qel::XLineEdit *lineEnviro = nullptr;
    qel::XLineEdit *lineToolTip = nullptr;
    qel::XCheckBox *checkTerminal = nullptr;
    qel::XCheckBox *checkTermWinOpen = nullptr;
    qel::XCheckBox *checkShowOutput = nullptr;
    qel::XButton *buttonPath = nullptr;
    qel::XButton *buttonIcon = nullptr;
    qel::XButton *buttonWorkingDir = nullptr;

    // The folder the icon file dialog starts in.
    static const QString iconFolder;

private:
    qel::XPanel *row(const QString &label);
    qel::XButton *browseButton(qel::XPanel *row);
    // The image scaled to the icon size; null for a file that is no image, no
    // file or too large.
    static QImage iconImage(const QString &path);
    void on_path();
    void on_icon();
    void on_working_dir();

    bool m_edited = false;
};

} // namespace sorvik
