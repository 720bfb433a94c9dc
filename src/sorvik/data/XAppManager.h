#pragma once

#include "qel/XTree.h"

#include <QFileInfo>

#include <vector>

namespace sorvik {

class XApp;

// The process-wide list of programs that open files: one tree whose key
// "programs" holds an array of XApp records in menu order, stored compressed
// (MD5 digest, then Qt's compressed image, written with the "app" supporter)
// in "sorvik-apps.bin" in the configuration folder. A file that exists but
// cannot be read as a program list is never written over: its bytes are moved
// aside as "sorvik-apps.bin.broken-<time>", and when that is not possible no
// list is saved in this run. GUI thread.
namespace XAppManager {

extern const QString key_programs;

// Sets the file to "sorvik-apps.bin" in the configuration folder.
void ini_file_path();
// Another file (tests, demonstrations).
void set_file_path(const QFileInfo &file);
QFileInfo file_path();
// Reads the list. False when the file is missing, unreadable or damaged (the
// list is then unchanged and the caller takes the defaults).
bool load();
// Where the last load moved a damaged file; "" when it moved none.
QString moved_aside_to();
// True after a load that found the file out of reach or could not move a
// damaged one aside: saves are refused for the run.
bool is_save_blocked();
// Writes the list anew (temporary file and rename); false when that failed or
// the file that was there could not be read and is kept.
bool save();
// The built-in list: the one record "notepad", which opens a file with the
// desktop's default program.
qel::XTree defaults();
void set_defaults();
// The records of "programs" in array order; empty (with the tree's log line)
// without the key.
std::vector<XApp *> get_programs();
// A deep copy of the list.
qel::XTree get_copy();
// The list itself, and its replacement (the editor's Apply, OK and Cancel).
const qel::XTree &get_tree();
void set_tree(qel::XTree &&tree);

} // namespace XAppManager

} // namespace sorvik
