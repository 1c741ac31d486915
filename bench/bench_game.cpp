// Times the game window's busiest handlers with a silent sound player: the timed flip, the
// non-timed flip after the bell, New Game (one read and a shuffle) and the opening (two reads
// and a shuffle), all with the bundled deck. Then a flip as the player meets it, from the
// mouse button's release to the window painted, beside the same for a bare Qt window whose
// button only writes a number into a label. Offscreen unless QT_QPA_PLATFORM says otherwise.

#include "cards/gamedata.h"
#include "cards/messageservice.h"
#include "flipper/frmfac.h"
#include "platform/programexit.h"
#include "platform/regularfile.h"
#include "platform/services.h"
#include "platform/shellservice.h"
#include "platform/soundplayer.h"
#include "platform/systemrandomsource.h"
#include "platform/widgets/qorlabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Only counts cues and preloads nothing, so no handler's time includes audio work.
class QuietSound : public SoundPlayer
{
  public:
    int cues = 0;
    void preload(const QStringList&) override {}
    void playSound(const QString&) override { ++cues; }
};

// Any message shown while the deck loads makes main stop with an error.
class CountedMessages : public MessageService
{
  public:
    int shown = 0;
    void showMessage(const QString&, const QString&) override { ++shown; }
};

// Every request to open something reports failure and starts nothing.
class NoShell : public ShellService
{
  public:
    bool shellOpen(const QString&, const QString&, const std::optional<QString>&,
                   const std::optional<QString>&, int) override
    {
        return false;
    }
};

// Ending the program does nothing, so a handler that asks for it leaves the benchmark running.
class NoExit : public ProgramExit
{
  public:
    void endProgram() override {}
};

// Microseconds per timed step, taken over all rounds of one measure call.
struct Figures
{
    double median = 0, mean = 0, p99 = 0;
};

// Runs `setup` (untimed) and `step` (timed) `rounds` times; microseconds per step.
Figures measure(int rounds, const std::function<void()>& setup, const std::function<void()>& step)
{
    std::vector<double> us;
    us.reserve(rounds);
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        setup();
        timer.start();
        step();
        // Nanoseconds become fractional microseconds, e.g. 1234 ns gives 1.234 us; the event
        // processing below comes after the reading and is not counted.
        us.push_back(timer.nsecsElapsed() / 1000.0);
        // Let the window repaint now and then, as it would between clicks.
        if (i % 64 == 0)
            QCoreApplication::processEvents();
    }
    Figures f;
    for (double v : us)
        f.mean += v;
    // rounds must be at least 1, or this divides by zero and the indexes below read an empty
    // vector.
    f.mean /= us.size();
    std::sort(us.begin(), us.end());
    f.median = us[us.size() / 2];
    // After sorting, 20000 rounds give the median at index 10000 and the 99th percentile at index
    // 19800; 3000 rounds give index 2970.
    f.p99 = us[us.size() * 99 / 100];
    return f;
}

// Counts the paints a window gets.
class PaintCount : public QObject
{
  public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The base filter's result is returned, so the paint still reaches the widget after it is
        // counted.
        return QObject::eventFilter(watched, event);
    }
};

// A press and release on the button's middle, then the event loop until the window has
// repainted what changed.
std::function<void()> clickAndPaint(QWidget* button, PaintCount& count)
{
    return [button, &count] {
        const QPointF local(button->width() / 2.0, button->height() / 2.0);
        const QPointF global = button->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The release carries no held buttons, since none is down once it is released.
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        const int before = count.paints;
        // sendEvent delivers at once, so the button's click handler has run before the loop, which
        // only waits for a paint.
        QCoreApplication::sendEvent(button, &press);
        QCoreApplication::sendEvent(button, &release);
        // The cap of 1000 spins ends a step that never repaints, and that time is then counted in
        // full.
        for (int spins = 0; count.paints == before && spins < 1000; ++spins)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    };
}

void print(const char* what, const Figures& f)
{
    std::printf("%-44s median %9.1f us   mean %9.1f us   99th %9.1f us\n", what, f.median, f.mean,
                f.p99);
}

} // namespace

