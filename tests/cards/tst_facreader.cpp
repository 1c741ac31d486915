/*
 * Tests the FAC card reader in two layers: parseFACs on in-memory devices, and readFACs on real
 * files through a FileAccess of a lookup and an opener. The in-memory tests build decks with the
 * card helpers, or use small QIODevice fakes that never end, fail after one read or generate a
 * gigabyte, and then check the failure number and text, facsRead and each of the slots 1 to 100.
 * The file tests build folders, pipes, sockets and links in temporary folders and check the one
 * message shown through RecordingMessages. They also check that the reader leaves no descriptor
 * open, by counting descriptors before and after each read.
 */
#include "carddecks.h"
#include "cardfakes.h"
#include "cards/facreader.h"
#include "platform/regularfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// Card k, every field telling which card it came from.
FACRecord numberedCard(int k)
{
    // Each field is derived from k, so a card in the wrong slot or a value shifted into the next
    // field shows as a mismatch. For example, k = 7 gives CF 70, KD 3, KD2 -7, KOR 1007 and KDC 1.
    // Cond always holds a comma inside its quotes, so every deck also tests that a quoted comma
    // stays inside the text.
    const QString n = QString::number(k);
    return {.No = n,
            .Pos = "Pos " + n,
            .CF = std::int16_t(k * 10),
            .RN = "RN " + n,
            .Res = "Res " + n,
            .KD = std::int16_t(k % 4),
            .KD2 = std::int16_t(-k),
            .KOR = std::int16_t(k + 1000),
            .KDC = std::int16_t(k % 3),
            .J1 = "A" + n,
            .J2 = "B" + n,
            .J3 = "E" + n,
            .Cond = "Cond " + n + ", with a comma",
            .Inj = "Inj " + n,
            .SA = "SA " + n};
}

// Cards from..to in the writer's format.
QByteArray cards(int from, int to)
{
    // Each card is one line ending in CR LF, so cards(1, n) holds n lines and nothing after the
    // last line break.
    return deckFile(from, to, [](int k) { return writtenValues(numberedCard(k)); });
}

// A single card's line, CR LF included; the fakes below serve it and the file tests write it.
QByteArray card(int k)
{
    return cards(k, k);
}

// Cards 1..last in the writer's format, but card bent as bend leaves its values.
QByteArray bentDeck(int last, int bent, const std::function<void(QStringList&)>& bend)
{
    // The lambda captures bend by reference; deckFile calls it before bentDeck returns, so the
    // reference is still valid.
    return deckFile(1, last, [&](int k) {
        QStringList values = writtenValues(numberedCard(k));
        // Only the line of card bent is changed; every other line is exactly as cards() writes it,
        // which lets the reader compare one line's value count with the others.
        if (k == bent)
            bend(values);
        return values;
    });
}

// True when entry slot holds card k exactly.
bool holdsCard(const FACRecord& r, int k)
{
    // Compares every field through FACRecord's equality, so one shifted or missing value fails the
    // check.
    return r == numberedCard(k);
}

bool isEmpty(const FACRecord& r)
{
    // A slot counts as empty when it equals a default-made FACRecord, which is how a fresh
    // GameData holds slots that no read has reached.
    return r == FACRecord{};
}

// Opens the bytes as a read-only QBuffer and parses them, so most tests need no file on disk; the
// buffer only lives for this call.
std::optional<ReadFailure> parse(const QByteArray& bytes, GameData& data)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return parseFACs(buffer, data);
}

// Serves an endless deck of well-formed cards and counts what was taken from it.
class EndlessDeck : public QIODevice
{
  public:
    qint64 served = 0;
    // Being sequential, the device has no size or position for the reader to use, so the reader
    // can only learn about the end by reading.
    bool isSequential() const override { return true; }

  protected:
    // Fills each request completely with card 1's line over and over, carrying the offset between
    // calls through served. It never returns 0, so the device never reaches an end of its own;
    // only the reader's 100-card limit stops it.
    qint64 readData(char* out, qint64 max) override
    {
        const QByteArray line = card(1);
        for (qint64 i = 0; i < max; ++i)
            out[i] = line[(served + i) % line.size()];
        served += max;
        return max;
    }
    // Read-only: any write reports failure.
    qint64 writeData(const char*, qint64) override { return -1; }
};

// A disk that fails after the first card: reads then end in an error, not at the end.
class FailingDisk : public QIODevice
{
  public:
    // The first read's data, card 1 by default; diskErrorInUtf16 passes a UTF-16 encoding of it
    // instead.
    explicit FailingDisk(QByteArray first = card(1)) : m_first(std::move(first)) {}
    // The reported size is far beyond what is ever served, so the device never looks finished by
    // its size and the reader has to read into the error.
    qint64 size() const override { return 1'000'000; }

