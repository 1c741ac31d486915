// What a click pays the sound engine while the sound server changes under it: the time
// playSound takes to return (the whole of what a click's cue costs the user-interface thread),
// with the server there, gone (killed), hanging (stopped: it takes connections and answers
// nothing) and back again. Runs under tools/with_sound_server.sh, whose control script
// changes the server; bench/cue_click.sh does that.
//   cue_click [clicks per state, default 200]

#include "platform/linux/sound/systemsoundplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

void server(const QStringList& args)
{
    QProcess::execute(qEnvironmentVariable("QOR_SOUND_SERVER_CTL"), args);
}

// Clicks every 30 ms, each cutting the cue before (as fast clicking does), and prints the
// median, 99th percentile and largest time playSound took, in µs.
void clicks(SoundPlayer& player, const QString& cue, int count, const char* state)
{
    std::vector<double> us;
    for (int i = 0; i < count; ++i) {
        const auto before = std::chrono::steady_clock::now();
        player.playSound(cue);
        const auto after = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(after - before).count());
        QThread::msleep(30);
    }
    std::sort(us.begin(), us.end());
    std::printf("%-34s playSound returns in  median %6.1f us  p99 %7.1f us  max %7.1f us\n", state,
                us[us.size() / 2], us[us.size() * 99 / 100], us.back());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const QString cue = QDir(QCoreApplication::applicationDirPath()).filePath("../Fac.wav");
    SystemSoundPlayer player;
    player.preload({cue});
    QThread::msleep(500);
    clicks(player, cue, count, "server there");
    server({"kill"});
    clicks(player, cue, count, "server gone");
    server({"start"});
    QThread::msleep(3000);
    clicks(player, cue, count, "server back");
    server({"pause"});
    clicks(player, cue, count, "server hanging");
    server({"resume"});
    QThread::msleep(3000);
    clicks(player, cue, count, "server answering again");
    return 0;
}
