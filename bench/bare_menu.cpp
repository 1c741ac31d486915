// The start-up yardstick as a program of its own: a bare Qt Widgets window with the title
// window's size and menu bar, linked to Qt Widgets and nothing of ours, so it loads only the
// libraries any Qt Widgets program loads. bench_startup starts it beside the program and
// beside the same window run inside its own executable, where every library of the program
// is loaded already. It prints what bench/startupprobe.h says.

#include "startupprobe.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return startupprobe::bareMenuWindow();
}