  protected:
    // Only one read succeeds. Every later one sets the error string that the reader's message is
    // expected to quote in parentheses, and returns -1 instead of 0, so end of data and a failure
    // stay apart.
    qint64 readData(char* out, qint64 max) override
    {
        if (m_done) {
            setErrorString(QStringLiteral("sector not found"));
            return -1;
        }
        m_done = true;
        // Serves at most max bytes of the first data in that one read; whatever does not fit in
        // max is never served.
        const qint64 n = std::min<qint64>(max, m_first.size());
        memcpy(out, m_first.constData(), n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray m_first;
    bool m_done = false;
};

// A generated file of size bytes: prefix, then filler over and over. Counts the bytes taken
// from it, so a test can see how far a read went without a gigabyte on disk.
class GeneratedFile : public QIODevice
{
  public:
    // Nothing of size bytes is ever allocated: bytes are made on demand from prefix and filler, so
    // a test can offer a 1 GiB file at little cost.
    GeneratedFile(QByteArray prefix, QByteArray filler, qint64 size)
        : m_prefix(std::move(prefix)), m_filler(std::move(filler)), m_size(size)
    {
    }
    qint64 served = 0;
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char* out, qint64 max) override
    {
        // Gives no more than remains of size. Once served reaches size this returns 0, which is
        // the device's end.
        const qint64 n = std::min(max, m_size - served);
        for (qint64 i = 0; i < n; ++i, ++served) {
            // Byte p of the file is prefix[p] while p is inside the prefix, and after that the
            // filler repeats. For example, with a 2-byte prefix and filler " \t", byte 3 is
            // filler[(3 - 2) % 2], the tab.
            out[i] = served < m_prefix.size()
                         ? m_prefix[served]
                         : m_filler[(served - m_prefix.size()) % m_filler.size()];
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray m_prefix;
    QByteArray m_filler;
    qint64 m_size;
};

// Encodes text in one call; with mark set, the encoder puts the byte order mark in front of the
// text, and with mark cleared the bytes are bare UTF-16.
QByteArray encoded(const QString& text, QStringConverter::Encoding encoding, bool mark)
{
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom
                                          : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// How many file descriptors the process holds; -1 where that cannot be seen.
int openDescriptors()
{
#ifdef Q_OS_LINUX
    // Each entry of /proc/self/fd is one open descriptor. The tests only compare a count taken
    // before with one taken after, so any descriptor the listing itself uses counts alike both
    // times.
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                   .size());
#else
    // Both counts are then -1, so the descriptor comparisons hold trivially on these systems.
    return -1;
#endif
}

// Opens through the real opener and remembers what it opened, to look at after the read.
struct WatchedOpener
{
    // Every name passed to the opener, in order; an empty list shows that the reader refused the
    // entry without opening it.
    QStringList names;
    // A QPointer becomes null if the device is deleted, so after the read a test can tell apart a
    // device that was deleted, one that stays open and one that was only closed.
    QPointer<QIODevice> device;
    FileAccess files()
    {
        // The lambda captures this, so the WatchedOpener must outlive every read that uses the
        // returned FileAccess. The lookup is the real lookUpEntry; only the opener is watched.
        return {lookUpEntry, [this](const QString& name) {
                    names.append(name);
                    OpenedFile opened = openRegularFile(name);
                    // Only a raw pointer is kept; the OpenedFile returned to the reader still owns
                    // the device.
                    device = opened.device.get();
                    return opened;
                }};
    }
};

#ifdef Q_OS_UNIX
// Waits to open a named pipe for writing, so that a reader that opens the pipe (and would
// otherwise wait for a writer for ever) finds it empty and at its end. A reader that never
// opens it leaves the writer waiting until this goes out of scope.
class StandbyWriter
{
  public:
    // m_path is declared before m_thread, so it is built before the thread starts and reads it; if
    // the members were declared in the other order, the thread could see an unbuilt path.
    explicit StandbyWriter(const QString& path)
        : m_path(QFile::encodeName(path)), m_thread([this] {
              // A blocking write-open of a FIFO returns only once a reader opens the pipe. Closing
              // at once then gives that reader an empty pipe at its end instead of a wait.
              const int fd = ::open(m_path.constData(), O_WRONLY);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }
    ~StandbyWriter()
    {
        // A reader that does not wait lets the writer's open return; it closes after the
        // writer is done, so the writer cannot start waiting again.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        // The join has to come after the non-blocking open. Without a reader, the writer thread
        // would stay blocked in its open, and the join would wait for ever.
        m_thread.join();
        if (fd >= 0)
            ::close(fd);
    }

  private:
    QByteArray m_path;
    std::thread m_thread;
};

// Makes a socket entry in the file system at path; the socket itself is closed again.
bool makeSocketEntry(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Zero-filled, so the copied path is followed by a terminating NUL.
    sockaddr_un address{};
    // A path has to leave room in sun_path for that NUL. Long temporary paths fail here, and the
    // caller's QVERIFY then fails.
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, name.constData(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // A successful bind creates the socket entry in the file system. The entry stays after the
    // descriptor is closed, which is all the tests need.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Makes an entry of the given kind at path: "file" (holding contents), "fifo", "socket",
// "folder", or else a link to the path named by kind.
bool makeEntry(const QString& kind, const QString& path, const QByteArray& contents = {})
{
    // Writes contents in full, or reports failure; the file closes when it goes out of scope.
    if (kind == "file") {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }
    if (kind == "fifo")
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == "socket")
        return makeSocketEntry(path);
    if (kind == "folder")
        return QDir().mkdir(path);
    // Any other kind is taken as a link target. For example, kind "/dev/zero" makes path a
    // symbolic link to that device, so the reader's lookup has to see what lies behind the link.
    return QFile::link(kind, path);
}
#endif

} // namespace

// Each private slot is one QtTest case. A slot X_data fills the table of rows for X, and X is run
// once for each row.
class TestFacReader : public QObject
{
    Q_OBJECT

  private slots:
    void wellFormedDecks_data();
    void wellFormedDecks();
    void failures_data();
    void failures();
    void lineAtFault_data();
    void lineAtFault();
    void valueRules_data();
    void valueRules();
    void brokenRecordKeepsFieldsReadBeforeTheFailure();
    void hundredAndFirstCardIsStoredNowhere();
    void unquotedCommaShiftsLaterValues();
    void stopsEarlyOnAnEndlessFile();
    void overlongValueStopsTheRead();
    void diskErrorIsNotTakenForTheEnd();
    void blankLineStoresEmptyNoOverAnEarlierEntry();
    void searchForAValueIsBounded_data();
    void searchForAValueIsBounded();
    void utf16WithItsMarkReadsLikeUtf8_data();
    void utf16WithItsMarkReadsLikeUtf8();
    void utf16WithoutAMarkIsNamed_data();
    void utf16WithoutAMarkIsNamed();
    void diskErrorInUtf16();
    void failureText();

    void missingFile_data();
    void missingFile();
    void folderNamedLikeTheFile();
    void unreadableFile();
    void openFailsForAnyUser_data();
    void openFailsForAnyUser();
    void notARegularFile_data();
    void notARegularFile();
    void openerNeverWaits_data();
    void openerNeverWaits();
    void readerClosesItsFile_data();
    void readerClosesItsFile();
    void relativeNameReadsFromTheWorkingFolder();
    void fileReadsByteForByte();
    void repeatedReadsKeepEntriesBeyondReach();
    void bundledDeck();

  private:
    // A private member but not a slot, so QtTest never runs it as a test case of its own; only the
    // test functions below call it.
    void checkFailure(GameData& data);
};

void TestFacReader::wellFormedDecks_data()
{
    // bytes is the whole file and count the number of cards that must be read. Each row must read
    // without any failure.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");

    // Ends with exactly one CR LF after card 100, which is the largest deck that reads without a
    // failure.
    QTest::newRow("100 records ending with one CR LF") << cards(1, 100) << 100;
    QTest::newRow("60 records, nothing after the last line break") << cards(1, 60) << 60;
    QTest::newRow("empty file") << QByteArray() << 0;
    // chopped(2) drops the final CR LF, so the file ends inside card 3's last quoted text, and
    // that still counts as a whole card.
    QTest::newRow("last line without its line break") << cards(1, 3).chopped(2) << 3;
    QByteArray lf = cards(1, 5);
    lf.replace("\r\n", "\n");
    QTest::newRow("lone LF line ends") << lf << 5;
    QByteArray cr = cards(1, 5);
    cr.replace("\r\n", "\r");
    QTest::newRow("lone CR line ends") << cr << 5;
    QByteArray oneLine = cards(1, 4);
    // Every line break becomes a comma and the trailing comma is cut, giving 60 values on one
    // line. The reader counts values, not lines, so four cards come out.
    oneLine.replace("\r\n", ",");
    oneLine.chop(1);
    QTest::newRow("several records on one line") << oneLine << 4;
    QByteArray split = cards(1, 2);
    // Card 1's Res is followed by a line break instead of its comma, so a line break separates
    // values just as a comma does.
    split.replace("\"Res 1\",", "\"Res 1\"\r\n");
    QTest::newRow("record split over two lines") << split << 2;
    // A leading UTF-8 byte order mark is skipped, not read into card 1's No.
    QTest::newRow("byte order mark at the start") << QByteArray("\xEF\xBB\xBF") + cards(1, 2) << 2;
}

void TestFacReader::wellFormedDecks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    GameData data;
    const auto failure = parse(bytes, data);
    // On an unexpected failure, the message names the reader's own failure text.
    QVERIFY2(!failure, failure ? qPrintable(readFailureText(*failure)) : "");
    QCOMPARE(data.facsRead, count);
    for (int k = 1; k <= count; ++k)
        QVERIFY2(holdsCard(data.FACs[k], k), qPrintable(QString::number(k)));
    // Slots after the count must be left as GameData made them, which shows the reader wrote
    // nowhere past the cards it read.
    for (int k = count + 1; k <= 100; ++k)
        QVERIFY(isEmpty(data.FACs[k]));
}

// number and description are what parseFACs must return; count is the facsRead expected after the
// failure.
void TestFacReader::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("count");

    QTest::newRow("trailing blank line after 100 records")
        << cards(1, 100) + "\r\n"
        << 9
        << "Subscript out of range: the file goes on after card 100, line 101; a deck holds at "
           "most 100 cards and nothing may follow the line break of the last one"
        << 100;
    QTest::newRow("101 records")
        << cards(1, 101) << 9
        << "Subscript out of range: the file goes on after card 100, line 101; a deck holds at "
           "most 100 cards and nothing may follow the line break of the last one"
        << 100;
    // A blank line counts as card 61's No, and the file then ends, giving 62 ("Input past end of
    // file") after field 1.
    QTest::newRow("60 records then a blank line")
        << cards(1, 60) + "\r\n"
        << 62 << "Input past end of file: card 61 ends after field 1 (No), line 61" << 60;
    QTest::newRow("record cut short after 7 values")
        << cards(1, 2) + "\"3\",\"Ropes\",1,\"RN\",\"Jab\",0,0\r\n"
        << 62 << "Input past end of file: card 3 ends after field 7 (KD2), line 3" << 2;
    // Blanks with no line break give no value at all, so card 3 ends before field 1. Compare the
    // blank line above, which counts as one empty value.
    QTest::newRow("only blanks after the last record")
        << cards(1, 2) + "   " << 62
        << "Input past end of file: card 3 ends before field 1 (No), line 3" << 2;
    QTest::newRow("quote never closed")
        << cards(1, 1) + "\"2\",\"Ropes\",3,\"RN\r\nmore, text" << 62
        << "Input past end of file: card 2 ends after field 4 (RN), line 3; the quote that opens "
           "field 4 (RN) on line 2 is never closed"
        << 1;
    QTest::newRow("quote never closed on a one-line file")
        << QByteArray("\"1\",\"Ropes\r\n") << 62
        << "Input past end of file: card 1 ends after field 2 (Pos), line 1; the quote that opens "
           "field 2 (Pos) on line 1 is never closed"
        << 0;
    QTest::newRow("quote never closed, the last line ended")
        << cards(1, 1) + "\"2\",\"Ropes\r\nmore, text\n"
        << 62
        << "Input past end of file: card 2 ends after field 2 (Pos), line 3; the quote that opens "
           "field 2 (Pos) on line 2 is never closed"
        << 1;
    QTest::newRow("number above 32767")
        << cards(1, 1) + "\"2\",\"Ropes\",32768,\"RN\"\r\n"
        << 6 << "Overflow: card 2, field 3 (CF) holds 32768, outside -32768 to 32767, line 2" << 1;
    QTest::newRow("number below -32768")
        << cards(1, 1) + "\"2\",\"Ropes\",1,\"RN\",\"Jab\",0,0,0,-32769\r\n"
        << 6 << "Overflow: card 2, field 9 (KDC) holds -32769, outside -32768 to 32767, line 2"
        << 1;
    // Rounding happens before the range check: 32767.5 rounds away from zero to 32768, which is
    // out of range. The message shows the value as written.
    QTest::newRow("fraction rounding past 32767")
        << QByteArray("\"1\",\"Ropes\",32767.5,\"RN\"") << 6
        << "Overflow: card 1, field 3 (CF) holds 32767.5, outside -32768 to 32767, line 1" << 0;
    QTest::newRow("percent sign in the value shown as written")
        << QByteArray("\"1\",\"Ropes\",99999%4") << 6
        << "Overflow: card 1, field 3 (CF) holds 99999%4, outside -32768 to 32767, line 1" << 0;
    // The shown value is cut to its first 24 characters followed by "...", so a huge number cannot
    // blow up the message.
    QTest::newRow("a long number is shortened in the message")
        << QByteArray("\"1\",\"Ropes\",1234567890123456789012345678901234567890") << 6
        << "Overflow: card 1, field 3 (CF) holds 123456789012345678901234..., outside -32768 to "
           "32767, line 1"
        << 0;
}

// The current row's bytes fail with its number and description, after its count of cards.
void TestFacReader::checkFailure(GameData& data)
{
    // QFETCH works here because the helper runs inside the test function and reads that function's
    // current row.
    QFETCH(QByteArray, bytes);
    QFETCH(int, number);
    QFETCH(QString, description);
    QFETCH(int, count);
    const auto failure = parse(bytes, data);
    // The QtTest checks in this helper only return from the helper; the caller has to test
    // currentTestFailed to stop.
    QVERIFY(failure);
    QCOMPARE(failure->number, number);
    QCOMPARE(failure->description, description);
    QCOMPARE(data.facsRead, count);
}

void TestFacReader::failures()
{
    QFETCH(int, count);
    GameData data;
    checkFailure(data);
    // Stops after a failed check, so a missing failure is not also reported as 100 slot
    // mismatches.
    if (QTest::currentTestFailed())
        return;
    for (int k = 1; k <= count; ++k)
        QVERIFY(holdsCard(data.FACs[k], k));
}

void TestFacReader::lineAtFault_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("count");

    const QString tooMany9 =
        "Subscript out of range: the file goes on after card 100, line 100; a deck holds at "
        "most 100 cards and nothing may follow the line break of the last one; ";
    // Cond's comma outside quotes: the text splits in two.
    const auto unquotedComma = [](QStringList& v) { v[12] = "Cond 37, with a comma"; };
    QTest::newRow("one value too many at card 37")
        << bentDeck(100, 37, unquotedComma) << 9
        << tooMany9 + "line 37 holds 16 values where the lines before it hold 15: a comma too "
                      "many there moves every later value one field on"
        << 100;
    // Removing KD2 from card 37 leaves 1499 values, so card 100 gets only 14 fields and is not
    // counted, giving a count of 99.
    QTest::newRow("one value too few at card 37")
        << bentDeck(100, 37, [](QStringList& v) { v.removeAt(6); }) << 62
        << "Input past end of file: card 100 ends after field 14 (Inj), line 100; line 37 holds "
           "14 values where the lines before it hold 15: a comma or value missing there moves "
           "every later value one field back"
        << 99;
    QTest::newRow("two trailing commas at card 37")
        << bentDeck(100, 37,
                    [](QStringList& v) {
                        v << ""
                          << "";
                    })
        << 9
        << tooMany9 + "line 37 holds 17 values where the lines before it hold 15: 2 commas too "
                      "many there move every later value 2 fields on"
        << 100;
    // When the odd line is the first one, it is compared with the lines after it instead of the
    // lines before it.
    QTest::newRow("one value too many on the first line")
        << bentDeck(100, 1, [](QStringList& v) { v[12] = "Cond 1, with a comma"; }) << 9
        << tooMany9 + "line 1 holds 16 values where the lines after it hold 15: a comma too many "
                      "there moves every later value one field on"
        << 100;
    QTest::newRow("blank line among 100 cards")
        << cards(1, 36) + "\r\n" + cards(37, 100) << 9
        << "Subscript out of range: the file goes on after card 100, line 101; a deck holds at "
           "most 100 cards and nothing may follow the line break of the last one; line 37 is "
           "blank where the lines before it hold 15 values: a blank line counts as one empty "
           "value, which moves every later value one field on"
        << 100;
    QTest::newRow("blank line among 60 cards")
        << cards(1, 36) + "\r\n" + cards(37, 60) << 62
        << "Input past end of file: card 61 ends after field 1 (No), line 61; line 37 is blank "
           "where the lines before it hold 15 values: a blank line counts as one empty value, "
           "which moves every later value one field on"
        << 60;

    // No guess where the message already names the fault, or where lines are not cards.
    QByteArray unclosed = bentDeck(100, 37, [](QStringList& v) { v.removeAt(6); });
    // After the shift, card 100's SA text is its field 14 (Inj). With its closing quote gone, the
    // quote is never closed, and the message says so with no guess.
    unclosed.chop(3); // the closing quote of card 100's last text, and the line break
    unclosed += "\r\n";
    QTest::newRow("unclosed quote: no guess")
        << unclosed << 62
        << "Input past end of file: card 100 ends after field 14 (Inj), line 100; the quote that "
           "opens field 14 (Inj) on line 100 is never closed"
        << 99;
    QByteArray split;
    for (int k = 1; k <= 100; ++k) {
        QStringList v = writtenValues(numberedCard(k));
        if (k == 37)
            v.removeAt(6);
        // Every card is split into 7 values on one line and 8 on the next, so lines do not match
        // cards and no line can be picked out as the odd one.
        split += (v.mid(0, 7).join(',') + "\r\n" + v.mid(7).join(',') + "\r\n").toUtf8();
    }
    QTest::newRow("cards over two lines, one value too few: no guess")
        << split << 62 << "Input past end of file: card 100 ends after field 14 (Inj), line 200"
        << 99;
    QTest::newRow("two lines at fault: no guess")
        << bentDeck(100, 37, unquotedComma).replace("\"SA 50\"", "\"SA 50\",") << 9
        << "Subscript out of range: the file goes on after card 100, line 100; a deck holds at "
           "most 100 cards and nothing may follow the line break of the last one"
        << 100;
}

// All the checks of a row are in checkFailure; no slot check follows, because in a shifted deck
// the slots do not hold their numbered cards.
void TestFacReader::lineAtFault()
{
    GameData data;
    checkFailure(data);
}

void TestFacReader::valueRules_data()
{
    // One record; the row checks Pos (field 2, text) and CF (field 3, number).
    QTest::addColumn<QByteArray>("pos");
    // cf is the unparsed text of CF and cfRead the number expected from it.
    QTest::addColumn<QByteArray>("cf");
    QTest::addColumn<QString>("posRead");
    QTest::addColumn<int>("cfRead");

    QTest::newRow("quoted comma") << QByteArray("\"Ropes, Blue Side\"") << QByteArray("3")
                                  << "Ropes, Blue Side" << 3;
    QTest::newRow("quoted blanks kept")
        << QByteArray("\"  Ropes  \"") << QByteArray("3") << "  Ropes  " << 3;
    QTest::newRow("blanks around unquoted values dropped")
        << QByteArray("   Center Ring   ") << QByteArray("  42  ") << "Center Ring" << 42;
    // Everything after a closing quote, up to the next comma, is dropped.
    QTest::newRow("text after a closing quote dropped")
        << QByteArray("\"Corner\" junk\"more") << QByteArray("3") << "Corner" << 3;
    // An empty text value stays empty, and an empty number reads as 0.
    QTest::newRow("empty values") << QByteArray("") << QByteArray("") << "" << 0;
    // A number field that does not start with a number reads as 0 and is not an error.
    QTest::newRow("number field holding X")
        << QByteArray("\"Center\"") << QByteArray("X") << "Center" << 0;
    // Only the leading number counts: "12abc" reads as 12.
    QTest::newRow("number followed by text") << QByteArray("C") << QByteArray("12abc") << "C" << 12;
    QTest::newRow("quoted number") << QByteArray("C") << QByteArray("\"7\"") << "C" << 7;
    QTest::newRow("smallest number") << QByteArray("C") << QByteArray("-32768") << "C" << -32768;
    QTest::newRow("largest number") << QByteArray("C") << QByteArray("+32767") << "C" << 32767;
    // Fractions are rounded half away from zero: 2.4 gives 2, 2.5 gives 3 and -2.5 gives -3.
    QTest::newRow("fraction rounds down") << QByteArray("C") << QByteArray("2.4") << "C" << 2;
    QTest::newRow("fraction half rounds away from zero")
        << QByteArray("C") << QByteArray("2.5") << "C" << 3;
    QTest::newRow("negative fraction half") << QByteArray("C") << QByteArray("-2.5") << "C" << -3;
    // 32767.4 rounds to 32767 before the range check, so it stays in range, unlike 32767.5 in
    // failures.
    QTest::newRow("fraction just inside the range")
        << QByteArray("C") << QByteArray("32767.4") << "C" << 32767;
    QTest::newRow("UTF-8 text") << QByteArray("\"Esquina \xC3\xA9\xE2\x80\x9C\"") << QByteArray("1")
                                << QString::fromUtf8("Esquina \xC3\xA9\xE2\x80\x9C") << 1;
    // These bytes are not valid UTF-8, and the row expects them read as Windows-1252, the expected
    // text being given here as UTF-8.
    QTest::newRow("Windows-1252 text")
        << QByteArray("\"Esquina \xE9 \x93x\x94 \x80\"") << QByteArray("1")
        << QString::fromUtf8("Esquina \xC3\xA9 \xE2\x80\x9Cx"
                             "\xE2\x80\x9D \xE2\x82\xAC")
        << 1;
    // A CR LF inside quotes comes out as a single "\n".
    QTest::newRow("quoted value across a line break")
        << QByteArray("\"Ropes\r\nCorner\"") << QByteArray("1") << "Ropes\nCorner" << 1;
    // A quote that does not open the value is an ordinary character and stays in the text.
    QTest::newRow("quote inside an unquoted value kept")
        << QByteArray("6\" ropes") << QByteArray("1") << "6\" ropes" << 1;
}

void TestFacReader::valueRules()
{
    QFETCH(QByteArray, pos);
    QFETCH(QByteArray, cf);
    QFETCH(QString, posRead);
    QFETCH(int, cfRead);
    GameData data;
    // The rest of the line is fixed; checking RN, KDC and SA afterwards shows that the row's
    // values neither used up nor added a field.
    const QByteArray line = "\"1\"," + pos + "," + cf +
                            ",\"RN\",\"Jab\",1,2,3,4,\"A\",\"B\",\"E\",\"C\",\"I\",\"S\"\r\n";
    const auto failure = parse(line, data);
    QVERIFY2(!failure, failure ? qPrintable(readFailureText(*failure)) : "");
    QCOMPARE(data.facsRead, 1);
    QCOMPARE(data.FACs[1].Pos, posRead);
    QCOMPARE(data.FACs[1].CF, cfRead);
    QCOMPARE(data.FACs[1].RN, "RN");
    QCOMPARE(data.FACs[1].KDC, 4);
    QCOMPARE(data.FACs[1].SA, "S");
}

void TestFacReader::brokenRecordKeepsFieldsReadBeforeTheFailure()
{
    GameData data;
    data.FACs[2].RN = "old RN";
    // Card 2 is cut at CF 99999, which is out of range (6), so the read stops inside card 2.
    const auto failure = parse(cards(1, 1) + "\"2\",\"Ropes\",99999,\"RN\"", data);
    QVERIFY(failure);
    QCOMPARE(failure->number, 6);
    QCOMPARE(data.facsRead, 1);
    // The values read before the failing one are stored in card 2's slot, even though card 2 is
    // not counted in facsRead.
    QCOMPARE(data.FACs[2].No, "2");
    QCOMPARE(data.FACs[2].Pos, "Ropes");
    QCOMPARE(data.FACs[2].CF, 0);
    // RN keeps its earlier value, which shows the reader never reached field 4.
    QCOMPARE(data.FACs[2].RN, "old RN");
}

void TestFacReader::hundredAndFirstCardIsStoredNowhere()
{
    GameData data;
    // Card 101 is complete and well formed, so only the 100-card limit can fail it.
    QByteArray text = cards(1, 100) + card(101);
    const auto failure = parse(text, data);
    QVERIFY(failure);
    QCOMPARE(failure->number, 9);
    // Every slot still holds its own card afterwards, so card 101 overwrote none of them.
    for (int k = 1; k <= 100; ++k)
        QVERIFY(holdsCard(data.FACs[k], k));
}

void TestFacReader::unquotedCommaShiftsLaterValues()
{
    GameData data;
    // Ropes and Blue Side are unquoted and become two values, so every value from CF onwards moves
    // one field on.
    const auto failure = parse(
        "\"1\",Ropes, Blue Side,3,\"RN\",\"Jab\",1,2,3,4,\"A\",\"B\",\"E\",\"C\",\"I\",\"S\"\r\n",
        data);
    // Sixteen values: the last one starts card 2, which then meets the end of the file.
    QVERIFY(failure);
    QCOMPARE(failure->number, 62);
    QCOMPARE(failure->description,
             "Input past end of file: card 2 ends after field 1 (No), line 1");
    QCOMPARE(data.facsRead, 1);
    QCOMPARE(data.FACs[1].Pos, "Ropes");
    // CF receives "Blue Side", which is not a number, so it reads as 0 rather than failing.
    QCOMPARE(data.FACs[1].CF, 0);
    QCOMPARE(data.FACs[1].RN, "3");
    QCOMPARE(data.FACs[1].SA, "I");
    QCOMPARE(data.FACs[2].No, "S");
}

void TestFacReader::stopsEarlyOnAnEndlessFile()
{
    EndlessDeck endless;
    endless.open(QIODevice::ReadOnly);
    GameData data;
    const auto failure = parseFACs(endless, data);
    QVERIFY(failure);
    QCOMPARE(failure->number, 9);
    // The reader stopped on its own at the 101st card; the device never ended.
    QCOMPARE(data.facsRead, 100);
    // 100 short cards are about 11 kB; the reader may read ahead one chunk, no more.
    QVERIFY2(endless.served < 256 * 1024, qPrintable(QString::number(endless.served)));
}

void TestFacReader::overlongValueStopsTheRead()
{
    GameData data;
    // The quote of field 2 opens and never closes, with 2 MiB of text after it, twice the limit
    // that the message names.
    const auto failure = parse("\"1\",\"" + QByteArray(2 * 1024 * 1024, 'x'), data);
    QVERIFY(failure);
    QCOMPARE(failure->number, 14);
    QCOMPARE(failure->description,
             "Out of string space: card 1, field 2 (Pos) is longer than 1048576 bytes, starting "
             "on line 1");
    QCOMPARE(data.FACs[1].No, "1");
    // The cut-off value is not stored at all, not even in part.
    QVERIFY(data.FACs[1].Pos.isEmpty());
}

void TestFacReader::diskErrorIsNotTakenForTheEnd()
{
    FailingDisk disk;
    disk.open(QIODevice::ReadOnly);
    GameData data;
    const auto failure = parseFACs(disk, data);
    QVERIFY(failure);
    QCOMPARE(failure->number, 57);
    QCOMPARE(failure->description,
             "Device I/O error: reading stopped at line 2 (sector not found)");
    // Card 1 arrived whole in the first read, so it still counts.
    QCOMPARE(data.facsRead, 1);
}

void TestFacReader::blankLineStoresEmptyNoOverAnEarlierEntry()
{
    GameData data;
    // Slot 61 is pre-filled, so the test can see which of its fields the blank line overwrote.
    data.FACs[61].No = "61";
    data.FACs[61].Pos = "Pos 61";
    const auto failure = parse(cards(1, 60) + "\r\n", data);
    QVERIFY(failure);
    QCOMPARE(failure->number, 62);
    QCOMPARE(data.facsRead, 60);
    // The blank line is card 61's No, stored as empty text; its Pos is never reached.
    QCOMPARE(data.FACs[61].No, "");
    QCOMPARE(data.FACs[61].Pos, "Pos 61");
}

void TestFacReader::searchForAValueIsBounded_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("filler");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("count");
    // mostRead is the largest number of bytes the reader may take from the 1 GiB device before it
    // fails.
    QTest::addColumn<qint64>("mostRead");

