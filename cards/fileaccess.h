#pragma once
// What the data file's reader needs of the file system. The platform layer hands in the real
// one (platform/regularfile.h), so the card data holds no platform code; tests may hand in
// their own.

#include <QFileDevice>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

// What a name stands for in the file system, seen without opening it, so nothing can block.
struct FileEntry
{
    bool exists = false; // false for a link that leads nowhere, too
    // What the entry is when it is neither a regular file nor a link to one, as a message
    // words it ("a folder", "a named pipe"); empty otherwise.
    QString nonFileKind;
};

// What opening gave: a device open for reading, or why there is none.
struct OpenedFile
{
    std::unique_ptr<QIODevice> device;
    // Without a device: what the name turned out to be when it is not a regular file (as in
    // FileEntry), else empty and the system's reason below, as QFile reports it.
    QString nonFileKind;
    QFileDevice::FileError error = QFileDevice::NoError;
    QString errorString;
};

struct FileAccess
{
    // Looks at a name without opening it.
    std::function<FileEntry(const QString& fileName)> lookUp;
    // Opens it read-only and unbuffered, refusing, never waiting on, a name that is (or has
    // become since it was looked at) a named pipe or a device.
    std::function<OpenedFile(const QString& fileName)> open;
};
