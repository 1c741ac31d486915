// The real sound player where there is no sound server (as on a build machine, or a desktop
// whose sound service has not started yet): every cue is silent, no call waits for a server,
// and neither a playable nor a missing file brings a message. That it is heard once a server
// comes is tst_soundserver's to show.

#include "platform/linux/sound/pulseaudiooutput.h"
#include "platform/linux/sound/systemsoundplayer.h"
#include "wavbuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestSystemSound : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase()
    {
        // No server, whatever the machine runs: the client library is sent to a socket
        // that is not there (and does not start a server of its own when given one).
        QVERIFY(m_dir.isValid());
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_dir.filePath("no-server")));
    }

    void noServerIsNoLink()
    {
        PulseAudioOutput out;
        QTest::qWait(300); // a few tries, each finding nothing
        QVERIFY(!out.linked());
    }

    void silentWithoutAWord()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const QString start = m_dir.filePath(QStringLiteral("Start.wav"));
        QFile file(start);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(smallCue()) > 0);
        file.close();
        const QString missing = m_dir.filePath(QStringLiteral("Fac.wav"));
        {
            SystemSoundPlayer player;
            player.preload({start, missing});
            for (int i = 0; i < 100; ++i) {
                player.playSound(start);
                player.playSound(missing);
            }
        }
    }

  private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestSystemSound)
#include "tst_systemsound.moc"
