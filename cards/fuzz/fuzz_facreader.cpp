// Feeds arbitrary bytes to the data-file reader and checks what it promises: it returns,
// the count stays within 0..kDeckSize, and a failure carries a known number and a description.

#include "cards/facreader.h"
#include "cards/readerrors.h"
#include "cards/rules.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    static GameData data; // kept across inputs, as the program keeps its table across reads
    const auto failure = parseFACs(buffer, data);
    if (data.facsRead < 0 || data.facsRead > kDeckSize)
        std::abort();
    if (failure) {
        using namespace readerror;
        const int n = failure->number;
        // Every number but kFileNotFound and kPathFileAccessError, which come from the open.
        if (n != kOverflow && n != kSubscriptOutOfRange && n != kOutOfStringSpace &&
            n != kDeviceIOError && n != kInputPastEndOfFile && n != kInvalidFileFormat)
            std::abort();
        if (n == kSubscriptOutOfRange && data.facsRead != kDeckSize)
            std::abort();
        if (n == kInvalidFileFormat && data.facsRead != 0)
            std::abort();
        if (failure->description.isEmpty() || readFailureText(*failure).isEmpty())
            std::abort();
    }
    return 0;
}