int main(int argc, char* argv[])
{
    // An unset platform becomes offscreen so no display is needed; a platform the caller set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    GameData data;
    SystemRandomSource random;
    CountedMessages messages;
    QuietSound sound;
    NoShell shell;
    NoExit exit;
    const Services services{random,
                            messages,
                            sound,
                            shell,
                            exit,
                            regularFiles(),
                            QStringLiteral("/nowhere"),
                            QStringLiteral(QOR_SAMPLE_DECK)};
    frmFac game(data, services);
    // Loads before showing; the processEvents after show lets the first paint happen before the
    // deck check.
    game.Form_Load();
    game.show();
    QCoreApplication::processEvents();
    if (messages.shown != 0 || data.facsRead != 100) {
        std::fprintf(stderr, "the bundled deck did not read cleanly\n");
        return 1;
    }

    std::printf("Game window, offscreen, %d cards read from %s\n", int(data.facsRead),
                QOR_SAMPLE_DECK);
    // A timed card each time: after the bell, Next Round (untimed) starts the next round.
    print("timed flip (cmdFlip_Click)", measure(
                                            20000,
                                            [&] {
                                                // A clock at "0:00" means the bell has rung, so Next
                                                // Round runs here, outside the timing.
                                                if (game.lblClock->text() == QLatin1String("0:00"))
                                                    game.cmdRound_Click();
                                            },
                                            [&] { game.cmdFlip_Click(); }));
    // After the bell every click turns a non-timed card.
    print("non-timed flip (cmdFlip_Click at 0:00)",
          measure(
              20000,
              [&] {
                  // On the first call this may flip many cards untimed; after that the clock stays
                  // at "0:00" and the loop ends at once.
                  while (game.lblClock->text() != QLatin1String("0:00"))
                      game.cmdFlip_Click();
              },
              [&] { game.cmdFlip_Click(); }));
    print("review pick (cmdPick_Click)", measure(
                                             20000,
                                             [&] {
                                                 // With fewer than two entries in the list, a new
                                                 // round and two flips run before the timed pick.
                                                 if (game.lstFAC->count() < 2) {
                                                     game.cmdRound_Click();
                                                     game.cmdFlip_Click();
                                                     game.cmdFlip_Click();
                                                 }
                                             },
                                             [&] { game.cmdPick_Click(); }));
    // No setup, so each New Game starts from the state the previous one left.
    print("New Game (shuffle, reseed, one read)",
          measure(
              2000, [] {}, [&] { game.mnuNewGame_Click(); }));
    print("opening (two reads, shuffle, New Game)", measure(
                                                        2000, [] {}, [&] { game.Form_Load(); }));

    std::printf("\nFrom the button's release to the window painted, %s platform\n",
                qPrintable(QGuiApplication::platformName()));
    int flips = 0;
    // Counts the Flip button's clicked signals so the check below can confirm every synthetic
    // press and release became a click.
    QObject::connect(game.cmdFlip, &QPushButton::clicked, [&] { ++flips; });
    PaintCount gamePaints;
    game.installEventFilter(&gamePaints);
    // Paint events go to whichever widget repaints, so every child is watched as well as the
    // window.
    for (QWidget* child : game.findChildren<QWidget*>())
        child->installEventFilter(&gamePaints);
    print("game window: Flip", measure(
                                   3000,
                                   [&] {
                                       if (game.lblClock->text() == QLatin1String("0:00"))
                                           game.cmdRound_Click();
                                       // Clears paints still pending from Next Round, so the timed
                                       // step waits for the paint that the flip causes.
                                       QCoreApplication::processEvents();
                                   },
                                   clickAndPaint(game.cmdFlip, gamePaints)));
    // Fewer clicks than rounds would mean some timings measured no flip at all.
    if (flips != 3000) {
        std::fprintf(stderr, "the Flip button took %d of 3000 clicks\n", flips);
        return 1;
    }

    QWidget bare;
    bare.setWindowTitle(QStringLiteral("bare"));
    // The same size and the same button and label geometry as the game window, so the two windows
    // differ only in what the click does.
    bare.setFixedSize(game.size());
    auto* button = new QPushButton(QStringLiteral("Flip"), &bare);
    button->setGeometry(game.cmdFlip->geometry());
    auto* label = new QLabel(&bare);
    label->setGeometry(game.lblClock->geometry());
    int n = 0;
    // The label is the context, so the connection ends with it; n counts clicks for the check
    // below.
    QObject::connect(button, &QPushButton::clicked, label,
                     [&] { label->setText(QString::number(++n)); });
    PaintCount barePaints;
    bare.installEventFilter(&barePaints);
    button->installEventFilter(&barePaints);
    label->installEventFilter(&barePaints);
    // Hiding the game window leaves the bare window as the only one repainting.
    game.hide();
    bare.show();
    QCoreApplication::processEvents();
    print("bare window: button writes a label",
          measure(
              3000, [] { QCoreApplication::processEvents(); }, clickAndPaint(button, barePaints)));
    if (n != 3000) {
        std::fprintf(stderr, "the bare button took %d of 3000 clicks\n", n);
        return 1;
    }
    return 0;
}
