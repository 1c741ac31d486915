#pragma once
// The error numbers the data-file reader reports, one name each. The players' documents
// (README.md, the Windows README.txt, the man page) tell the same numbers; tests/error_tables.py
// reads them from here to hold the documents to them.

namespace readerror {

inline constexpr int kOverflow = 6;            // a number field outside the 16-bit range
inline constexpr int kSubscriptOutOfRange = 9; // something after the deck's last card
inline constexpr int kOutOfStringSpace = 14;   // a value too long, or too many blanks before it
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIOError = 57;       // reading stopped partway
inline constexpr int kInputPastEndOfFile = 62;  // the file ends inside a card
inline constexpr int kPathFileAccessError = 75; // not a file, or not to be opened
inline constexpr int kInvalidFileFormat = 321;  // UTF-16 without its byte order mark

} // namespace readerror
