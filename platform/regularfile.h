#pragma once
// Opening a file that must be a regular file, for reading and without ever waiting: the data
// file, and the cue players' wave files. One implementation a platform folder
// (posix/regularfile_posix.cpp, win/regularfile_win.cpp).

#include "cards/fileaccess.h"

FileEntry lookUpEntry(const QString& fileName);

// Read-only and unbuffered, with one check of what the name is: a name that is, or has
// become since a caller looked, a named pipe or a device is refused, not waited on.
OpenedFile openRegularFile(const QString& fileName);

// The two, as the data file's reader takes them.
inline FileAccess regularFiles()
{
    return {lookUpEntry, openRegularFile};
}