    // What one value may pass over, plus what the reader may read ahead of it.
    const qint64 bound = 1024 * 1024 + 256 * 1024;
    // 1310720 bytes in all: a 1 MiB search budget plus 256 KiB of read-ahead.
    QTest::newRow("1 GB of blanks before card 1")
        << QByteArray() << QByteArray(" ")
        << "Out of string space: card 1, more than 1048576 bytes of blanks before field 1 (No), "
           "starting on line 1"
        << 0 << bound;
    QTest::newRow("1 GB of blanks and tabs before a later value")
        << card(1) + "\"2\",\"Ropes\"," << QByteArray(" \t")
        << "Out of string space: card 2, more than 1048576 bytes of blanks before field 3 (CF), "
           "starting on line 2"
        << 1 << bound;
    QTest::newRow("quoted value of 1 GB of line breaks")
        << QByteArray("\"1\",\"") << QByteArray("\r\n")
        << "Out of string space: card 1, field 2 (Pos) is longer than 1048576 bytes, starting on "
           "line 1"
        << 0 << bound;
    // Passes only if the blanks share the value's budget: 600 KiB of blanks plus a full 1 MiB
    // value would be 1662976 bytes, above the 1310720-byte bound.
    QTest::newRow("600 kB of blanks, then a value to the end of 1 GB")
        << QByteArray(600 * 1024, ' ') << QByteArray("x")
        << "Out of string space: card 1, field 1 (No) is longer than 1048576 bytes, starting on "
           "line 1"
        << 0 << bound;
    // Junk after a closing quote, which is dropped as in valueRules, still counts towards that
    // field's budget, so it cannot run on to the end of the file.
    QTest::newRow("junk after a closing quote to the end of 1 GB")
        << QByteArray("\"1\",\"") + QByteArray(600 * 1024, 'x') + "\"" << QByteArray("j")
        << "Out of string space: card 1, field 2 (Pos) is longer than 1048576 bytes, starting on "
           "line 1"
        << 0 << bound;
    // Counted as UTF-8, a blank of UTF-16 is two bytes of the file.
    QTest::newRow("1 GB of UTF-16 blanks")
        << QByteArray("\xFF\xFE") << QByteArray(" \0", 2)
        << "Out of string space: card 1, more than 1048576 bytes of blanks before field 1 (No), "
           "starting on line 1"
        << 0 << 2 * bound;
}

