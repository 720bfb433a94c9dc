// The context "vistra.toolbox": the library's icons, its mono font files,
// colour swatches with their text forms and texts through the translation table.

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XTools.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using qel::XTools;
using qel::xt;

const char *const kPngIcons[] = {"ok-apply", "clipboard", "dialog-cancel", "list-add", "list-remove", "arrow-down",
    "arrow-up"};
const char *const kSvgIcons[] = {"file", "folder", "thumb"};

// Centred so each name sits under its picture in the same grid column; the label is owned by
// parent.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// One row of icons with their names; `dark` picks the dark/ folders and a dark ground.
QWidget *iconRow(bool dark, QWidget *parent)
{
    // The dark row paints its own ground and appends a QLabel text colour to whatever style sheet
    // the row already has, so the captions stay readable on #31363b.
    auto *row = new QWidget(parent);
    auto *grid = new QGridLayout(row);
    if (dark) {
        row->setAutoFillBackground(true);
        XTools::setBackgroundColor(row, QStringLiteral("#31363b"));
        row->setStyleSheet(row->styleSheet() + QStringLiteral("QLabel{color:#eff0f1;}"));
    }
    const QString sub = dark ? QStringLiteral("dark/") : QString();
    int column = 0;
    // add captures column by reference: each call fills row 0 (picture) and row 1 (file name) of
    // the next column, so the seven PNGs take columns 0 to 6 and the three SVGs columns 7 to 9.
    auto add = [&](const QString &path, const QPixmap &picture) {
        auto *image = new QLabel(row);
        image->setPixmap(picture);
        image->setAlignment(Qt::AlignCenter);
        // The tooltip carries the full resource path while the caption keeps only the file name,
        // e.g. ":/res/icons/dark/list-add.png" is captioned "list-add.png".
        image->setToolTip(path);
        grid->addWidget(image, 0, column);
        grid->addWidget(caption(QFileInfo(path).fileName(), row), 1, column);
        ++column;
    };
    for (const char *name : kPngIcons) {
        // PNGs are looked up under :/res/icons/, or :/res/icons/dark/ for the dark row, so a name
        // added to kPngIcons needs a file in both folders.
        const QString path = QStringLiteral(":/res/icons/") + sub + QLatin1String(name) + QStringLiteral(".png");
        add(path, XTools::read_pixMap(path, 32));
    }
    for (const char *name : kSvgIcons) {
        const QString path = QStringLiteral(":/res/icons/svg/") + sub + QLatin1String(name) + QStringLiteral(".svg");
        // SVGs come from :/res/icons/svg/ (or svg/dark/) and are rendered as 48 x 48 pixmaps from
        // the icon.
        add(path, XTools::get_icon(path, 0).pixmap(48, 48));
    }
    return row;
}

