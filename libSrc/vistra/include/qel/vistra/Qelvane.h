#pragma once

#include "qel/XNode.h"
#include "qel/XmlNodeCreator.h"
#include "qel/vistra/VistraExport.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace qel {

// The root node of a program's configuration tree: the process-wide display
// settings (font scale, language, version) and one child per program. The
// static accessors work on the running program's root and end the process
// when there is none (null-pointer handler).
class VISTRA_EXPORT Qelvane : public XNode
{
public:
    Qelvane();

    // The root name a configuration file must carry to be accepted.
    static const QString strConfigName;

    int font_scale() const;
    // Stores 100..300; anything else stores 100.
    void set_font_scale(int scale);
    double getVersionNumber() const;
    void setVersionNumber(double version);
    QString get_lang() const;
    void set_lang(const QString &lang);
    bool isReadConfigInfo() const;
    void setReadConfigInfo(bool on);
    bool is_initial_state() const;

    static int getFontScale();
    static double getFontScaleFactor();
    static void setFontScale(int scale);
    // Refuses factors outside 1.0..3.0 (ERROR, nothing stored).
    static void setFontScaleFactor(double factor);
    // The next start replaces the file by a default tree (after a saved run).
    static void set_config_to_initial_state();
    static QFileInfo get_absolute_file_path();
    static QDir get_absolute_dir();

private:
    static Qelvane *running();
};

// Makes "Qelvane" elements root-node objects and everything else plain nodes.
class VISTRA_EXPORT CreatorNodesQelTest : public XmlNodeCreator
{
public:
    XNode *create(const QString &type) override;
};

} // namespace qel
