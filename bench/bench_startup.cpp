// Start-up and memory: from starting the process to the title window's first paint, and the
// process's peak resident memory by then; then, half a second later (a person finding the
// menu), from File > New Game to the game window's first paint; then a round and a half of
// play, and the process's peak resident memory.
// Beside it, a bare Qt Widgets program started the same way by the same executable in the
// same run: a window of the title window's size, then a second one of the game window's
// size; and the two start-up yardsticks, each a bare window under the title window's menu
// bar (a bare window without the menu bar is no fair yardstick: its first text costs Qt on
// Linux the font configuration and the font list, which any window with a menu bar pays):
//   - run by this same executable, where every library of the program is loaded too, so it
//     sees what the program's own code costs: the goal is the title window within 1.10x of
//     its time and of its peak memory;
//   - bare_menu, the same window as a program of its own that links Qt Widgets alone, so it
//     sees what the libraries cost as well (the sound engine's above all): the goal is no
//     worse than 1.16x of its time and 1.24x of its peak memory.
// Each start is a fresh process, all kinds interleaved run by run; the figures are medians.
//
//   bench_startup [runs]          prints the medians and their ratios
//   bench_startup --child qor     (internal) the program's title window, then its game
//   bench_startup --child bare    (internal) two empty QWidgets
//   bench_startup --child menu    (internal) an empty window under a File and a Help menu

#include "cards/gamedata.h"
#include "flipper/frmfac.h"
#include "platform/realservices.h"
#include "platform/systemfontspreload.h"
#include "startupprobe.h"
#include "windows/frmnmain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using startupprobe::finish;
using startupprobe::FirstPaint;
using startupprobe::sayTitle;

constexpr int kMenuPauseMs = 500;

qint64 nowNs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed();
}

void sayMs(const char* what, qint64 sinceNs)
{
    std::printf("%s %.3f\n", what, (nowNs() - sinceNs) / 1e6);
    std::fflush(stdout);
}

int qorChild(SystemFontsPreload& fonts)
{
    // What main.cpp builds before the title window shows, with the build's wave files and
    // the bundled deck.
    auto data = std::make_unique<GameData>();
    RealServices real;
    const Services services = real.services(
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath(),
        QStringLiteral(QOR_SAMPLE_DECK));
    frmnMain window(*data, services);
    std::unique_ptr<FirstPaint> gamePainted;
    qint64 clicked = 0;
    FirstPaint titlePainted([&] {
        sayTitle();
        QTimer::singleShot(kMenuPauseMs, [&] {
            clicked = nowNs();
            window.mnuGame_Click();
            frmFac* game = window.gameWindow();
            gamePainted = std::make_unique<FirstPaint>([game, &clicked] {
                sayMs("game", clicked);
                // A round and a half: 75 cards, Next Round, and the review pick now and then.
                for (int i = 1; i <= 75; ++i) {
                    if (i == 51)
                        game->cmdRound->click();
                    game->cmdFlip->click();
                    if (i % 10 == 0)
                        game->cmdPick->click();
                    QCoreApplication::processEvents();
                }
                finish();
            });
            game->installEventFilter(gamePainted.get());
        });
    });
    window.installEventFilter(&titlePainted);
    fonts.wait();
    window.show();
    return QCoreApplication::exec();
}

int bareChild()
{
    QWidget first;
    first.setWindowTitle(QStringLiteral("bare"));
    first.resize(729, 689);
    QWidget second;
    second.setWindowTitle(QStringLiteral("bare game"));
    second.resize(830, 470);
    qint64 clicked = 0;
    FirstPaint secondPainted([&] {
        sayMs("game", clicked);
        finish();
    });
    second.installEventFilter(&secondPainted);
    FirstPaint firstPainted([&] {
        sayTitle();
        QTimer::singleShot(kMenuPauseMs, [&] {
            clicked = nowNs();
            first.close();
            second.show();
        });
    });
    first.installEventFilter(&firstPainted);
    first.show();
    return QCoreApplication::exec();
}

struct Start
{
    double title = 0, game = 0;
    long titlePeakKb = 0, peakKb = 0;
};

// One fresh process of program: milliseconds from starting it to each window's first paint,
// and its peak.
Start startProgram(const QString& program, const QStringList& arguments)
{
    const QString kind = arguments.isEmpty() ? program : arguments.last();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    Start s;
    for (;;) {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(30000)) {
                std::fprintf(stderr, "the %s child stopped before its windows showed\n",
                             qPrintable(kind));
                std::exit(1);
            }
        }
        const QByteArray line = process.readLine().trimmed();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (line == "title")
            s.title = ms;
        else if (line.startsWith("titlepeak "))
            s.titlePeakKb = line.mid(10).toLong();
        else if (line.startsWith("game "))
            s.game = line.mid(5).toDouble();
        else if (line.startsWith("peak ")) {
            s.peakKb = line.mid(5).toLong();
            break;
        }
    }
    process.waitForFinished(30000);
    return s;
}