QGroupBox *iconBox(QWidget *parent)
{
    auto *box = new QGroupBox(xt(QStringLiteral("Icons")), parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(iconRow(false, box));
    layout->addWidget(new QLabel(xt(QStringLiteral("Icons for the dark style")), box));
    layout->addWidget(iconRow(true, box));
    auto *pictures = new QHBoxLayout;
    // Each picture is followed by a label with its resource path; the stretch after the loop keeps
    // the pairs at the left.
    for (const QString &path : {QStringLiteral(":/res/pictures/color-palette-20x10.png"),
             QStringLiteral(":/res/icons/qv_64x64.png")}) {
        auto *image = new QLabel(box);
        image->setPixmap(XTools::read_pixMap(path, -1));
        pictures->addWidget(image);
        pictures->addWidget(new QLabel(path, box));
    }
    pictures->addStretch();
    layout->addLayout(pictures);
    return box;
}

QGroupBox *fontBox(QWidget *parent)
{
    auto *box = new QGroupBox(xt(QStringLiteral("Mono font files")), parent);
    auto *grid = new QGridLayout(box);
    int row = 0;
    for (const QString &path : XTools::defaultFontFiles()) {
        // addApplicationFont returns -1 when a file cannot be loaded, and the family list for that
        // id is then empty, so "?" marks a font file that failed.
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        const QString family = families.isEmpty() ? QStringLiteral("?") : families.first();
        // The weight comes only from the file name: a path containing "Bold", "Semibold" or
        // "Black" (case-sensitive) is shown bold, any other normal.
        const bool bold = path.contains(QLatin1String("Bold")) || path.contains(QLatin1String("Semibold")) ||
            path.contains(QLatin1String("Black"));
        grid->addWidget(new QLabel(QFileInfo(path).fileName(), box), row, 0);
        // The sample sets look-alike glyphs (0O, 1lI), brackets, a path and operator pairs side by
        // side, so the differences between the mono fonts are visible.
        auto *sample = new QLabel(family + QStringLiteral(":  0O 1lI {}[] /usr/include/*.h  ->  !=  =="), box);
        sample->setFont(QFont(family, 11, bold ? QFont::Bold : QFont::Normal));
        grid->addWidget(sample, row, 1);
        ++row;
    }
    return box;
}

QGroupBox *colourBox(QWidget *parent)
{
    auto *box = new QGroupBox(xt(QStringLiteral("Colours")), parent);
    auto *grid = new QGridLayout(box);
    struct Swatch
    {
        const char *name;
        QColor colour;
    };
    // Six swatches come from hex strings, four from XTools colour constants, and the last two feed
    // colorFromString a bare number and a colour name; their name column shows those inputs in
    // quotes.
    const Swatch swatches[] = {
        {"text", XTools::colorFromString(QStringLiteral("#eff0f1"))},
        {"background", XTools::colorFromString(QStringLiteral("#31363b"))},
        {"selection", XTools::colorFromString(QStringLiteral("#3daee9"))},
        {"hover", XTools::colorFromString(QStringLiteral("#18465d"))},
        {"disabled", XTools::colorFromString(QStringLiteral("#76797C"))},
        {"inputs", XTools::colorFromString(QStringLiteral("#232629"))},
        {"colWindowLight", XTools::colWindowLight},
        {"colBaseLight", XTools::colBaseLight},
        {"colWindowDark", XTools::colWindowDark},
        {"colBaseDark", XTools::colBaseDark},
        {"\"255\"", XTools::colorFromString(QStringLiteral("255"))},
        {"\"red\"", XTools::colorFromString(QStringLiteral("red"))},
    };
    // row counts swatches, not grid rows: swatch n goes to grid row n / 2 and column group (n % 2)
    // * 3, so two share a line; e.g. swatch 5 ("inputs") lands in row 2, columns 3 to 5.
    int row = 0;
    for (const Swatch &swatch : swatches) {
        auto *patch = new QLabel(box);
        patch->setFixedSize(48, 18);
        XTools::setBackgroundColor(patch, swatch.colour);
        grid->addWidget(patch, row / 2, (row % 2) * 3);
        grid->addWidget(new QLabel(QLatin1String(swatch.name), box), row / 2, (row % 2) * 3 + 1);
        // The text form XTools gives back sits in the same line as the input, so a round trip
        // through colorFromString and colorAsString can be compared by eye.
        grid->addWidget(new QLabel(XTools::colorAsString(swatch.colour), box), row / 2, (row % 2) * 3 + 2);
        ++row;
    }
    return box;
}

QGroupBox *textBox(QWidget *parent)
{
    auto *box = new QGroupBox(xt(QStringLiteral("Translated texts")), parent);
    auto *grid = new QGridLayout(box);
    const QString keys[] = {QStringLiteral("Open"), QStringLiteral("Save"), QStringLiteral("Cancel"),
        QStringLiteral("Search"), QStringLiteral("Comma separated Wildcard Patterns\nLike *bitmap*,MyFile*\n[ Alt+p ]"),
        QStringLiteral("Not in the table")};
    // Row 0 spans both columns with the current language, which is why the keys start at row 1.
    grid->addWidget(new QLabel(xt(QStringLiteral("Language")) + QStringLiteral(": ") + XTools::lang, box), 0, 0, 1, 2);
    int row = 1;
    // Each key is shown raw in column 0 and through xt in column 1, so a key without a translation
    // shows whatever xt returns for it.
    for (const QString &key : keys) {
        grid->addWidget(new QLabel(key, box), row, 0);
        auto *translated = new QLabel(xt(key), box);
        XTools::setFontWeightBold(translated, false);
        grid->addWidget(translated, row, 1);
        ++row;
    }
    return box;
}

int toolbox(qel::KernelGUI &kernel)
{
    // The window lives on the stack for the whole event loop; every box is parented to it and is
    // destroyed with it when toolbox returns.
    QWidget window;
    window.setWindowTitle(QStringLiteral("vistra.toolbox - ") + xt(QStringLiteral("Toolbox")));
    // Two columns: icons and fonts on the left, colours and texts on the right, each ending in a
    // stretch so the boxes stay packed at the top.
    auto *columns = new QHBoxLayout(&window);
    auto *left = new QVBoxLayout;
    left->addWidget(iconBox(&window));
    left->addWidget(fontBox(&window));
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(colourBox(&window));
    right->addWidget(textBox(&window));
    right->addStretch();
    columns->addLayout(left);
    columns->addLayout(right);
    window.show();
    return kernel.execute();
}

// A namespace-scope object, so it is built during static initialisation, pairing toolbox with its
// name and description.
const qel::TestGuiContextAdder toolboxContext(toolbox, QStringLiteral("vistra.toolbox"),
    QStringLiteral("icons, mono font files, colours and translated texts of the toolbox"));

} // namespace
