#pragma once
// What a started program tells bench_startup, one line at a time on its standard output:
// "title" when its first window has painted, "titlepeak <kB>" its peak resident memory by
// then, "game <ms>" when it has a second window, and "peak <kB>" as it ends. Shared by the
// children bench_startup runs of itself and by the bare programs it starts (bare_menu), so
// that every yardstick is read the same way. Qt Widgets only.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <utility>

namespace startupprobe {

// The process's peak resident set so far, in kB (0 where the system does not say).
inline long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

inline void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

// The first window has painted: says so at once, then how much memory that took.
inline void sayTitle()
{
    say("title");
    std::printf("titlepeak %ld\n", peakKb());
    std::fflush(stdout);
}

inline void finish()
{
    std::printf("peak %ld\n", peakKb());
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// Runs `then` once, after the watched widget's first paint.
class FirstPaint : public QObject
{
  public:
    explicit FirstPaint(std::function<void()> then) : m_then(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            // After this paint has finished, not inside it.
            QTimer::singleShot(0, std::exchange(m_then, nullptr));
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_then;
};

// A bare window of the title window's size under its menus (File with New Game and Exit,
// Help with About), and nothing else: says when it has painted, and ends. Needs a
// QApplication.
inline int bareMenuWindow()
{
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare menu"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("New Game"));
    file->addAction(QStringLiteral("Exit"));
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));
    auto* client = new QWidget(&window);
    client->setFixedSize(729, 670);
    window.setCentralWidget(client);
    FirstPaint painted([] {
        sayTitle();
        finish();
    });
    window.installEventFilter(&painted);
    window.show();
    return QCoreApplication::exec();
}

} // namespace startupprobe