void TestFacReader::searchForAValueIsBounded()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, filler);
    QFETCH(QString, description);
    QFETCH(int, count);
    QFETCH(qint64, mostRead);
    // qint64(1) << 30 is 1073741824 bytes; far less than that is expected to be served.
    GeneratedFile input(prefix, filler, qint64(1) << 30);
    input.open(QIODevice::ReadOnly);
    GameData data;
    const auto failure = parseFACs(input, data);
    QVERIFY(failure);
    QCOMPARE(failure->number, 14);
    QCOMPARE(failure->description, description);
    QCOMPARE(data.facsRead, count);
    // served is the number of bytes that were actually handed to the reader, read-ahead included.
    QVERIFY2(input.served <= mostRead, qPrintable(QString::number(input.served)));
}

void TestFacReader::utf16WithItsMarkReadsLikeUtf8_data()
{
    // Kept as an int, since the row holds the QStringConverter::Encoding value that is cast back
    // in the test.
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number"); // 0 for a silent read
    QTest::addColumn<int>("count");

    // The decks are plain ASCII, so reading their bytes as Latin-1 gives the same text.
    const auto deck = [](int from, int to) { return QString::fromLatin1(cards(from, to)); };
    QString accents = deck(1, 3);
    // Card 2's Pos gets characters beyond Latin-1, one of them outside the BMP, so UTF-16 has to
    // use a surrogate pair for it.
    accents.replace("Pos 2", QString::fromUtf8("Esquina \xC3\xA9 \xE2\x80\x9Cx\xE2\x80\x9D "
                                               "\xE2\x82\xAC \xF0\x9F\xA5\x8A"));
    QString split = deck(1, 2);
    split.replace("\"Res 1\",", "\"Res 1\"\n");
    const QString unclosed = deck(1, 1) + "\"2\",\"Ropes\",3,\"RN\r\nmore, text\r\n";
    // 120 kB of characters outside the BMP, one odd character first: pairs straddle reads.
    QString across = deck(1, 2);
    // 30000 characters of 4 bytes each make 120000 bytes of UTF-16, and the single 2-byte "x" in
    // front moves every pair off its usual alignment.
    across.replace("Pos 1", "x" + QString::fromUtf8("\xF0\x9F\xA5\x8A").repeated(30000));

    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        const char* name = encoding == QStringConverter::Utf16LE ? "UTF-16 LE" : "UTF-16 BE";
        // Each row is entered once for little endian and once for big endian.
        QTest::addRow("%s, 100 cards", name) << int(encoding) << deck(1, 100) << 0 << 100;
        QTest::addRow("%s, text beyond Latin-1", name) << int(encoding) << accents << 0 << 3;
        QTest::addRow("%s, long text across reads", name) << int(encoding) << across << 0 << 2;
        QTest::addRow("%s, card split over two lines with a lone LF", name)
            << int(encoding) << split << 0 << 2;
        QTest::addRow("%s, blank line after 100 cards", name)
            << int(encoding) << deck(1, 100) + "\r\n"
            << 9 << 100;
        QTest::addRow("%s, 60 cards then a blank line", name)
            << int(encoding) << deck(1, 60) + "\r\n"
            << 62 << 60;
        QTest::addRow("%s, quote never closed", name) << int(encoding) << unclosed << 62 << 1;
        QTest::addRow("%s, number above 32767", name)
            << int(encoding) << deck(1, 1) + "\"2\",\"Ropes\",40000" << 6 << 1;
        QTest::addRow("%s, empty but for its mark", name) << int(encoding) << QString() << 0 << 0;
    }
}

