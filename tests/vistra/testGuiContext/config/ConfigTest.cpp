/*
 * Checks how VistraTesting::getCreateNodeConfig loads the Qelvane configuration tree from a file
 * in a temporary directory. A missing or unacceptable file is replaced by the default tree, and
 * the old bytes are kept beside it as a .bak file. The new file must match a golden file once
 * run-dependent text is masked. An acceptable file is loaded and left byte for byte as it was.
 * Other tests cover font-scale parsing and the replacement of out-of-range values, plus the static
 * accessors that act on an installed running root.
 */
#include "kit/PrintQString.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include "../../kernelGui/KernelAccess.h"

#include "qel/FileTools.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/VistraTesting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>

using qel::Qelvane;
using qel::VistraTesting;
using qel::XNode;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing backup compares as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Config : public kit::TempDirTest
{
protected:
    QString configPath() const { return path("app-config.xml"); }

    // The caller owns the returned root, so each load is wrapped in a unique_ptr.
    std::unique_ptr<Qelvane> load() { return std::unique_ptr<Qelvane>(VistraTesting::getCreateNodeConfig(configPath())); }

    // The default file with the parts that change from run to run masked.
    static QByteArray masked(QByteArray bytes)
    {
        QString text = QString::fromUtf8(bytes);
        // Everything from date: to (UTC) on one line is masked. The app-data path is masked before
        // the application name, so a path that contains the name is masked whole rather than piece
        // by piece.
        text.replace(QRegularExpression("date:[^\\n]*\\(UTC\\)"), "date:<DATE> (UTC)");
        text.replace(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation), "<APPDATA>");
        text.replace(QCoreApplication::applicationName(), "<APP>");
        return text.toUtf8();
    }
};

} // namespace

TEST_F(Config, MissingFileGivesTheDefaultTreeOnDisk)
{
    std::unique_ptr<Qelvane> root = load();
    ASSERT_NE(root, nullptr);
    // An empty golden file would hide the comparison, so that case fails first.
    const QByteArray golden = readAll(QStringLiteral(QEL_CONFIG_GOLDEN));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(masked(readAll(configPath())).toStdString(), golden.toStdString());
    EXPECT_EQ(root->getType(), "Qelvane");
    EXPECT_EQ(root->font_scale(), 100);
    XNode *app = root->query(qel::application_name());
    ASSERT_NE(app, nullptr);
    // The default tree holds 13 global actions under the node named after the application.
    EXPECT_EQ(app->query("ActionsGlobal")->size(), 13);
    EXPECT_EQ(root->getFile(), QFileInfo(configPath()).absoluteFilePath()) << "a new root records its file";
}

// Files that are not an acceptable configuration are replaced by the default
// tree, the old file kept beside it; an accepted file is returned untouched.
TEST_F(Config, AcceptOrReplace)
{
    const QByteArray valid = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Qelvane name=\"Velka\" fontScale=\"125\" >\n"
                             "    <Mine own=\"1\" />\n</Qelvane>\n";
    struct Row
    {
        const char *name;
        QByteArray bytes;
        const char *env;     // QEL_NEW_CONFIG
        bool replaced;
    };
    // These files must each be replaced: a different root name, unparsable XML, a different root
    // element, an initialState flag, a forced replacement through QEL_NEW_CONFIG even for a valid
    // file, an empty file, binary bytes and a truncated file. The truncated case keeps only 8
    // bytes of the Mine element.
    const Row rows[] = {
        {"valid", valid, nullptr, false},
        {"other root name", "<Qelvane name=\"Old\" />", nullptr, true},
        {"unparsable", "<Qelvane name=\"Velka\" <<<", nullptr, true},
        {"other root type", "<Other name=\"Velka\" />", nullptr, true},
        {"initial state", "<Qelvane name=\"Velka\" initialState=\"true\" />", nullptr, true},
        {"forced", valid, "1", true},
        {"empty", "", nullptr, true},
        {"binary", QByteArray("\x00\x01\xff\xfe<Q", 6), nullptr, true},
        {"truncated", valid.left(valid.indexOf("<Mine") + 8), nullptr, true},
    };
    for (const Row &row : rows) {
        // Removing the previous backup lets each row check only the backup it made itself.
        QFile::remove(configPath() + ".bak");
        writeFile("app-config.xml", row.bytes);
        if (row.env)
            qputenv("QEL_NEW_CONFIG", row.env);
        std::unique_ptr<Qelvane> root = load();
        // The variable is unset right after loading, so a forced replacement does not leak into
        // later rows.
        qunsetenv("QEL_NEW_CONFIG");
        ASSERT_NE(root, nullptr) << row.name;
        if (row.replaced) {
            EXPECT_EQ(masked(readAll(configPath())), readAll(QStringLiteral(QEL_CONFIG_GOLDEN))) << row.name;
            // The backup must hold the old bytes exactly, including empty and binary content.
            EXPECT_EQ(readAll(configPath() + ".bak"), row.bytes) << row.name << ": the old file is kept";
        } else {
            EXPECT_EQ(readAll(configPath()), row.bytes) << row.name;
            EXPECT_EQ(root->query("Mine")->getString("own"), "1");
            EXPECT_EQ(root->font_scale(), 125);
            // An accepted file leaves no backup behind.
            EXPECT_FALSE(QFile::exists(configPath() + ".bak"));
        }
    }
}

