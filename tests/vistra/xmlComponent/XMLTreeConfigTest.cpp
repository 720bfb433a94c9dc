/*
 * Tests XMLTreeConfig: its constructor defaults, reading a configuration node (integers fall back
 * and are written back, colours are not), reading configuration files with type descriptions,
 * resolving icons from disk and resource documents under the light and dark style, the show
 * output, and a large description set. DarkStyle switches the style for one scope, and
 * expectGolden compares a node's written text with a file in the QEL_XMLTREE_GOLDEN folder. The
 * TreeConfig fixture writes the configuration and SVG icons into its temporary folder. Whichever
 * style is active when a configuration is read decides the colours and icons the tests expect, so
 * DarkStyle is always created before the XMLTreeConfig it should affect.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/LogMessage.h"
#include "qel/XGenericTypes.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XMLTreeConfig.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include <memory>

using qel::XMLTreeConfig;
using qel::XNode;

namespace {

// The dark style for the life of the object.
class DarkStyle
{
public:
    // With on false the environment is left as it is, so a loop can run the same body for both
    // styles.
    explicit DarkStyle(bool on)
    {
        if (on) {
            qputenv("QELSTYLE", "dark");
            qel::KernelGUI::kernelGui()->setupQelStyle();
        }
    }
    // Runs whatever the constructor flag was: the variable is removed and the style set up again,
    // so the next test starts from the light style.
    ~DarkStyle()
    {
        qunsetenv("QELSTYLE");
        qel::KernelGUI::kernelGui()->setupQelStyle();
        // The dark sheet stays on the application otherwise, under the tests after this one.
        qApp->setStyleSheet(QString());
    }
};

// A file that cannot be opened gives an empty array, so a missing golden file fails the comparison
// instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The written form of a tree against a golden file (QEL_WRITE_GOLDEN=1 writes it).
void expectGolden(const XNode *node, const char *name)
{
    // QEL_XMLTREE_GOLDEN is a string literal joined at compile time with the slash and must name
    // the golden folder.
    const QString path = QStringLiteral(QEL_XMLTREE_GOLDEN "/") + name;
    const QByteArray written = XNode::saveNodeToString(node).toUtf8();
    // When the variable is set, the file is written first, so the comparison below passes and the
    // run records new golden files; the ASSERT only leaves this helper, not the calling test.
    if (qEnvironmentVariableIsSet("QEL_WRITE_GOLDEN")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written);
    }
    EXPECT_EQ(written.toStdString(), readAll(path).toStdString()) << name;
}

// The colour in the middle of an icon drawn at 16 pixels.
QRgb centre(const QIcon &icon)
{
    // The mask drops alpha so the result compares with kRed and kBlue as plain RGB; (8, 8) is the
    // middle of the 16 by 16 pixmap.
    return icon.pixmap(16, 16).toImage().pixel(8, 8) & 0xffffff;
}

// A square SVG filled with one colour.
QByteArray square(const char *color)
{
    // The rectangle covers the whole canvas, so every pixel, the centre included, takes the fill
    // colour.
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><rect width=\"16\" "
                      "height=\"16\" fill=\"")
        + color + "\"/></svg>";
}

const QRgb kRed = 0xff0000;
const QRgb kBlue = 0x0000ff;

class TreeConfig : public kit::TempDirTest
{
protected:
    // A configuration file below the fixture's folder with the given descriptions.
    QString writeConfig(const QByteArray &generic, const QByteArray &extra = QByteArray())
    {
        // The generic descriptions come first and extra follows them, for example a MainIcons
        // node; every call writes the same relative path, so a later call replaces the earlier
        // file.
        return writeFile("cfg/tree.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XTreeConfig>\n" + generic + extra
                + "</XTreeConfig>\n");
    }

    // The icons sit beside cfg/tree.xml, so relative icon names in a configuration resolve against
    // that folder.
    void writeIcons()
    {
        writeFile("cfg/red.svg", square("#ff0000"));
        writeFile("cfg/blue.svg", square("#0000ff"));
    }
};

// Two types: Doc may hold Item children and has a uint attribute, and Item has a QColor attribute.
// The tests rely on Doc to Item being a valid relation and Item to Doc not.
const QByteArray kDescriptions = "<XGenericTypes>\n"
                                 "  <Doc icon=\"red.svg\"><Child type=\"Item\"/><Attr name=\"n\" type=\"uint\"/></Doc>\n"
                                 "  <Item><Attr name=\"v\" type=\"QColor\"/></Item>\n"
                                 "</XGenericTypes>\n";

} // namespace

TEST(TreeConfigLook, ConstructorDefaults)
{
    const XMLTreeConfig cfg;
    // Either the fixed pitch or the monospace hint is accepted as proof of a monospace font.
    EXPECT_EQ(cfg.font.pixelSize(), 24);
    EXPECT_TRUE(cfg.font.fixedPitch() || cfg.font.styleHint() == QFont::Monospace);
    EXPECT_EQ(cfg.borderLeft, 10);
    EXPECT_EQ(cfg.xOffsetIcon, 18);
    EXPECT_EQ(cfg.xOffsetText, 26);
    EXPECT_EQ(cfg.bgMouseOver, QColor(Qt::darkGray));
    EXPECT_EQ(cfg.bgSelect, QColor(Qt::blue));
    // The constructor holds no descriptions until a read succeeds.
    EXPECT_EQ(cfg.qelTypesXML, nullptr);
    EXPECT_FALSE(cfg.iconDefault.isNull() || cfg.iconPlus.isNull() || cfg.iconMinus.isNull());
}

// Every icon the configuration and its default node name is compiled in and decodes.
TEST(TreeConfigLook, ResourceIconsOpenAndDecode)
{
    // Covers the default icons and their dark forms under both resource folders; each must exist
    // and give a non-null 16 pixel image.
    for (const char *path : {":/res/icons/default/default.svg", ":/res/icons/default/plus1.svg",
             ":/res/icons/default/minus1.svg", ":/res/icons/default/dark/default.svg",
             ":/res/icons/default/dark/plus1.svg", ":/res/icons/default/dark/minus1.svg", ":/res/icons/default.png",
             ":/res/icons/plus1.svg", ":/res/icons/minus1.svg", ":/res/icons/dark/default.png",
             ":/res/icons/dark/plus1.svg", ":/res/icons/dark/minus1.svg"}) {
        ASSERT_TRUE(QFile::exists(path)) << path;
        const QImage image = QIcon(path).pixmap(16, 16).toImage();
        EXPECT_FALSE(image.isNull()) << path;
    }
    // Both resource paths must hold byte-identical files.
    EXPECT_EQ(readAll(":/res/icons/plus1.svg"), readAll(":/res/icons/default/plus1.svg")) << "the same picture";
    // Light signs are drawn dark and dark ones light.
    const QImage light = QIcon(":/res/icons/default/plus1.svg").pixmap(16, 16).toImage();
    const QImage dark = QIcon(":/res/icons/default/dark/plus1.svg").pixmap(16, 16).toImage();
    // A grey value below 128 at the centre means the light-style sign is drawn dark; the dark one
    // must be above 128.
    EXPECT_LT(qGray(light.pixel(8, 8)), 128);
    EXPECT_GT(qGray(dark.pixel(8, 8)), 128);
}

// An empty node: defaults are used, the integers written back; no descriptions, so false.
TEST(TreeConfigLook, EmptyNodeGetsItsDefaultsWrittenBack)
{
    for (const bool dark : {false, true}) {
        // Scoped to one pass of the loop, so the light pass never inherits the dark style.
        DarkStyle style(dark);
        std::unique_ptr<XNode> node(XNode::createRoot("XTreeConfig"));
        XMLTreeConfig cfg;
        // Returns false for lack of descriptions but still fills the node with its defaults, which
        // the golden file records.
        EXPECT_FALSE(cfg.fromXML(node.get()));
        expectGolden(node.get(), dark ? "empty-node-dark.xml" : "empty-node.xml");
        // Reading sets 16 pixels, replacing the constructor's 24.
        EXPECT_EQ(cfg.font.pixelSize(), 16);
        // The dark style leaves an unnamed ground and text to the tree's palette.
        const QColor ground = dark ? QColor() : QColor(Qt::white);
        const QColor text = dark ? QColor() : QColor(Qt::black);
        // The order must match the read array below, pair by pair.
        const QColor expected[] = {ground, text, Qt::black, Qt::white, Qt::black, Qt::white, Qt::yellow, Qt::black};
        const QColor read[] = {cfg.bg, cfg.vg, cfg.bgMouseOver, cfg.vgMouseOver, cfg.colBGMouseDrag, cfg.colVGMouseDrag,
            cfg.bgSelect, cfg.vgSelect};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(read[i], expected[i]) << "colour " << i;
        EXPECT_EQ(cfg.borderTop, 20);
        EXPECT_EQ(cfg.xOffsetText, 16);
        EXPECT_TRUE(cfg.types.empty());
    }
    // A null node is refused with false.
    EXPECT_FALSE(XMLTreeConfig().fromXML(nullptr));
}

TEST(TreeConfigLook, DefaultConfigurationNode)
{
    for (const bool dark : {false, true}) {
        DarkStyle style(dark);
        // The caller owns the returned node, held here by unique_ptr.
        std::unique_ptr<XNode> node(XMLTreeConfig::createDefaultConfig());
        expectGolden(node.get(), dark ? "default-config-dark.xml" : "default-config.xml");

        XMLTreeConfig cfg;
        // Cache keys taken before reading show the three icons are left untouched by fromXML.
        const qint64 icons[] = {cfg.iconDefault.cacheKey(), cfg.iconPlus.cacheKey(), cfg.iconMinus.cacheKey()};
        EXPECT_FALSE(cfg.fromXML(node.get())) << "no descriptions";
        EXPECT_EQ(cfg.font.pixelSize(), 16);
        EXPECT_EQ(cfg.borderLeft + cfg.borderTop + cfg.borderRight + cfg.borderBottom, 0);
        EXPECT_EQ(cfg.xOffsetIcon, 20);
        EXPECT_EQ(cfg.xOffsetText, 20);
        EXPECT_EQ(cfg.yOffsetIcon, 2);
        // As written: colour names, compared as 8-bit colours.
        EXPECT_EQ(cfg.bg.name(), dark ? "#1d2125" : "#ffffff");
        EXPECT_EQ(cfg.bgMouseOver.name(), dark ? "#808080" : "#dedede");
        // The expected selection colour is computed with Qt's darker and lighter, then compared by
        // name.
        EXPECT_EQ(cfg.bgSelect.name(), (dark ? QColor(Qt::red).darker(200) : QColor(Qt::green).lighter(150)).name());
        EXPECT_EQ(cfg.vgSelect.name(), dark ? "#ffffff" : "#000000");
        EXPECT_EQ(cfg.iconDefault.cacheKey(), icons[0]) << "the Types node is not read";
        EXPECT_EQ(cfg.iconPlus.cacheKey(), icons[1]);
        EXPECT_EQ(cfg.iconMinus.cacheKey(), icons[2]);
    }
}

// Integers that are missing or do not read as decimal integers take their default, written back.
TEST(TreeConfigLook, IntegerRuleAndBadValues)
{
    // size is the attribute text, pixels the expected pixel size (0 means not checked), stored the
    // text expected back in the node.
    struct Row
    {
        const char *size;
        int pixels;
        const char *stored;
    };
    // Traced: "abc" is not a number, "99999999999" overflows int, "" is empty and "0x20" is not
    // decimal, so each becomes 16 and is stored as "16"; "12" stays 12; "-3" is stored as written.
    for (const Row &row : {Row{"abc", 16, "16"}, Row{"99999999999", 16, "16"}, Row{"", 16, "16"}, Row{"0x20", 16, "16"},
             Row{"12", 12, "12"}, Row{"-3", 0, "-3"}}) {
        std::unique_ptr<XNode> node(XNode::parseString(QStringLiteral("<XTreeConfig><XFont size=\"%1\"/>"
                                                                      "<Colors bg=\"no-such-colour\" vg=\"#12\"/>"
                                                                      "<Dimensions><ViewPort borderLeft=\"7\"/></Dimensions>"
                                                                      "</XTreeConfig>")
                                                           .arg(row.size)));
        ASSERT_NE(node, nullptr);
        XMLTreeConfig cfg;
        cfg.fromXML(node.get());
        EXPECT_EQ(node->query("XFont")->getString("size"), row.stored) << row.size;
        // Only rows with a positive size have their font checked.
        if (row.pixels > 0) {
            EXPECT_EQ(cfg.font.pixelSize(), row.pixels) << row.size;
        }
        EXPECT_EQ(cfg.borderLeft, 7);
        // The missing borderTop is written back with its default of 20.
        EXPECT_EQ(node->query("Dimensions/ViewPort")->getString("borderTop"), "20");
        // "#12" is not a colour form Qt accepts either, so vg is invalid as well.
        EXPECT_FALSE(cfg.bg.isValid()) << "an unknown colour name is an invalid colour";
        EXPECT_FALSE(cfg.vg.isValid());
        EXPECT_FALSE(node->query("Colors")->hasAttribute("vgSelect")) << "colours are not written back";
    }
}

TEST_F(TreeConfig, ReadingConfigurationFiles)
{
    // Captures the log messages sent while the test runs.
    kit::LogCapture log;
    struct Row
    {
        const char *name;
        QByteArray body; // null: no file
        bool ok;
        const char *logged;
    };
    // Each row gives the configuration body, the expected result and a log text the failure must
    // produce.
    const Row rows[] = {
        {"valid", kDescriptions, true, nullptr},
        {"no descriptions", "<XFont size=\"12\"/>", false, "XTreeConfig::readTreeConfiguration, treeCfg.fromXML failed !"},
        {"unknown attribute type",
            "<XGenericTypes><Doc><Attr name=\"p\" type=\"vector9\"/></Doc></XGenericTypes>", false,
            "XTreeConfig::checkStandardTypes, Type 'vector9' not found"},
        {"inconsistent", "<XGenericTypes><Doc><Child type=\"Missing\"/></Doc></XGenericTypes>", false,
            "XTreeConfig::fromXML, <XGenericTypes> and children are not consistent"},
        {"unparsable", "<XGenericTypes><Doc></XGenericTypes", false, "XTreeConfig::readTreeConfiguration, cannot parse treeConfig '"},
    };
    // One configuration serves all rows, so a failed read must drop what an earlier good read
    // left; the else branch checks that.
    XMLTreeConfig cfg;
    for (const Row &row : rows) {
        log.clear();
        const QString path = writeConfig(row.body);
        EXPECT_EQ(XMLTreeConfig::readTreeConfiguration(cfg, path), row.ok) << row.name;
        if (row.logged) {
            EXPECT_TRUE(log.contains(row.logged)) << row.name << "\n" << qPrintable(log.texts().join('\n'));
        }
        if (row.ok) {
            ASSERT_NE(cfg.qelTypesXML, nullptr);
            EXPECT_EQ(cfg.types.size(), 2u);
            EXPECT_EQ(cfg.absoluteFile, path);
            // dir is the folder that holds the configuration file.
            EXPECT_EQ(cfg.dir, this->path("cfg"));
            EXPECT_TRUE(cfg.checkTypeRelation("Doc", "Item"));
            EXPECT_FALSE(cfg.checkTypeRelation("Item", "Doc"));
        } else {
            // Nothing points into a document that is gone.
            EXPECT_EQ(cfg.qelTypesXML, nullptr) << row.name;
            EXPECT_TRUE(cfg.types.empty()) << row.name;
        }
    }
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XTreeConfig::readTreeConfiguration, treeCfg.fromXML failed !"));
    // A file that does not exist gives false.
    EXPECT_FALSE(XMLTreeConfig::readTreeConfiguration(cfg, path("cfg/none.xml")));

    // A good read after failed ones, then a second good read replacing the first.
    ASSERT_TRUE(XMLTreeConfig::readTreeConfiguration(cfg, writeConfig(kDescriptions)));
    ASSERT_TRUE(XMLTreeConfig::readTreeConfiguration(cfg, writeConfig(kDescriptions)));
    // Two names, not four: the second good read replaces the first instead of adding to it.
    EXPECT_EQ(cfg.qelTypesXML->getAllTypes(), QStringList({"Doc", "Item"}));
}

TEST_F(TreeConfig, WithoutDescriptions)
{
    kit::LogCapture log;
    const XMLTreeConfig cfg;
    // Without descriptions, all three checks return false; the relation check logs an error, the
    // other two warnings.
    EXPECT_FALSE(cfg.checkTypeRelation("A", "B"));
    EXPECT_FALSE(cfg.checkTypes([](const QString &) { return true; }));
    EXPECT_FALSE(cfg.checkStandardTypes());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XTreeConfig::checkTypeRelation, qelTypesXML == nullptr"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XTreeConfig::checkTypes, qelTypesXML == nullptr"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XTreeConfig::checkStandardTypes, qelTypesXML == nullptr"));

    // Descriptions read without the description node factory are plain nodes.
    std::unique_ptr<XNode> plain(XNode::parseString("<XTreeConfig><XGenericTypes><Doc/></XGenericTypes></XTreeConfig>"));
    XMLTreeConfig fromPlain;
    log.clear();
    // The read succeeds and the type names are taken, but qelTypesXML stays null and an error is
    // logged.
    EXPECT_TRUE(fromPlain.fromXML(plain.get()));
    EXPECT_EQ(fromPlain.qelTypesXML, nullptr);
    EXPECT_EQ(fromPlain.types.count("Doc"), 1u);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XTreeConfig::fromXML, <XGenericTypes> ?"));
}

TEST_F(TreeConfig, IconsFromADiskDocument)
{
    writeIcons();
    // Each type covers one case: an icon, no icon, both forms, a missing file, a path outside the
    // folder, a resource path and one replaced by MainIcons.
    const QByteArray generic = "<XGenericTypes>\n"
                               "  <Red icon=\"red.svg\"/>\n"
                               "  <Plain/>\n"
                               "  <Both icon=\"red.svg\" iconDark=\"blue.svg\"/>\n"
                               "  <Missing icon=\"missing.svg\"/>\n"
                               "  <Outside icon=\"../outside.svg\"/>\n"
                               "  <Resource icon=\":/res/icons/default/minus1.svg\"/>\n"
                               "  <Replaced icon=\"red.svg\"/>\n"
                               "</XGenericTypes>\n";
    // Plus sets iconPlus; Replaced overrides the icon given in the descriptions.
    const QByteArray mainIcons = "<MainIcons><Plus icon=\"blue.svg\"/><Replaced icon=\"blue.svg\"/></MainIcons>\n";
    const QString file = writeConfig(generic, mainIcons);
    kit::LogCapture log;
    XMLTreeConfig cfg;
    // MainIcons names no Minus, so iconMinus must remain the constructor's.
    const qint64 constructorMinus = cfg.iconMinus.cacheKey();
    ASSERT_TRUE(XMLTreeConfig::readTreeConfiguration(cfg, file)) << qPrintable(log.texts().join('\n'));

    // Pixmaps of different sizes give two icons with distinct cache keys.
    const QIcon first(QPixmap(4, 4));
    const QIcon second(QPixmap(5, 5));
    EXPECT_EQ(cfg.iconByType("NoRecord", first).cacheKey(), first.cacheKey());
    EXPECT_EQ(cfg.iconByType("Plain", first).cacheKey(), first.cacheKey());
    // The first call stores its result with the default it was given; a later call with another
    // default returns the stored one.
    EXPECT_EQ(cfg.iconByType("Plain", second).cacheKey(), first.cacheKey()) << "resolved once, with the first default";
    EXPECT_EQ(centre(cfg.iconByType("Red", first)), kRed);
    // Under the light style, iconDark is ignored.
    EXPECT_EQ(centre(cfg.iconByType("Both", first)), kRed) << "light style: icon";
    EXPECT_EQ(centre(cfg.iconByType("Replaced", first)), kBlue) << "a MainIcons child replaces the description's record";
    EXPECT_EQ(centre(cfg.iconPlus), kBlue);
    EXPECT_EQ(cfg.iconMinus.cacheKey(), constructorMinus);
    EXPECT_FALSE(cfg.iconByType("Resource", first).isNull());
    EXPECT_NE(cfg.iconByType("Resource", first).cacheKey(), first.cacheKey());

    log.clear();
    EXPECT_EQ(cfg.iconByType("Missing", first).cacheKey(), first.cacheKey());
    // A name leading out of the configuration folder is refused; the warning shows the joined
    // path, dots and all.
    EXPECT_EQ(cfg.iconByType("Outside", first).cacheKey(), first.cacheKey());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
        "XTreeConfig::iconByType, problems with icon: '" + path("cfg") + "/missing.svg' - set to default"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
        "XTreeConfig::iconByType, problems with icon: '" + path("cfg") + "/../outside.svg' - set to default"));

    // Under the dark style iconDark wins, icon without it.
    DarkStyle dark(true);
    XMLTreeConfig darkCfg;
    ASSERT_TRUE(XMLTreeConfig::readTreeConfiguration(darkCfg, file));
    EXPECT_EQ(centre(darkCfg.iconByType("Both", first)), kBlue);
    // Red has no iconDark, so icon is used.
    EXPECT_EQ(centre(darkCfg.iconByType("Red", first)), kRed);
}

// A document its owner marks as a resource finds its icons below the
// resource prefix; one parsed from a resource file, beside that file.
TEST_F(TreeConfig, IconsFromAResourceDocument)
{
    // resourcePrefix gives the folder for icons once the node is marked by the file name below.
    std::unique_ptr<XNode> node(XNode::parseString(
        "<XTreeConfig resourcePrefix=\":/res/icons/default/\"><XGenericTypes><Plus1 icon=\"plus1.svg\"/>"
        "<Gone icon=\"gone.svg\"/></XGenericTypes></XTreeConfig>"));
    node->setFile(":RESOURCE");
    XMLTreeConfig cfg;
    kit::LogCapture log;
    cfg.fromXML(node.get());
    const QIcon fallback(QPixmap(4, 4));
    const QIcon plus = cfg.iconByType("Plus1", fallback);
    EXPECT_NE(plus.cacheKey(), fallback.cacheKey());
    EXPECT_EQ(plus.pixmap(16, 16).toImage(), QIcon(":/res/icons/default/plus1.svg").pixmap(16, 16).toImage());
    // gone.svg does not exist under the prefix, so the fallback is returned and a "(res)" warning
    // is logged.
    EXPECT_EQ(cfg.iconByType("Gone", fallback).cacheKey(), fallback.cacheKey());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
        "XTreeConfig::iconByType, (res) problems with icon:':/res/icons/default/gone.svg' - set to default"));

    std::unique_ptr<XNode> beside(XNode::parseString("<XTreeConfig><XGenericTypes><Minus1 icon=\"minus1.svg\"/>"
                                                     "</XGenericTypes></XTreeConfig>"));
    // A resource file name makes icons resolve in that file's folder, here the dark one.
    beside->setFile(":/res/icons/default/dark/look.xml");
    XMLTreeConfig besideCfg;
    besideCfg.fromXML(beside.get());
    EXPECT_EQ(besideCfg.iconByType("Minus1", fallback).pixmap(16, 16).toImage(),
        QIcon(":/res/icons/default/dark/minus1.svg").pixmap(16, 16).toImage());
}

TEST_F(TreeConfig, ShowLines)
{
    const QString file = writeConfig(kDescriptions);
    XMLTreeConfig cfg;
    ASSERT_TRUE(XMLTreeConfig::readTreeConfiguration(cfg, file));
    kit::LogCapture log;
    // Indentation 2 for the header, 6 for the fields; true adds the descriptions.
    cfg.show(2, true);
    ASSERT_TRUE(log.sync());
    QStringList tests;
    // Only lines at the TEST level are kept, prefixed with their indentation.
    for (const kit::LogLine &line : log.lines())
        if (line.level & qel::LOG_LEVEL_TEST)
            tests << QString::number(line.indentation) + ":" + line.text;
    // Nine lines: header, font, lineDist, three borders (borderTop is not shown), dir, absolute
    // file and the XGenericTypes marker.
    ASSERT_EQ(tests.size(), 9) << qPrintable(tests.join('\n'));
    EXPECT_EQ(tests[0], "2:XTreeConfig");
    // The font text depends on the platform, so only its prefix is checked.
    EXPECT_TRUE(tests[1].startsWith("6:font:")) << qPrintable(tests[1]);
    EXPECT_EQ(tests.mid(2), QStringList({"6:lineDist:0", "6:borderLeft:20", "6:borderRight:20", "6:borderBottom:20",
                                "6:dir: '" + path("cfg") + "'", "6:absolute file: '" + file + "'", "6::XGenericTypes"}));
    EXPECT_TRUE(log.contains("Doc")) << "the descriptions follow at DEBUG level";

    log.clear();
    XMLTreeConfig bare;
    // Without descriptions, show reports the null pointer; with false, it leaves out the
    // descriptions.
    bare.show(0, true);
    EXPECT_TRUE(log.hasText("qelTypesXML == nullptr"));
    log.clear();
    bare.show(0, false);
    EXPECT_FALSE(log.contains("XGenericTypes"));
}

TEST_F(TreeConfig, TenThousandTypeDescriptions)
{
    QByteArray generic = "<XGenericTypes>\n";
    // T0 holds T1, up to T9998 holding T9999, and the modulo makes T9999 hold T0, closing a ring
    // of 10000; the missing icons are never requested.
    for (int i = 0; i < 10000; ++i)
        generic += "<T" + QByteArray::number(i) + " icon=\"missing.svg\"><Child type=\"T" + QByteArray::number((i + 1) % 10000)
            + "\"/><Attr name=\"a\" type=\"int\"/></T" + QByteArray::number(i) + ">\n";
    generic += "</XGenericTypes>\n";
    XMLTreeConfig cfg;
    ASSERT_TRUE(XMLTreeConfig::readTreeConfiguration(cfg, writeConfig(generic)));
    EXPECT_EQ(cfg.types.size(), 10000u);
    // The wrap-around link of the ring must be found.
    EXPECT_TRUE(cfg.checkTypeRelation("T9999", "T0"));
}
