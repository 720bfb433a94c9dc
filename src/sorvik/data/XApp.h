#pragma once

#include "qel/XAtomic.h"
#include "qel/XTree.h"

#include <QString>

namespace sorvik {

// One program that files can be opened with: a typed tree of up to twelve
// optional keys (texts "name", "title", "path", "iconPath", "arguments",
// "enviro", "workingDir", "toolTip"; flags "flagEnabled", "flagTerminal",
// "flagTermWinOpen", "flagShowOutput"). An absent text reads empty, an absent
// "flagEnabled" reads true and the other absent flags false. Records keep the
// plain tree's type text, so only the "app" supporter (XType_App) knows them
// as "XApp". GUI thread, like every tree: moved between threads, never shared.
class XApp : public qel::XTree
{
public:
    // A new program: nine random capital letters as its name (the process-wide
    // generator, so every run gives the same sequence), empty texts, the
    // three start flags false and "flagEnabled" left unwritten.
    XApp();
    // A record without any key.
    struct Empty
    {
    };
    explicit XApp(Empty);
    // A deep copy of the tree's entries through the "app" supporter.
    explicit XApp(const qel::XTree &tree);
    XApp(const XApp &other);
    XApp(XApp &&other) noexcept;
    // Exchanges the contents of the two records.
    XApp &operator=(XApp &&other) noexcept;
    ~XApp() override;

    // Makes this record a deep copy of the tree (through the "app" supporter).
    void assign_from_tree(const qel::XTree &tree);

    // The key's text, empty when absent; with replace every $(NAME) is
    // replaced by the environment variable's value.
    QString get_value(const QString &key, bool replace) const;
    QString get_name(bool replace) const { return get_value(key_name, replace); }
    QString get_title(bool replace) const { return get_value(key_title, replace); }
    QString get_path(bool replace) const { return get_value(key_path, replace); }
    QString get_iconPath(bool replace) const { return get_value(key_iconPath, replace); }
    QString get_arguments(bool replace) const { return get_value(key_arguments, replace); }
    QString get_enviro(bool replace) const { return get_value(key_enviro, replace); }
    QString get_workingDir(bool replace) const { return get_value(key_workingDir, replace); }
    QString get_toolTip(bool replace) const { return get_value(key_toolTip, replace); }

    bool is_flagEnabled() const { return isFlag(key_flagEnabled, true); }
    bool is_flagTerminal() const { return isFlag(key_flagTerminal, false); }
    bool is_flagTermWinOpen() const { return isFlag(key_flagTermWinOpen, false); }
    bool is_flagShowOutput() const { return isFlag(key_flagShowOutput, false); }

    void set_name(const QString &text) { setString(key_name, text); }
    void set_title(const QString &text) { setString(key_title, text); }
    void set_path(const QString &text) { setString(key_path, text); }
    void set_iconPath(const QString &text) { setString(key_iconPath, text); }
    void set_arguments(const QString &text) { setString(key_arguments, text); }
    void set_enviro(const QString &text) { setString(key_enviro, text); }
    void set_workingDir(const QString &text) { setString(key_workingDir, text); }
    void set_toolTip(const QString &text) { setString(key_toolTip, text); }

    void set_flagEnabled(bool on) { set<bool>(key_flagEnabled, on); }
    void set_flagTerminal(bool on) { set<bool>(key_flagTerminal, on); }
    void set_flagTermWinOpen(bool on) { set<bool>(key_flagTermWinOpen, on); }
    void set_flagShowOutput(bool on) { set<bool>(key_flagShowOutput, on); }

    // The arguments with placeholders replaced are not empty.
    bool has_arguments() const { return !get_arguments(true).isEmpty(); }
    // "name" equals the text exactly.
    bool is_name(const QString &name) const;

    // The record's text dump: DEBUG lines at the indentation, placeholders
    // replaced.
    void show(unsigned indentation) const;
    using qel::XTree::show;

    static const QString key_name;
    static const QString key_title;
    static const QString key_path;
    static const QString key_iconPath;
    static const QString key_arguments;
    static const QString key_enviro;
    static const QString key_workingDir;
    static const QString key_toolTip;
    static const QString key_flagEnabled;
    static const QString key_flagTerminal;
    static const QString key_flagTermWinOpen;
    static const QString key_flagShowOutput;

    // Trace of destructions, off from start.
    static qel::XAtomic<bool> atomicFlagDebug;
};

} // namespace sorvik