void TestFacReader::utf16WithItsMarkReadsLikeUtf8()
{
    QFETCH(int, encoding);
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(int, count);
    GameData asUtf8;
    // The same text read as UTF-8 is the reference. The row's number and count are checked against
    // it first, so a wrong reference is reported as such.
    const auto expected = parse(text.toUtf8(), asUtf8);
    QCOMPARE(expected ? expected->number : 0, number);
    QCOMPARE(asUtf8.facsRead, count);

    GameData asUtf16;
    const auto failure = parse(encoded(text, QStringConverter::Encoding(encoding), true), asUtf16);
    // Number and description must match exactly, line numbers included, so lines are counted in
    // text, not in bytes of the file.
    QCOMPARE(failure.has_value(), expected.has_value());
    if (failure) {
        QCOMPARE(failure->number, expected->number);
        QCOMPARE(failure->description, expected->description);
    }
    QCOMPARE(asUtf16.facsRead, count);
    // All 100 slots are compared, including those left empty, so nothing stored differs between
    // the encodings.
    for (int k = 1; k <= 100; ++k) {
        const FACRecord& a = asUtf16.FACs[k];
        const FACRecord& b = asUtf8.FACs[k];
        QVERIFY2(a == b, qPrintable(QStringLiteral("card %1: %2 / %3").arg(k).arg(a.Pos, b.Pos)));
    }
}

