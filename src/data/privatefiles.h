#pragma once
// The family's data is for the user who runs the program only: every file
// the program writes is readable and writable by that user alone (0600),
// every folder it makes open to that user alone (0700). New files get it
// from the process's file-mode mask; files and folders that were there
// before (an older version, a copied folder, a portable copy) are set at start.

#include <QString>

namespace PrivateFiles {

// From now on the process creates files 0600 and folders 0700.
void restrictNewFiles();
// A file becomes 0600, a folder 0700 (a missing path is left alone).
void protect(const QString& path);
// The folder and every file directly in it.
void protectFolder(const QString& folder);

} // namespace PrivateFiles
