// Can Qt Multimedia (6.4) follow the sound system as it changes? The question that chose the
// program's sound library (docs/SOUND.md). Under tools/with_sound_server.sh with two outputs
// (bench/qt_sound_probe.sh runs both modes), it asks Qt for the default output, opens a
// stream on it, and prints which output the server put the stream on:
//   switch  the server is up; the default output is changed to s2 halfway
//   late    no server when Qt is first asked; a server is started halfway

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QThread>
#include <cstdio>

namespace {

void server(const QStringList& args)
{
    QProcess::execute(qEnvironmentVariable("QOR_SOUND_SERVER_CTL"), args);
}

// Runs the event loop for ms, so that Qt hears of changes.
void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Plays a tone on the output Qt calls the default now, and asks the server where it went.
void tryPlay(const char* when)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioSink sink(device, format);
    QIODevice* io = sink.start();
    QByteArray tone(44100, '\0');
    if (io)
        io->write(tone);
    pump(300);
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished();
    QByteArray where = pactl.readAllStandardOutput().trimmed();
    where.replace('\t', ' ').replace('\n', "; ");
    std::printf("%s: Qt's default output \"%s\" (%lld outputs); stream %s; server's streams "
                "(stream, sink, ...): %s\n",
                when, device.id().constData(), (long long)QMediaDevices::audioOutputs().size(),
                io ? "opened" : "refused", where.isEmpty() ? "none" : where.constData());
    std::fflush(stdout);
    sink.stop();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    QMediaDevices devices;
    int told = 0;
    QObject::connect(&devices, &QMediaDevices::audioOutputsChanged, [&] { ++told; });
    if (mode == QLatin1String("switch")) {
        tryPlay("s1 the default");
        server({QStringLiteral("default"), QStringLiteral("s2")});
        pump(3000);
        tryPlay("3 s after s2 became the default");
    } else if (mode == QLatin1String("late")) {
        tryPlay("no server");
        server({QStringLiteral("start")});
        pump(6000);
        tryPlay("6 s after a server started");
    } else {
        std::fprintf(stderr, "usage: qt_sound_probe switch|late\n");
        return 2;
    }
    std::printf("audioOutputsChanged signalled %d times\n", told);
    return 0;
}