void TestFacReader::utf16WithoutAMarkIsNamed_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QString deck = QString::fromLatin1(cards(1, 3));
    QTest::newRow("UTF-16 LE without a mark") << encoded(deck, QStringConverter::Utf16LE, false);
    QTest::newRow("UTF-16 BE without a mark") << encoded(deck, QStringConverter::Utf16BE, false);
    // Four bytes, a quote and a NUL twice, are already enough to be named as UTF-16 without a
    // mark.
    QTest::newRow("two characters of UTF-16 LE") << QByteArray("\"\0\"\0", 4);
}

void TestFacReader::utf16WithoutAMarkIsNamed()
{
    QFETCH(QByteArray, bytes);
    GameData data;
    // Pre-filled values show what the failure touches: the count drops to 0, while slot 1 keeps
    // its text because the check comes before any card is stored.
    data.FACs[1].No = "kept";
    data.facsRead = 7;
    const auto failure = parse(bytes, data);
    QVERIFY(failure);
    QCOMPARE(failure->number, 321);
    QCOMPARE(failure->description,
             "Invalid file format: the file looks like UTF-16 text without a byte order mark "
             "(a NUL byte in every other position); save it as UTF-8, or as UTF-16 with its "
             "mark (\"Unicode\")");
    QCOMPARE(data.facsRead, 0);
    QCOMPARE(data.FACs[1].No, "kept");
}

void TestFacReader::diskErrorInUtf16()
{
    // The whole card is UTF-16 with its mark, delivered by the single successful read when max is
    // large enough for it.
    FailingDisk disk(encoded(QString::fromLatin1(card(1)), QStringConverter::Utf16LE, true));
    disk.open(QIODevice::ReadOnly);
    GameData data;
    const auto failure = parseFACs(disk, data);
    QVERIFY(failure);
    QCOMPARE(failure->number, 57);
    QCOMPARE(failure->description,
             "Device I/O error: reading stopped at line 2 (sector not found)");
    QCOMPARE(data.facsRead, 1);
    // The disk error gives the same number, text and line as in UTF-8, and card 1 is kept whole.
    QVERIFY(holdsCard(data.FACs[1], 1));
}

void TestFacReader::failureText()
{
    // The shown text is "Error N trying to read FACs." and a CR LF, followed by the description as
    // given.
    QCOMPARE(readFailureText({53, "File not found: x"}),
             "Error 53 trying to read FACs.\r\nFile not found: x");
}

