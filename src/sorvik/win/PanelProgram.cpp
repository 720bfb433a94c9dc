/*
 * Builds and runs a vertical form that edits one program record (XApp): each labelled row holds
 * line edits, check boxes or browse buttons. set_app copies a record into the fields and clears
 * the edited flag, while any later text change or toggle sets it again. get_app builds a fresh
 * record from the fields alone. The browse buttons open file or directory dialogs and write a
 * non-empty choice into the matching field. Icons are decoded through iconImage, which refuses
 * non-regular, oversized or unreadable files before they reach the button.
 */
#include "win/PanelProgram.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XFileDialog.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XTools.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace sorvik {

namespace {

// Size of the icon on the button and the target size of a scaled decode.
const QSize kProgramIconSize(16, 16);
// Icons are small; a picture beyond this is not decoded on the GUI thread.
constexpr int kMaxIconSide = 4096;
// Files above 16 MiB are refused before any image reader opens them.
constexpr qint64 kMaxIconBytes = 16 * 1024 * 1024;

} // namespace

// Start folder of the icon file dialog.
const QString PanelProgram::iconFolder = QStringLiteral("/usr/share/icons");

PanelProgram::PanelProgram() : qel::XPanel(Qt::Vertical)
{
    setMargins(0, 0, 0, 0);
    setSpacing(0);

    lineName = row(qel::xt(QStringLiteral("Name")))->createLineEdit(QString(), true);
    lineTitle = row(qel::xt(QStringLiteral("Title")))->createLineEdit(QString(), true);
    qel::XPanel *rowPath = row(qel::xt(QStringLiteral("Path")));
    linePath = rowPath->createLineEdit(QString(), true);
    buttonPath = browseButton(rowPath);
    lineArguments = row(qel::xt(QStringLiteral("Arguments")))->createLineEdit(QString(), true);
    qel::XPanel *rowIcon = row(QStringLiteral("Icon"));
    // The icon button comes first, so the picture sits left of its path field.
    buttonIcon = rowIcon->createButton(QString(), QString());
    buttonIcon->setIconSize(kProgramIconSize);
    lineIconPath = rowIcon->createLineEdit(QString(), true);
    qel::XPanel *rowShell = row(qel::xt(QStringLiteral("Shell")));
    checkTerminal = rowShell->createCheckBox(qel::xt(QStringLiteral("Terminal")), false);
    checkTermWinOpen = rowShell->createCheckBox(qel::xt(QStringLiteral("Keep Terminal Window open")), false);
    rowShell->createSpacer();
    qel::XPanel *rowOutput = row(QStringLiteral("Output"));
    checkShowOutput = rowOutput->createCheckBox(qel::xt(QStringLiteral("Show Process Output")), false);
    rowOutput->createSpacer();
    qel::XPanel *rowDir = row(qel::xt(QStringLiteral("Working Dir")));
    lineWorkingDir = rowDir->createLineEdit(QString(), true);
    buttonWorkingDir = browseButton(rowDir);
    lineEnviro = row(qel::xt(QStringLiteral("Environment")))->createLineEdit(QString(), true);
    lineToolTip = row(qel::xt(QStringLiteral("ToolTip")))->createLineEdit(QString(), true);

    *buttonPath = [this]() { on_path(); };
    *buttonIcon = [this]() { on_icon(); };
    *buttonWorkingDir = [this]() { on_working_dir(); };

    // Every field and check box marks the form as edited; set_app resets the flag only after all
    // its own fills.
    for (qel::XLineEdit *line :
        {lineName, lineTitle, linePath, lineArguments, lineIconPath, lineWorkingDir, lineEnviro, lineToolTip})
        QObject::connect(line, &QLineEdit::textChanged, this, [this]() { m_edited = true; });
    for (qel::XCheckBox *check : {checkTerminal, checkTermWinOpen, checkShowOutput})
        QObject::connect(check, &QAbstractButton::toggled, this, [this]() { m_edited = true; });
}

PanelProgram::~PanelProgram() = default;

// Each row starts with a right-aligned label at least 100 pixels wide, so the fields of all rows
// begin at the same column.
qel::XPanel *PanelProgram::row(const QString &label)
{
    qel::XPanel *panel = createPanelHorizontal(false);
    auto *text = panel->add(new qel::XLabel(label), false);
    text->setMinimumWidth(100);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return panel;
}

// A narrow "." button appended after the row's line edit.
qel::XButton *PanelProgram::browseButton(qel::XPanel *row)
{
    qel::XButton *button = row->createButton(QStringLiteral("."), QString());
    button->setMaximumWidth(40);
    return button;
}