// One fresh child of this executable.
Start startOnce(const QString& kind)
{
    return startProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind});
}

// The bare window with the menu bar as a program of its own, beside this executable.
QString bareMenuProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bare_menu");
}

template <typename T> T median(const std::vector<Start>& starts, T Start::*figure)
{
    std::vector<T> v;
    for (const Start& s : starts)
        v.push_back(s.*figure);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double megabytes(const std::vector<Start>& starts, long Start::*figure)
{
    return median(starts, figure) / 1024.0;
}

// The start-up goals: the title window within these ratios of the bare window with its menu
// bar, run by this executable, and run as a program of its own.
constexpr double kGoalTimeRatio = 1.10;
constexpr double kGoalMemoryRatio = 1.10;
constexpr double kGoalSeparateTimeRatio = 1.16;
constexpr double kGoalSeparateMemoryRatio = 1.24;

void sayGoal(const char* what, double yardstick, double qor, const char* unit, double goal)
{
    const double ratio = qor / yardstick;
    std::printf("  %-36s %8.1f %s %8.1f %s %6.2fx  %s (at most %.2fx)\n", what, yardstick, unit,
                qor, unit, ratio, ratio <= goal ? "met" : "NOT met", goal);
}

// The title window's time and peak memory held against one yardstick's, and its goals.
void sayGoals(const char* yardstickName, const std::vector<Start>& yardstick,
              const std::vector<Start>& qor, double timeGoal, double memoryGoal)
{
    std::printf("goal, against %s:\n", yardstickName);
    sayGoal("start to title window painted", median(yardstick, &Start::title),
            median(qor, &Start::title), "ms", timeGoal);
    sayGoal("peak resident memory at the title", megabytes(yardstick, &Start::titlePeakKb),
            megabytes(qor, &Start::titlePeakKb), "MB", memoryGoal);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::string(argv[1]) == "--child") {
        if (std::string(argv[2]) != "qor") {
            QApplication app(argc, argv);
            return std::string(argv[2]) == "menu" ? startupprobe::bareMenuWindow() : bareChild();
        }
        // As main.cpp starts it, before the application object.
        SystemFontsPreload fonts;
        QApplication app(argc, argv);
        return qorChild(fonts);
    }

    QCoreApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 21;
    const QString separateProgram = bareMenuProgram();
    // One of each first, not counted: it fills the disk cache for all.
    startOnce(QStringLiteral("bare"));
    startOnce(QStringLiteral("menu"));
    startProgram(separateProgram, {});
    startOnce(QStringLiteral("qor"));
    std::vector<Start> bare, menu, separate, qor;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so a change in the machine's load touches all four alike.
        bare.push_back(startOnce(QStringLiteral("bare")));
        menu.push_back(startOnce(QStringLiteral("menu")));
        separate.push_back(startProgram(separateProgram, {}));
        qor.push_back(startOnce(QStringLiteral("qor")));
    }
    std::printf("medians of %d fresh processes each      bare Qt    QOR Flipper   ratio\n", runs);
    auto row = [](const char* what, double b, double q, const char* unit) {
        std::printf("  %-36s %8.1f %s %8.1f %s %6.2fx\n", what, b, unit, q, unit, q / b);
    };
    row("start to title window painted", median(bare, &Start::title), median(qor, &Start::title),
        "ms");
    row("New Game to game window painted", median(bare, &Start::game), median(qor, &Start::game),
        "ms");
    row("peak resident memory at the title", megabytes(bare, &Start::titlePeakKb),
        megabytes(qor, &Start::titlePeakKb), "MB");
    row("peak resident memory, end of play", megabytes(bare, &Start::peakKb),
        megabytes(qor, &Start::peakKb), "MB");
    std::printf("the bare window with the title window's menu bar: painted in %.1f ms (%.2fx), "
                "%.1f MB at the title (%.2fx)\n",
                median(menu, &Start::title),
                median(menu, &Start::title) / median(bare, &Start::title),
                megabytes(menu, &Start::titlePeakKb),
                megabytes(menu, &Start::titlePeakKb) / megabytes(bare, &Start::titlePeakKb));
    sayGoals("the bare window with the title window's menu bar, run by this executable (every "
             "library loaded)",
             menu, qor, kGoalTimeRatio, kGoalMemoryRatio);
    sayGoals("the same window as a program of its own (bare_menu, Qt Widgets alone)", separate, qor,
             kGoalSeparateTimeRatio, kGoalSeparateMemoryRatio);
    // Each run's ratio against each yardstick, so the spread is seen beside the medians.
    std::printf("run by run, title window time against (same executable / own program):");
    for (int i = 0; i < runs; ++i)
        std::printf(" %.2f/%.2f", qor[i].title / menu[i].title, qor[i].title / separate[i].title);
    std::printf("\n");
    return 0;
}
