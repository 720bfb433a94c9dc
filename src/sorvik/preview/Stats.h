#pragma once

#include "qel/vistra/Preview.h"

#include <QFileInfo>
#include <QString>

#include <memory>

namespace sorvik {

class private_Stats;

// A report on a text file: how often each character, or each word of at
// least a chosen length, occurs, with its share. Opening a file shows only
// the report's head; the counting runs on the process-wide pool when the
// user asks for it and can be cancelled. The preview claims no file of its
// own (no extensions, empty file_info), so an owner opens it on purpose.
// GUI thread.
class Stats : public qel::Preview
{
public:
    Stats();
    ~Stats() override;

    QWidget *widget_preview() override;
    std::uint32_t get_category() const override { return CATEGORY_USER_DEFINED; }
    void ini() override;
    bool open_file(const QFileInfo &file) override;
    QFileInfo file_info() const override { return QFileInfo(); }
    QString type() const override { return QStringLiteral("Stats"); }
    QString name() const override { return QStringLiteral("Stats"); }
    QString author() const override { return QStringLiteral("sorvik"); }
    QString toString() const override { return QString(); }

    private_Stats &d_ptr() { return *d; }
    const private_Stats &d_ptr() const { return *d; }

private:
    std::unique_ptr<private_Stats> d;
};

} // namespace sorvik