void PanelProgram::set_app(const XApp &app)
{
    lineName->setText(app.get_name(false));
    lineTitle->setText(app.get_title(true));
    linePath->setText(app.get_path(true));
    lineIconPath->setText(app.get_iconPath(true));
    lineWorkingDir->setText(app.get_workingDir(true));
    lineArguments->setText(app.get_arguments(false));
    lineEnviro->setText(app.get_enviro(true));
    lineToolTip->setText(app.get_toolTip(true));
    checkTerminal->setChecked(app.is_flagTerminal());
    checkTermWinOpen->setChecked(app.is_flagTermWinOpen());
    checkShowOutput->setChecked(app.is_flagShowOutput());
    // The previous record's icon does not stay when this one has none.
    buttonIcon->setIcon(QIcon());
    // An empty path or a failed load leaves the button without an icon.
    const QImage image = iconImage(app.get_iconPath(true));
    if (!image.isNull())
        buttonIcon->setImage(image, kProgramIconSize);
    // Cleared last, so the textChanged and toggled signals caused by the fills above do not count
    // as edits.
    m_edited = false;
}

XApp PanelProgram::get_app() const
{
    qel::fileInfo_to_env(QFileInfo(linePath->text()));
    // Only what the form shows goes into the record; everything else keeps the default of a new
    // XApp.
    XApp app;
    app.set_name(lineName->text());
    app.set_title(lineTitle->text());
    app.set_path(linePath->text());
    app.set_iconPath(lineIconPath->text());
    app.set_arguments(lineArguments->text());
    app.set_enviro(lineEnviro->text());
    app.set_workingDir(lineWorkingDir->text());
    app.set_toolTip(lineToolTip->text());
    app.set_flagTerminal(checkTerminal->isChecked());
    app.set_flagTermWinOpen(checkTermWinOpen->isChecked());
    app.set_flagShowOutput(checkShowOutput->isChecked());
    return app;
}

// Returns a null image for an empty path, a non-regular file, a file over 16 MiB, a size the
// header does not give, a side over 4096, or a failed decode.
QImage PanelProgram::iconImage(const QString &path)
{
    const QFileInfo info(path);
    // Only regular files: a pipe or a device would block the GUI thread.
    if (path.isEmpty() || !info.isFile() || info.size() > kMaxIconBytes)
        return QImage();
    QImageReader reader(path);
    // Read from the header without decoding; it is invalid when the format or its size cannot be
    // read.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxIconSide || size.height() > kMaxIconSide) {
        qel::logWarn("PanelProgram, '$' is no image of icon size", path);
        return QImage();
    }
    // Decodes straight to icon size, keeping the aspect ratio: 512x256 becomes 16x8. Without this
    // option the full picture is read.
    if (reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(size.scaled(kProgramIconSize, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        qel::logWarn("PanelProgram, '$' cannot be read as an image: $", path, reader.errorString());
    return image;
}

// The path field takes the new path only when the image loads and the button accepts it; otherwise
// the field keeps its old text.
bool PanelProgram::set_icon_file(const QString &path)
{
    const QImage image = iconImage(path);
    if (image.isNull() || !buttonIcon->setImage(image, kProgramIconSize))
        return false;
    lineIconPath->setText(path);
    return true;
}

// An empty path leaves the field as it was.
void PanelProgram::set_path_file(const QString &path)
{
    if (!path.isEmpty())
        linePath->setText(path);
}

// An empty path leaves the working directory field unchanged.
void PanelProgram::set_working_dir(const QString &path)
{
    if (path.isEmpty())
        return;
    qel::logTest("dir name '$'", path);
    lineWorkingDir->setText(path);
}

void PanelProgram::on_path()
{
    // No start folder and no filter are given.
    set_path_file(qel::XFileDialog::getOpenFileName(this, QStringLiteral("Select Path"), QString(), QString()));
}

void PanelProgram::on_icon()
{
    const QString path
        = qel::XFileDialog::getOpenFileName(this, qel::xt(QStringLiteral("Select Icon")), iconFolder, QString());
    if (!path.isEmpty())
        set_icon_file(path);
}

void PanelProgram::on_working_dir()
{
    // Starts in the process's current directory and lists directories only.
    set_working_dir(qel::XFileDialog::getExistingDirectory(
        this, qel::xt(QStringLiteral("Select a Directory")), QDir::currentPath(), QFileDialog::ShowDirsOnly));
}

} // namespace sorvik
