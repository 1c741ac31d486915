// The Windows platform calls, with the calls themselves handed in: the sound player reads the
// cue's file by its UTF-16 name, stops the cue that sounds and hands the file's bytes over with
// SND_ASYNC | SND_NODEFAULT | SND_MEMORY, ignoring the answers; the shell hands its texts over
// as UTF-16 with no owner window, an absent text as a null pointer, and counts a result above
// 32 as accepted. Then the real calls, as far as Wine can show them.

#include "platform/shell.h"
#include "platform/win/shellexecute.h"
#include "platform/win/winsoundplayer.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cwchar>
#include <windows.h>

namespace {

// The text a wide call was handed, code unit for code unit up to its terminator.
QString handed(const wchar_t* s)
{
    return QString(reinterpret_cast<const QChar*>(s), static_cast<qsizetype>(std::wcslen(s)));
}

// A sound handed to the player: the bytes of a RIFF file (its length is in its header), or
// none for "stop".
struct PlayCall
{
    std::optional<QByteArray> wave;
    unsigned flags;
};
QList<PlayCall> g_plays;
int g_playAnswer = 1;

int recordPlay(const void* sound, unsigned flags)
{
    std::optional<QByteArray> wave;
    if (sound) {
        const auto* bytes = static_cast<const unsigned char*>(sound);
        const quint32 size = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | quint32(bytes[7]) << 24;
        wave = QByteArray(static_cast<const char*>(sound), qsizetype(size) + 8);
    }
    g_plays.append({wave, flags});
    return g_playAnswer;
}

// A RIFF file that names where it lies.
QByteArray waveNaming(const QString& text)
{
    const QByteArray body = "WAVE" + text.toUtf8();
    const quint32 size = quint32(body.size());
    const char length[4] = {char(size), char(size >> 8), char(size >> 16), char(size >> 24)};
    return "RIFF" + QByteArray(length, 4) + body;
}

// Writes a cue file in folder (made inside dir) and returns its full native name.
QString cueFile(const QTemporaryDir& dir, const QString& folder, const QByteArray& contents)
{
    QDir(dir.path()).mkpath(folder);
    QFile file(QDir(dir.path()).filePath(folder + QStringLiteral("/Fac.wav")));
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return {};
    return QDir::toNativeSeparators(file.fileName());
}

const PlayCall kStop{std::nullopt, 0};

bool operator==(const PlayCall& a, const PlayCall& b)
{
    return a.wave == b.wave && a.flags == b.flags;
}

struct ShellCall
{
    std::optional<QString> operation, file, parameters, directory;
    int showCommand;
};
QList<ShellCall> g_shells;
std::intptr_t g_shellAnswer = 42;

std::optional<QString> text(const wchar_t* s)
{
    return s ? std::optional<QString>(handed(s)) : std::nullopt;
}

std::intptr_t recordShell(const wchar_t* operation, const wchar_t* file, const wchar_t* parameters,
                          const wchar_t* directory, int showCommand)
{
    g_shells.append({text(operation), text(file), text(parameters), text(directory), showCommand});
    return g_shellAnswer;
}

} // namespace

class TestWinPlatform : public QObject
{
    Q_OBJECT

  private slots:
    void init()
    {
        g_plays.clear();
        g_shells.clear();
    }

