#pragma once
// Opens one of the program's files (the manual, a log) with the desktop's
// default program, and says why when it cannot: the file is missing, or
// nothing on this computer opens that kind of file. The message names the
// file's place so that the user can open it another way.

#include <QString>

class IDesktop;
class IMessageBox;

namespace FileOpener {

// what: how the user knows the file ("使用手册", "检查日志"). True when it was handed to a program.
bool open(IDesktop* desktop, IMessageBox& messages, const QString& path, const QString& what);

} // namespace FileOpener