void TestFacReader::fileReadsByteForByte()
{
    // Read from a real file, line breaks and control bytes arrive as written, on every
    // platform: no text-mode translation of CR LF, and a Ctrl-Z is no end of file.
    QTemporaryDir dir;
    const QString name = dir.filePath("fac_data.txt");
    QByteArray bytes = cards(1, 3);
    // The Ctrl-Z byte replaces Cond's comma inside the quotes; card 2's Inj gets a CR LF inside
    // its quotes, and its line ends with a lone LF.
    bytes.replace("\"Cond 2, with a comma\"", "\"Cond 2\x1a with Ctrl-Z\"");
    bytes.replace("\"Inj 2\"", "\"Inj 2\r\nover two lines\"");
    bytes.replace("\"SA 2\"\r\n", "\"SA 2\"\n");
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    GameData data;
    RecordingMessages messages;
    // readFACs reports through messages instead of returning a failure, so an empty list means a
    // clean read.
    readFACs(data, messages, regularFiles(), name);
    QVERIFY2(messages.shown.isEmpty(),
             messages.shown.isEmpty() ? "" : qPrintable(messages.shown[0].text));
    QCOMPARE(data.facsRead, 3);
    QCOMPARE(data.FACs[2].Cond, QStringLiteral("Cond 2\x1a with Ctrl-Z"));
    // A line break inside quotes is kept as one line break, whatever ends the line.
    QCOMPARE(data.FACs[2].Inj, QStringLiteral("Inj 2\nover two lines"));
    QVERIFY(holdsCard(data.FACs[3], 3));
}

void TestFacReader::missingFile_data()
{
    // What lies in the folder instead: the names a player sees as "fac_data.txt" in an
    // Explorer that hides extensions.
    QTest::addColumn<QString>("present");
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("nothing") << QString() << QByteArray();
    // A file whose name only starts with the expected name is not opened in its place; the reader
    // reports error 53 as if the folder were empty.
    QTest::newRow("fac_data.txt.txt") << "fac_data.txt.txt" << cards(1, 2);
    // A shell shortcut is a file of its own (this is the start of its header), never followed
    // when a program opens a name.
    QTest::newRow("a shortcut, fac_data.txt.lnk")
        << "fac_data.txt.lnk" << QByteArray("L\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0F", 20);
}

void TestFacReader::missingFile()
{
    QFETCH(QString, present);
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    if (!present.isEmpty()) {
        QFile other(dir.filePath(present));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(contents);
    }
    const QString name = dir.filePath("fac_data.txt");
    GameData data;
    data.facsRead = 7;
    data.FACs[3].No = "kept";
    RecordingMessages messages;
    // Reads through the real lookup and opener, on a name that does not exist in the folder.
    readFACs(data, messages, regularFiles(), name);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].caption, "KRVN_QOR");
    QCOMPARE(messages.shown[0].text,
             "Error 53 trying to read FACs.\r\nFile not found: " + QDir::toNativeSeparators(name));
    // facsRead drops to 0, but the slots keep what an earlier read left in them.
    QCOMPARE(data.facsRead, 0);
    QCOMPARE(data.FACs[3].No, "kept");
}

void TestFacReader::folderNamedLikeTheFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("fac_data.txt");
    // A folder takes the name, so the lookup finds an entry but not a file, which gives 75 and not
    // 53.
    QVERIFY(QDir().mkdir(name));
    GameData data;
    RecordingMessages messages;
    readFACs(data, messages, regularFiles(), name);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].text, "Error 75 trying to read FACs.\r\nPath/File access error: " +
                                         QDir::toNativeSeparators(name) +
                                         " is a folder, not a file");
    QCOMPARE(data.facsRead, 0);
}

void TestFacReader::unreadableFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("fac_data.txt");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(card(1));
    file.close();
    // The owner may only write; a user that can still open the file is caught by the probe.
    QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
    if (QFile probe(name); probe.open(QIODevice::ReadOnly))
        QSKIP("this user may read any file (root): no permission failure to provoke");
    GameData data;
    RecordingMessages messages;
    readFACs(data, messages, regularFiles(), name);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].text, "Error 75 trying to read FACs.\r\nPath/File access error: " +
                                         QDir::toNativeSeparators(name) +
                                         " cannot be opened for reading (permission denied)");
    QCOMPARE(data.facsRead, 0);
}

void TestFacReader::openFailsForAnyUser_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("errorString");
    QTest::addColumn<QString>("notAFile");
    QTest::addColumn<QString>("said");

    // For a permissions error the message carries its own lower-case wording, while any other
    // error string appears as the system gives it.
    QTest::newRow("permission denied") << int(QFileDevice::PermissionsError) << "Permission denied"
                                       << ""
                                       << " cannot be opened for reading (permission denied)";
    QTest::newRow("another cause, as the system words it")
        << int(QFileDevice::OpenError) << "Too many open files"
        << ""
        << " cannot be opened for reading (Too many open files)";
    // NoError together with nonFileKind stands for an entry swapped for a pipe between the lookup
    // and the open; the opener's own report decides the message.
    QTest::newRow("named pipe put in its place after the check") << int(QFileDevice::NoError) << ""
                                                                 << "a named pipe"
                                                                 << " is a named pipe, not a file";
}

void TestFacReader::openFailsForAnyUser()
{
    QFETCH(int, error);
    QFETCH(QString, errorString);
    QFETCH(QString, notAFile);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString name = dir.filePath("fac_data.txt");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(card(1));
    file.close();
    QStringList asked;
    // Returns an OpenedFile without a device, carrying only the row's error, error string and
    // kind, so the opener fails whatever the user may read.
    const auto failingOpen = [&](const QString& fileName) {
        asked.append(fileName);
        OpenedFile opened;
        opened.error = QFileDevice::FileError(error);
        opened.errorString = errorString;
        opened.nonFileKind = notAFile;
        return opened;
    };
    GameData data;
    data.facsRead = 7;
    data.FACs[1].No = "kept";
    RecordingMessages messages;
    // The file really exists and is a regular file, so the real lookUpEntry lets it pass, and only
    // the opener fails.
    readFACs(data, messages, FileAccess{lookUpEntry, failingOpen}, name);
    // The opener is asked once, with the name exactly as given.
    QCOMPARE(asked, QStringList{name});
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].caption, "KRVN_QOR");
    QCOMPARE(messages.shown[0].text, "Error 75 trying to read FACs.\r\nPath/File access error: " +
                                         QDir::toNativeSeparators(name) + said);
    QCOMPARE(data.facsRead, 0);
    QCOMPARE(data.FACs[1].No, "kept");
}

void TestFacReader::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");

    QTest::newRow("named pipe") << "fifo"
                                << "a named pipe";
    QTest::newRow("socket") << "socket"
                            << "a socket";
    QTest::newRow("link to a character device") << "/dev/zero"
                                                << "a character device";
}

