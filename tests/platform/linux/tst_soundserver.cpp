// The real audio output against a real sound server (with_sound_server.sh starts one, with two
// outputs, and changes it under the test as a player's desktop would), watched where it hands
// its streams to the client library (pulsetap.h): a cue reaches the server whole, after and
// before nothing but silence, and its stream is let go; closing the output while cues are
// still on their way to its thread leaves no stream open; each cue goes to the output that is
// the default when it starts; a server that is killed and started again, or that comes up
// only after the output was made, is found and heard.

#include "platform/linux/sound/pulseaudiooutput.h"
#include "platform/linux/sound/wavfile.h"
#include "pulsetap/pulsetap.h"

#include <QMutex>
#include <QProcess>
#include <QtTest>

namespace {

// Every byte handed to the server, stream by stream.
class StreamLog : public pulsetap::Listener
{
  public:
    void connected(pa_stream* s) override
    {
        QMutexLocker lock(&m_mutex);
        m_streams.append({s, {}, {}});
    }
    void written(pa_stream* s, const void* data, std::size_t bytes) override
    {
        QMutexLocker lock(&m_mutex);
        for (Stream& stream : m_streams)
            if (stream.handle == s) {
                if (stream.sink.isEmpty())
                    stream.sink = QString::fromUtf8(pulsetap::deviceName(s));
                stream.written.append(static_cast<const char*>(data), qsizetype(bytes));
            }
    }
    // The bytes the n-th stream was handed so far.
    QByteArray writtenTo(int n)
    {
        QMutexLocker lock(&m_mutex);
        return n < m_streams.size() ? m_streams[n].written : QByteArray();
    }
    // The output the n-th stream played on.
    QString sinkOf(int n)
    {
        QMutexLocker lock(&m_mutex);
        return n < m_streams.size() ? m_streams[n].sink : QString();
    }
    int streams()
    {
        QMutexLocker lock(&m_mutex);
        return int(m_streams.size());
    }

  private:
    struct Stream
    {
        pa_stream* handle;
        QByteArray written;
        QString sink;
    };
    QMutex m_mutex;
    QList<Stream> m_streams;
};

// Changes the sound server under the test (tools/with_sound_server.sh).
bool server(const QStringList& args)
{
    return QProcess::execute(qEnvironmentVariable("QOR_SOUND_SERVER_CTL"), args) == 0;
}

// Long enough for any wait between tries to reach a server, and for a server to start.
constexpr int kLinkTimeoutMs = 10000;

// A 20 ms cue whose every sample is loud, so silence around it tells from its edges.
PcmCue click(const AudioFormat& format)
{
    PcmCue cue{format, {}};
    QByteArray& pcm = cue.pcm;
    const int samples = format.sampleRate / 50 * format.channels;
    for (int i = 0; i < samples; ++i) {
        const qint16 v = qint16(100 * (i % 200 + 1));
        pcm.append(char(v & 0xFF));
        pcm.append(char((v >> 8) & 0xFF));
    }
    return cue;
}

} // namespace

