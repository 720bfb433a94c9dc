#pragma once

#include "qel/BaseExport.h"
#include "qel/CommandLine.h"
#include "qel/XRecord.h"

#include <QString>
#include <QStringList>

namespace qel {

class XProcess;

// What it takes to start a program: a command line (program, command, keys),
// environment variables and a work folder. startProgram starts it as a child
// without any shell: the arguments are a list and the work folder is the
// child's alone. reStartProgram replaces this process by it.
class BASE_EXPORT XProgramStraight
{
public:
    XProgramStraight() = default;
    XProgramStraight(const XProgramStraight &) = default;
    XProgramStraight(XProgramStraight &&) noexcept = default;
    XProgramStraight &operator=(const XProgramStraight &) = default;
    XProgramStraight &operator=(XProgramStraight &&) noexcept = default;
    virtual ~XProgramStraight();

    void setCmd(const CommandLine &commandLine) { m_cmd = commandLine; }
    CommandLine getCmd() const { return m_cmd; }
    void setRecEnv(const XRecord &record) { m_recEnv = record; }
    XRecord getRecEnv() const { return m_recEnv; }
    void setWorkPath(const QString &folder) { m_workPath = folder; }
    QString getWorkPath() const { return m_workPath; }
    bool hasValidWorkPath() const;

    // Starts the child; the returned process deletes itself (deleteLater)
    // after the child ended. A child that never started is the caller's to delete.
    XProcess *startProgram();
    // Does not return when it succeeds; false when the replacement failed.
    bool reStartProgram();
    void show(unsigned indentation) const;

    // The command followed by "--key" and, when not empty, the value of each item.
    static QStringList buildArguments(const CommandLine &commandLine);
    // A name holding "/" unchanged; otherwise the first executable file of
    // that name in the PATH folders, or the name unchanged.
    static QString resolveProgram(const QString &name);
    // Whether the program can be started: a name without "/" found on PATH, or
    // a path to a regular file we may execute. True with the full path in
    // `path`; false with the system's reason ("No such file or directory",
    // "Is a directory", "Permission denied") in `reason`.
    static bool checkStartable(const QString &program, QString &path, QString &reason);

private:
    CommandLine m_cmd;
    XRecord m_recEnv;
    QString m_workPath;
};

} // namespace qel