void TestFacReader::notARegularFile()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString name = dir.filePath("fac_data.txt");
    QVERIFY(makeEntry(kind, name));
    // Made only for the pipe. It is declared after the temporary folder and so destroyed before
    // it, while the pipe still exists for its destructor to open.
    std::optional<StandbyWriter> writer;
    if (kind == "fifo")
        writer.emplace(name);
    GameData data;
    data.facsRead = 7;
    data.FACs[1].No = "kept";
    RecordingMessages messages;
    WatchedOpener watched;
    readFACs(data, messages, watched.files(), name);
    // The lookup alone has to refuse these entries; the opener is never called, so it cannot wait
    // on a pipe or read a device.
    QVERIFY(watched.names.isEmpty()); // refused without an open
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].text, "Error 75 trying to read FACs.\r\nPath/File access error: " +
                                         QDir::toNativeSeparators(name) + " is " + named +
                                         ", not a file");
    QCOMPARE(data.facsRead, 0);
    QCOMPARE(data.FACs[1].No, "kept");
#else
    QSKIP("named pipes, sockets and devices in the file system are a Unix matter");
#endif
}

void TestFacReader::openerNeverWaits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("notAFile");

    QTest::newRow("regular file") << "file"
                                  << "";
    QTest::newRow("named pipe") << "fifo"
                                << "a named pipe";
    QTest::newRow("link to a character device") << "/dev/zero"
                                                << "a character device";
    QTest::newRow("folder") << "folder"
                            << "a folder";
}

// The opener alone, as when the name changes between the reader's look and its open. Should
// it ever wait on the named pipe, that shows as a hang which the test watchdog ends.
void TestFacReader::openerNeverWaits()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(QString, notAFile);
    QTemporaryDir dir;
    const QString name = dir.filePath("fac_data.txt");
    // contents are used only by the "file" kind; card(1) has to be read back from it unchanged.
    QVERIFY(makeEntry(kind, name, card(1)));
    // Counted before the opener runs; after the inner scope has destroyed the OpenedFile, the
    // count must be the same again.
    const int descriptors = openDescriptors();
    {
        // No StandbyWriter here: opening the pipe has to return by itself, without a writer at the
        // other end.
        const OpenedFile opened = openRegularFile(name);
        QCOMPARE(opened.nonFileKind, notAFile);
        // A device comes only for a regular file; every other kind only names what it is.
        QCOMPARE(bool(opened.device), notAFile.isEmpty());
        if (opened.device) {
            QVERIFY(opened.device->isReadable());
            QCOMPARE(opened.device->readAll(), card(1));
        }
    }
    QCOMPARE(openDescriptors(), descriptors);
#else
    QSKIP("named pipes and devices in the file system are a Unix matter");
#endif
}

void TestFacReader::readerClosesItsFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("messages");

    QTest::newRow("well-formed deck") << cards(1, 3) << 0;
    // Rows cover a clean read, reads that fail part way through a card, and a UTF-16 read, so
    // every path out of the reader is checked for closing the file.
    QTest::newRow("deck that ends inside a card") << cards(1, 2) + "\"3\"," << 1;
    QTest::newRow("number out of range") << QByteArray("\"1\",\"Ropes\",99999") << 1;
    QTest::newRow("UTF-16 deck") << encoded(QString::fromLatin1(cards(1, 3)),
                                            QStringConverter::Utf16LE, true)
                                 << 0;
}

void TestFacReader::readerClosesItsFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, messages);
    QTemporaryDir dir;
    const QString name = dir.filePath("fac_data.txt");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    GameData data;
    RecordingMessages shown;
    WatchedOpener watched;
    // Counted after the WatchedOpener is set up and before the read, so only what the read itself
    // opens and leaves open can change the count.
    const int descriptors = openDescriptors();
    readFACs(data, shown, watched.files(), name);
    QCOMPARE(shown.shown.size(), messages);
    QCOMPARE(watched.names, QStringList{name});
    // Gone, or at least closed, once the read is over; no descriptor left behind either.
    QVERIFY(!watched.device || !watched.device->isOpen());
    QCOMPARE(openDescriptors(), descriptors);
}

void TestFacReader::relativeNameReadsFromTheWorkingFolder()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("fac_data.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cards(1, 3));
    file.close();
    const QString before = QDir::currentPath();
    // The call that follows gives no name, so the reader's default name has to resolve in this
    // folder, where the deck has just been written.
    QVERIFY(QDir::setCurrent(dir.path()));
    GameData data;
    RecordingMessages messages;
    const int descriptors = openDescriptors();
    readFACs(data, messages, regularFiles());
    // The working folder is restored before any check, so a failing check cannot leave later tests
    // in the temporary folder.
    QDir::setCurrent(before);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(data.facsRead, 3);
    QVERIFY(holdsCard(data.FACs[3], 3));
    QCOMPARE(openDescriptors(), descriptors); // the reader closed what it opened
}

void TestFacReader::repeatedReadsKeepEntriesBeyondReach()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("fac_data.txt");
    auto writeDeck = [&](const QByteArray& bytes) {
        QFile file(name);
        // Truncate makes sure that a shorter deck replaces the longer one completely, with no
        // bytes left behind.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    GameData data;
    RecordingMessages messages;
    // messages collects the messages of all three reads, so the checks below count what has been
    // shown so far.
    writeDeck(cards(1, 100));
    readFACs(data, messages, regularFiles(), name);
    QCOMPARE(data.facsRead, 100);

    // A shorter deck overwrites 1..60 and leaves 61..100 as the first read left them.
    QByteArray shorter = cards(1, 60);
    // The new Pos texts mark slots 1 to 60 as coming from the second read.
    shorter.replace("Pos ", "Spot ");
    writeDeck(shorter);
    readFACs(data, messages, regularFiles(), name);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(data.facsRead, 60);
    QCOMPARE(data.FACs[60].Pos, "Spot 60");
    QVERIFY(holdsCard(data.FACs[61], 61));
    QVERIFY(holdsCard(data.FACs[100], 100));

    // A missing file changes nothing but the count.
    QVERIFY(QFile::remove(name));
    readFACs(data, messages, regularFiles(), name);
    // The single message so far comes from this read; the two reads before showed none.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(data.facsRead, 0);
    QCOMPARE(data.FACs[60].Pos, "Spot 60");
    QVERIFY(holdsCard(data.FACs[100], 100));
}

void TestFacReader::bundledDeck()
{
    GameData data;
    RecordingMessages messages;
    // The deck shipped with the sources, found through the QOR_SOURCE_DIR folder.
    readFACs(data, messages, regularFiles(),
             QStringLiteral(QOR_SOURCE_DIR "/resources/fac_data.txt"));
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(data.facsRead, 100);
    for (int k = 1; k <= 100; ++k) {
        // Each card's No is its own number, and the text fields that a deck's card shows are not
        // empty.
        QCOMPARE(data.FACs[k].No, QString::number(k));
        QVERIFY(!data.FACs[k].Pos.isEmpty());
        QVERIFY(!data.FACs[k].Res.isEmpty());
        QVERIFY(!data.FACs[k].Cond.isEmpty());
    }
    QFile file(QStringLiteral(QOR_SOURCE_DIR "/resources/fac_data.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file ends with a closing quote and one CR LF, and no blank line follows.
    QVERIFY(bytes.endsWith("\"\r\n"));
    QVERIFY(!bytes.endsWith("\r\n\r\n"));
    QCOMPARE(bytes.count("\r\n"), 100);
    // Exactly as many LF bytes as CR LF pairs, so every line ends in CR LF and no line break sits
    // inside quoted text as a lone LF.
    QCOMPARE(bytes.count('\n'), 100);
}

// Builds main for these tests without starting a GUI application.
QTEST_GUILESS_MAIN(TestFacReader)
#include "tst_facreader.moc"