// Large files: a 50 MB root that never closes is replaced (and kept whole as the
// backup); a valid file with thousands of entries is accepted as it is.
TEST_F(Config, LargeFiles)
{
    QByteArray huge = "<Qelvane name=\"Velka\" >\n";
    // The root element opens and is followed by 50 MiB of 'x' without ever closing. The file is
    // replaced, and the backup keeps the full size.
    huge += QByteArray(50 * 1024 * 1024, 'x');
    writeFile("app-config.xml", huge);
    std::unique_ptr<Qelvane> root = load();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(masked(readAll(configPath())), readAll(QStringLiteral(QEL_CONFIG_GOLDEN)));
    EXPECT_EQ(QFileInfo(configPath() + ".bak").size(), huge.size());

    QByteArray many = "<Qelvane name=\"Velka\" >\n<" + qel::application_name().toUtf8() + " >\n<ActionsGlobal>\n";
    // 20000 actions nested under the application node form a valid file. It is accepted, and its
    // bytes stay unchanged.
    for (int i = 0; i < 20000; ++i)
        many += "<Action keySequence=\"F1\" name=\"user." + QByteArray::number(i) + "\" />\n";
    many += "</ActionsGlobal>\n</" + qel::application_name().toUtf8() + ">\n</Qelvane>\n";
    writeFile("app-config.xml", many);
    root = load();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->query(qel::application_name())->query("ActionsGlobal")->size(), 20000);
    EXPECT_EQ(readAll(configPath()), many);
}

TEST_F(Config, OldRootNameBanner)
{
    writeFile("app-config.xml", "<Qelvane name=\"Old\" />");
    testing::internal::CaptureStdout();
    load();
    const std::string out = testing::internal::GetCapturedStdout();
    // A mismatched root name prints a banner with the old and the new root names, followed by the
    // line saying a default configuration is created.
    EXPECT_NE(out.find("****** OLD Congiguration 'Old' \n****** NEW Congiguration 'Velka' \n"), std::string::npos) << out;
    EXPECT_NE(out.find("valid config <Qelvane> does not exist - create default config"), std::string::npos);
}

TEST_F(Config, AlwaysDefault)
{
    // The first load creates the default file. The file is then overwritten with a Mine node,
    // which setAlwaysDefaultConfig makes the next load ignore.
    load();
    writeFile("app-config.xml", "<Qelvane name=\"Velka\" ><Mine /></Qelvane>");
    VistraTesting::setAlwaysDefaultConfig();
    std::unique_ptr<Qelvane> root = load();
    EXPECT_EQ(root->query("Mine"), nullptr);
    EXPECT_TRUE(VistraTesting::isAlwaysDefaultConfig());
}

TEST(QelvaneRoot, FontScale)
{
    struct Row
    {
        const char *stored;
        int read;
    };
    // Stored values between 100 and 300 are read as they are. Anything outside that range,
    // anything that is not numeric, or no value at all reads as 100; for example, 301 reads as 100
    // and 99 reads as 100.
    const Row rows[] = {{"100", 100}, {"125", 125}, {"300", 300}, {"301", 100}, {"99", 100}, {"0", 100}, {"-5", 100},
        {"5000", 100}, {"abc", 100}, {nullptr, 100}};
    for (const Row &row : rows) {
        Qelvane root;
        if (row.stored)
            root.setString("fontScale", row.stored);
        EXPECT_EQ(root.font_scale(), row.read) << (row.stored ? row.stored : "absent");
    }
    // set_font_scale stores 100 for values outside 100 to 300, instead of clamping them to the
    // nearest bound.
    const std::pair<int, int> sets[] = {{99, 100}, {301, 100}, {300, 300}, {150, 150}};
    for (const auto &set : sets) {
        Qelvane root;
        root.set_font_scale(set.first);
        EXPECT_EQ(root.getInt("fontScale", 0), set.second) << set.first;
    }
}

TEST(QelvaneRoot, RunningRootAccessors)
{
    // The owner is declared first, so it deletes the root at the end of the test, after
    // installRoot(nullptr) has stopped the static accessors from reaching it.
    std::unique_ptr<XNode> owner;
    auto *root = new Qelvane;
    owner.reset(root);
    root->setFile("/some/where/app-config.xml");
    ProgramNodeScope::installRoot(root);
    kit::LogCapture log;
    Qelvane::setFontScaleFactor(3.0);
    EXPECT_EQ(Qelvane::getFontScale(), 300);
    // A factor above 3.0 is rejected with an error and leaves the scale at 300.
    Qelvane::setFontScaleFactor(3.01);
    EXPECT_EQ(Qelvane::getFontScale(), 300);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "Qelvane::setFontScaleFactor, factor:3.010000, must be between 1.0 and 3.0"));
    Qelvane::setFontScale(125);
    // setFontScale(125) reads back as a factor of 125 / 100 = 1.25.
    EXPECT_DOUBLE_EQ(Qelvane::getFontScaleFactor(), 1.25);
    Qelvane::set_config_to_initial_state();
    EXPECT_TRUE(root->is_initial_state());
    // get_absolute_dir is the directory of the root's recorded file.
    EXPECT_EQ(Qelvane::get_absolute_dir().absolutePath(), "/some/where");
    ProgramNodeScope::installRoot(nullptr);
}