class TestSoundServer : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("QOR_SOUND_SERVER_CTL"),
                 "run me under tools/with_sound_server.sh --sinks \"s1 s2\"");
        pulsetap::listener = &m_log;
    }
    void cleanupTestCase() { pulsetap::listener = nullptr; }
    // Every test starts as a player's desktop does: a server, its first output the default.
    void init()
    {
        if (!server({QStringLiteral("default"), QStringLiteral("s1")})) {
            QVERIFY(server({QStringLiteral("start")}));
        }
    }

    void cueReachesTheServerWhole_data()
    {
        QTest::addColumn<QList<AudioFormat>>("formats");
        QTest::newRow("44.1 kHz stereo") << QList<AudioFormat>{{44100, 2}};
        QTest::newRow("8 kHz mono") << QList<AudioFormat>{{8000, 1}};
        QTest::newRow("96 kHz, six channels") << QList<AudioFormat>{{96000, 6}};
        // The edges of what the decoder lets through.
        QTest::newRow("the most channels a cue may have")
            << QList<AudioFormat>{{48000, kMaxChannels}};
        QTest::newRow("the highest rate") << QList<AudioFormat>{{kMaxRate, 2}};
        QTest::newRow("the lowest rate") << QList<AudioFormat>{{kMinRate, 1}};
        QTest::newRow("three cues, each in a format of its own")
            << QList<AudioFormat>{{8000, 1}, {22050, 2}, {8000, 1}};
    }

    // Each cue goes out on a stream in its own format.
    void cueReachesTheServerWhole()
    {
        QFETCH(QList<AudioFormat>, formats);
        PulseAudioOutput out;
        QTRY_VERIFY_WITH_TIMEOUT(out.linked(), kLinkTimeoutMs);
        for (const AudioFormat& format : formats) {
            playsWhole(out, click(format));
            if (QTest::currentTestFailed())
                return;
        }
    }

    void closingWithCuesInFlight()
    {
        const PcmCue cue = click({44100, 2});
        int opened = 0;
        for (int round = 0; round < 60; ++round) {
            {
                PulseAudioOutput out;
                // Some rounds close before the link is made, some after.
                if (round % 2 == 0)
                    QTRY_VERIFY_WITH_TIMEOUT(out.linked(), kLinkTimeoutMs);
                // The player is closed the moment the last cue is handed over, as when the
                // program ends right after a click; some rounds let a cue start first.
                for (int i = 0; i < 4; ++i)
                    out.play(cue);
                if (round % 3 == 0)
                    QTest::qWait(5);
                out.stop();
                out.play(cue);
            }
            // Closed: every stream it opened is closed again, none is left to a thread
            // that outlives it.
            QCOMPARE(pulsetap::disconnects.load(), pulsetap::connects.load());
            opened = pulsetap::connects;
        }
        QVERIFY2(opened > 0, "no round opened a stream: the close was never tried with one");
    }

    // Headphones plugged in halfway through a bout: the next cue is heard in them.
    void followsTheDefaultOutput()
    {
        const PcmCue cue = click({44100, 1});
        PulseAudioOutput out;
        QTRY_VERIFY_WITH_TIMEOUT(out.linked(), kLinkTimeoutMs);
        const int first = m_log.streams();
        playsWhole(out, cue);
        QVERIFY(server({QStringLiteral("default"), QStringLiteral("s2")}));
        playsWhole(out, cue);
        QCOMPARE(m_log.sinkOf(first), QStringLiteral("s1"));
        QCOMPARE(m_log.sinkOf(first + 1), QStringLiteral("s2"));
    }

    // The server crashes and is started again: cues while it is gone are silent, and once it
    // is back they are heard again.
    void survivesARestart()
    {
        const PcmCue cue = click({44100, 1});
        PulseAudioOutput out;
        QTRY_VERIFY_WITH_TIMEOUT(out.linked(), kLinkTimeoutMs);
        playsWhole(out, cue);
        QVERIFY(server({QStringLiteral("kill")}));
        QTRY_VERIFY_WITH_TIMEOUT(!out.linked(), kLinkTimeoutMs);
        const int connects = pulsetap::connects;
        for (int i = 0; i < 20; ++i)
            out.play(cue);
        QVERIFY(server({QStringLiteral("start")}));
        QTRY_VERIFY_WITH_TIMEOUT(out.linked(), kLinkTimeoutMs);
        QCOMPARE(pulsetap::connects.load(), connects); // nothing played while it was gone
        playsWhole(out, cue);
    }

    // The game opened before the player's sound server was up: silent, with no hang, until a
    // server comes; heard from then on, found without a cue to prompt it as well as with one.
    void findsALateServer_data()
    {
        QTest::addColumn<bool>("prompted");
        QTest::newRow("found by its own tries") << false;
        QTest::newRow("asked again at a cue") << true;
    }
    void findsALateServer()
    {
        QFETCH(bool, prompted);
        const PcmCue cue = click({44100, 1});
        QVERIFY(server({QStringLiteral("kill")}));
        PulseAudioOutput out;
        const int connects = pulsetap::connects;
        for (int i = 0; i < 20; ++i)
            out.play(cue);
        QTest::qWait(300); // a few tries find nothing
        QVERIFY(!out.linked());
        QCOMPARE(pulsetap::connects.load(), connects);
        QVERIFY(server({QStringLiteral("start")}));
        if (prompted) {
            // The cue that finds the server is played once the link is made.
            const int first = m_log.streams();
            out.play(cue);
            QTRY_VERIFY_WITH_TIMEOUT(m_log.streams() > first, kLinkTimeoutMs);
            QTRY_COMPARE_WITH_TIMEOUT(pulsetap::disconnects.load(), pulsetap::connects.load(),
                                      kLinkTimeoutMs);
            QCOMPARE(m_log.writtenTo(first).mid(m_log.writtenTo(first).indexOf(cue.pcm.left(2)),
                                                cue.pcm.size()),
                     cue.pcm);
        }
        QTRY_VERIFY_WITH_TIMEOUT(out.linked(), kLinkTimeoutMs);
        playsWhole(out, cue);
    }

  private:
    // Plays cue and waits until its stream is let go: it reached the server whole, after and
    // before nothing but silence.
    void playsWhole(PulseAudioOutput& out, const PcmCue& cue)
    {
        const int first = m_log.streams();
        const int disconnectsBefore = pulsetap::disconnects;
        out.play(cue);
        // The stream is let go once the cue and its silent tail have left its buffer.
        QTRY_COMPARE_WITH_TIMEOUT(pulsetap::disconnects.load(), disconnectsBefore + 1, 20000);
        QCOMPARE(m_log.streams(), first + 1);
        const QByteArray sent = m_log.writtenTo(first);
        const qsizetype lead = sent.indexOf(cue.pcm.left(2));
        QVERIFY2(lead >= 0, "the cue never reached the server");
        QCOMPARE(sent.left(lead), QByteArray(lead, '\0'));
        QCOMPARE(sent.mid(lead, cue.pcm.size()), cue.pcm);
        const QByteArray tail = sent.mid(lead + cue.pcm.size());
        QVERIFY2(!tail.isEmpty(), "nothing followed the cue to push it out of the buffer");
        QCOMPARE(tail, QByteArray(tail.size(), '\0'));
    }

    StreamLog m_log;
};

QTEST_MAIN(TestSoundServer)
#include "tst_soundserver.moc"