    void soundBytesAndFlags_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("the player plays it") << 1;
        QTest::newRow("the player refuses it: nothing to show") << 0;
    }
    void soundBytesAndFlags()
    {
        QFETCH(int, answer);
        g_playAnswer = answer;
        QTemporaryDir dir;
        const QByteArray wave = waveNaming(QStringLiteral("QOR"));
        const QString path = cueFile(dir, QStringLiteral("QOR"), wave);
        QVERIFY(!path.isEmpty());
        WinSoundPlayer player(recordPlay);
        player.preload({path});
        QVERIFY(g_plays.isEmpty());
        player.playSound(path);
        // The cue that sounds stops first, then the file's bytes: asynchronous, from memory,
        // never the default sound.
        QCOMPARE(g_plays, (QList<PlayCall>{kStop, {wave, 0x0001 | 0x0002 | 0x0004}}));
    }

    // Every folder is found by its UTF-16 name, whatever the system's code page holds: the
    // ANSI call turned what the code page lacks into "?" and found no file.
    void soundFromAnyFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("inside code page 1252") << QStringLiteral("Spiele f\u00fcr Zo\u00eb");
        QTest::newRow("Cyrillic and Polish, outside 1252")
            << QStringLiteral("\u0418\u0433\u0440\u044b \u0141ukasza");
        QTest::newRow("Chinese") << QStringLiteral("\u738b\u5c0f\u660e");
        QTest::newRow("outside the basic plane: a surrogate pair") << QStringLiteral("\U00020BB7");
    }
    void soundFromAnyFolder()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        // A file in a plain folder beside it, with other bytes: the right one must play.
        QVERIFY(
            !cueFile(dir, QStringLiteral("plain"), waveNaming(QStringLiteral("plain"))).isEmpty());
        const QByteArray wave = waveNaming(folder);
        const QString path = cueFile(dir, folder, wave);
        QVERIFY2(!path.isEmpty(), qPrintable(folder));
        WinSoundPlayer player(recordPlay);
        player.playSound(path);
        QCOMPARE(g_plays.size(), 2);
        QCOMPARE(g_plays[1].wave, wave);
    }

    void aMissingFileStopsTheCueAndPlaysNothing()
    {
        QTemporaryDir dir;
        const QByteArray wave = waveNaming(QStringLiteral("QOR"));
        const QString path = cueFile(dir, QStringLiteral("QOR"), wave);
        WinSoundPlayer player(recordPlay);
        player.playSound(path);
        player.playSound(QDir::toNativeSeparators(dir.filePath(QStringLiteral("QOR/Start.wav"))));
        QCOMPARE(g_plays, (QList<PlayCall>{kStop, {wave, WinSoundPlayer::kFlags}, kStop}));
    }

    // What is no cue file only stops the cue that sounds, and never stalls the click.
    void whatIsNoCueFileIsSilence_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a folder of that name") << QStringLiteral("folder");
        QTest::newRow("a file one byte over the bound") << QStringLiteral("large");
    }
    void whatIsNoCueFileIsSilence()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("Fac.wav")));
        if (what == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Fac.wav")));
        } else {
            QFile large(path);
            // Sparse: nothing is written but the length.
            QVERIFY(large.open(QIODevice::WriteOnly) &&
                    large.resize(WinSoundPlayer::kMaxFileBytes + 1));
        }
        WinSoundPlayer player(recordPlay);
        player.playSound(path);
        QCOMPARE(g_plays, (QList<PlayCall>{kStop}));
    }

    void realPlayerReturnsAtOnceAndSilentlyForAnyFile()
    {
        // There is no sound device under Wine: what is left to see is that every call comes
        // back, for a missing file and for one that is no wave.
        QTemporaryDir dir;
        QFile junk(dir.filePath(QStringLiteral("Fac.wav")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a wave file");
        junk.close();
        WinSoundPlayer player;
        for (int i = 0; i < 20; ++i) {
            player.playSound(QDir::toNativeSeparators(dir.filePath(QStringLiteral("Start.wav"))));
            player.playSound(QDir::toNativeSeparators(junk.fileName()));
        }
        QVERIFY(g_plays.isEmpty());
    }

    void shellTexts()
    {
        ShellExecuteService shell(recordShell);
        QVERIFY(shell.shellOpen(QStringLiteral("https://www.olvarin.example/"),
                                QStringLiteral("Open"), std::nullopt, std::nullopt, 0));
        QVERIFY(shell.shellOpen(QStringLiteral("C:\\QOR\\notes.txt"), QStringLiteral("print"),
                                QStringLiteral("/x"), QStringLiteral("C:\\QOR"), 1));
        // A folder outside the system's code page, as it is.
        const QString polish = QStringLiteral("C:\\\u0418\u0433\u0440\u044b \u0141ukasza");
        QVERIFY(shell.shellOpen(polish + QStringLiteral("\\notes.txt"), QStringLiteral("Open"),
                                QStringLiteral("/\u017c"), polish, 1));
        QCOMPARE(g_shells.size(), 3);
        QCOMPARE(g_shells[0].operation, QStringLiteral("Open"));
        QCOMPARE(g_shells[0].file, QStringLiteral("https://www.olvarin.example/"));
        QCOMPARE(g_shells[0].parameters, std::nullopt);
        QCOMPARE(g_shells[0].directory, std::nullopt);
        QCOMPARE(g_shells[0].showCommand, 0);
        QCOMPARE(g_shells[1].parameters, QStringLiteral("/x"));
        QCOMPARE(g_shells[1].directory, QStringLiteral("C:\\QOR"));
        QCOMPARE(g_shells[1].showCommand, 1);
        QCOMPARE(g_shells[2].file, polish + QStringLiteral("\\notes.txt"));
        QCOMPARE(g_shells[2].parameters, QStringLiteral("/\u017c"));
        QCOMPARE(g_shells[2].directory, polish);
    }

    void shellResult_data()
    {
        QTest::addColumn<qint64>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0: out of memory") << qint64(0) << false;
        QTest::newRow("2: file not found") << qint64(2) << false;
        QTest::newRow("31: no association") << qint64(31) << false;
        QTest::newRow("32 is still an error") << qint64(32) << false;
        QTest::newRow("33 is accepted") << qint64(33) << true;
        QTest::newRow("a handle value") << qint64(0x7ff00000) << true;
    }
    void shellResult()
    {
        QFETCH(qint64, answer);
        QFETCH(bool, accepted);
        g_shellAnswer = static_cast<std::intptr_t>(answer);
        ShellExecuteService shell(recordShell);
        QCOMPARE(shell.shellOpen(QStringLiteral("https://www.olvarin.example/"),
                                 QStringLiteral("Open"), std::nullopt, std::nullopt, 0),
                 accepted);
    }

    void realShellAcceptsAWebAddress()
    {
        // Wine's shell accepts a web address even with no browser to hand it to (33).
        SystemShellService shell;
        QVERIFY(shell.shellOpen(QStringLiteral("https://www.olvarin.example/"),
                                QStringLiteral("Open"), std::nullopt, std::nullopt, 0));
        QVERIFY(g_shells.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWinPlatform)
#include "tst_winplatform.moc"
