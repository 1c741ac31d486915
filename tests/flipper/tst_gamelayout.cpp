// The game window as built: every control by its name, where it lies, how it looks, what
// lies above what, the tab order, what a screen reader hears, and hostile card texts.

#include "gamefixture.h"
#include "platform/widgets/qorfaces.h"

#include <QAccessible>
#include <QAction>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>

namespace {

// One control's expected parent and rectangle, given in twips and turned into pixels by pixels()
// before it is compared.
struct Place
{
    const char* name;
    // The objectName of the expected parent widget; the central widget must carry the name
    // "client" for those rows to match.
    const char* container;
    int left, top, width, height;
};

// The layout tables in twips, written out again so that a slip in either copy shows.
const Place kPlaces[] = {
    {"Image1", "client", 120, 120, 4725, 6540},    {"imgFAC", "client", 130, 130, 3960, 5900},
    {"lblCF", "client", 1380, 990, 495, 250},      {"lblRN", "client", 3120, 990, 960, 250},
    {"lblRes", "client", 2400, 1290, 1635, 255},   {"lblPos", "client", 2400, 1600, 1680, 255},
    {"lblKD", "client", 1400, 1930, 495, 255},     {"lblKD2", "client", 3330, 1930, 495, 250},
    {"lblKOR", "client", 1400, 2230, 495, 255},    {"lblKDC", "client", 3330, 2230, 495, 250},
    {"lblJ1", "client", 830, 2560, 495, 255},      {"lblJ2", "client", 2160, 2560, 495, 250},
    {"lblJ3", "client", 3550, 2560, 495, 250},     {"lblCond", "client", 150, 2880, 3930, 960},
    {"lblInj", "client", 150, 3900, 3930, 1050},   {"lblSA", "client", 150, 5000, 3930, 1020},
    {"lblCFb", "fraFAC", 1350, 980, 495, 255},     {"lblRNb", "fraFAC", 3120, 980, 960, 255},
    {"lblResb", "fraFAC", 2400, 1290, 1635, 255},  {"lblPosb", "fraFAC", 2390, 1600, 1680, 255},
    {"lblKDb", "fraFAC", 1400, 1940, 495, 255},    {"lblKD2b", "fraFAC", 3340, 1940, 495, 255},
    {"lblKORb", "fraFAC", 1400, 2230, 495, 255},   {"lblKDCb", "fraFAC", 3340, 2230, 495, 255},
    {"lblJ1b", "fraFAC", 840, 2560, 495, 255},     {"lblJ2b", "fraFAC", 2175, 2560, 495, 255},
    {"lblJ3b", "fraFAC", 3555, 2560, 495, 255},    {"lblCondb", "fraFAC", 150, 2880, 3930, 960},
    {"lblInjb", "fraFAC", 150, 3900, 3930, 1050},  {"lblSAb", "fraFAC", 150, 4995, 3930, 1020},
    {"Label1_0", "client", 380, 990, 495, 255},    {"Label1_1", "client", 2380, 990, 495, 255},
    {"Label1_2", "client", 400, 1290, 1935, 255},  {"Label1_3", "client", 400, 1600, 1935, 255},
    {"Label1_4", "client", 550, 1930, 495, 255},   {"Label1_5", "client", 550, 2230, 495, 255},
    {"Label1_6", "client", 2540, 1930, 495, 255},  {"Label1_7", "client", 2540, 2230, 495, 255},
    {"Label1_8", "client", 300, 2560, 495, 255},   {"Label1_9", "client", 1630, 2560, 495, 255},
    {"Label1_10", "client", 3020, 2560, 495, 255}, {"Label1_21", "fraFAC", 450, 980, 495, 255},
    {"Label1_20", "fraFAC", 2440, 980, 495, 255},  {"Label1_11", "fraFAC", 400, 1290, 1935, 255},
    {"Label1_12", "fraFAC", 400, 1620, 1935, 240}, {"Label1_19", "fraFAC", 580, 1940, 495, 255},
    {"Label1_18", "fraFAC", 580, 2240, 495, 255},  {"Label1_17", "fraFAC", 2570, 1940, 495, 255},
    {"Label1_16", "fraFAC", 2570, 2240, 495, 255}, {"Label1_15", "fraFAC", 340, 2560, 495, 255},
    {"Label1_14", "fraFAC", 1680, 2560, 495, 255}, {"Label1_13", "fraFAC", 3060, 2560, 495, 255},
    {"Image2", "client", 5040, 120, 2715, 2085},   {"lblClock", "client", 5790, 2400, 1215, 495},
    {"cmdFlip", "client", 5790, 3120, 1215, 495},  {"Label4", "client", 6030, 3840, 735, 255},
    {"lblRound", "client", 6030, 4080, 735, 495},  {"cmdRound", "client", 5790, 4800, 1215, 495},
    {"Label2", "client", 5910, 5685, 975, 450},    {"lblKI", "client", 5910, 6120, 975, 450},
    {"cboKI", "client", 5910, 6120, 1250, 480},    {"fraFAC", "client", 8040, 0, 4215, 6255},
    {"Image3", "fraFAC", 120, 120, 3990, 5925},    {"imgFAC2", "fraFAC", 140, 150, 3960, 5895},
    {"cmdPick", "client", 9180, 6360, 1935, 495},  {"lstFAC", "client", 4800, 2400, 855, 4125},
    {"lblNo", "client", 5520, 0, 495, 300},        {"cmdFlip2", "client", 2400, 6960, 1575, 495},
};

// Turns twips into pixels at 15 twips per pixel, rounding a remainder of 8 or more up: 250 twips
// is 257 / 15 = 17 px, 7 twips is 14 / 15 = 0 px.
int pixels(int twips)
{
    return (twips + 7) / 15;
}

// Returns at the first pixel whose RGB matches, and returns false only after scanning the whole
// image, so it costs width times height on a miss.
bool hasColour(const QImage& image, QRgb colour)
{
    // Masking with 0xffffff drops alpha on both sides, so the pixel format of a grabbed image
    // cannot hide a match.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                return true;
    return false;
}

} // namespace

// Each slot builds its own Game, so no slot sees the clicks or flips of another.
class GameLayoutTest : public QObject
{
    Q_OBJECT

  private slots:
    void window();
    void controlPlaces_data();
    void controlPlaces();
    void texts();
    void fonts_data();
    void fonts();
    void colours();
    void cursors();
    void stackingTable();
    void coversLieAboveTheirCards();
    void tabOrder();
    void screenReader();
    void hostileCard();
};

void GameLayoutTest::window()
{
    Game g;
    frmFac& w = *g.w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Korvane II - QOR Flipper"));
    QCOMPARE(w.centralWidget()->size(), QSize(830, 470));
    // The 830 x 470 client is the central widget, so the whole window adds the menu bar's height
    // on top of it.
    QCOMPARE(w.size(), QSize(830, 470 + w.menuBar()->height()));
    // Equal minimum and maximum sizes keep the window at a fixed size.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    // The 64 x 64 icon with the sizes drawn for small places: the window opens after the
    // title window has painted, so it takes them all at once.
    QList<QSize> iconSizes = w.windowIcon().availableSizes();
    // availableSizes promises no order, so the list is sorted by width before the comparison.
    std::sort(iconSizes.begin(), iconSizes.end(),
              [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(iconSizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
    // One top-level command on the menu bar, no submenu.
    const QList<QAction*> items = w.menuBar()->actions();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0], w.mnuNewGame);
    QCOMPARE(items[0]->text(), QStringLiteral("New Game"));
    QVERIFY(items[0]->menu() == nullptr);
    QVERIFY(items[0]->shortcut().isEmpty());
    // Centred on the screen when first shown.
    const QPoint centre = w.screen()->availableGeometry().center();
    // Allows 2 pixels of Manhattan distance for rounding when the window is centred, and prints
    // the actual centre if the check fails.
    QVERIFY2((w.frameGeometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2")
                            .arg(w.frameGeometry().center().x())
                            .arg(w.frameGeometry().center().y())));
    // White client area and review frame.
    for (QWidget* white : {w.centralWidget(), w.fraFAC}) {
        // Without autoFillBackground the palette's Window colour would not be painted, so both
        // checks are needed for white to show.
        QVERIFY(white->autoFillBackground());
        QCOMPARE(white->palette().color(QPalette::Window), QColor(Qt::white));
    }
}

// One row per kPlaces entry, named after its control. For example lblCF {1380, 990, 495, 250}
// becomes QRect(92, 66, 33, 17).
void GameLayoutTest::controlPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("rect");
    for (const Place& p : kPlaces)
        QTest::newRow(p.name) << QString::fromLatin1(p.name) << QString::fromLatin1(p.container)
                              << QRect(pixels(p.left), pixels(p.top), pixels(p.width),
                                       pixels(p.height));
}

void GameLayoutTest::controlPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, rect);
    Game g(fixtureDeck(), false);
    auto* control = g.w->findChild<QWidget*>(name);
    QVERIFY(control);
    // Geometry is relative to the parent, so the parent is checked first to make the rectangle
    // comparison meaningful.
    QCOMPARE(control->parentWidget()->objectName(), container);
    QCOMPARE(control->geometry(), rect);
}

void GameLayoutTest::texts()
{
    Game g(fixtureDeck(), false);
    frmFac& w = *g.w;
    const char* captions[] = {
        "CF:", "RN:", "RESULT:", "RING POSITION:", "KD:", "KOR:", "KD2:", "KDC:",
        "J1:", "J2:", "J3:"};
    // review[i] is the index of the review-frame twin of main caption i. For example "CF:" is in
    // Label1_0 on the client and in Label1_21 in fraFAC, as kPlaces places them.
    const int review[] = {21, 20, 11, 12, 19, 18, 17, 16, 15, 14, 13};
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(w.Label1[i]->text(), QString::fromLatin1(captions[i]));
        QCOMPARE(w.Label1[review[i]]->text(), QString::fromLatin1(captions[i]));
        // Only the main captions are checked for the Label1_<index> naming. The review twins are
        // reached only through the Label1 array.
        QCOMPARE(w.Label1[i]->objectName(), QStringLiteral("Label1_%1").arg(i));
    }
    QCOMPARE(w.lblClock->text(), QStringLiteral("3:00"));
    QCOMPARE(w.lblRound->text(), QStringLiteral("1"));
    QCOMPARE(w.Label4->text(), QStringLiteral("ROUND"));
    QCOMPARE(w.Label2->text(), QStringLiteral(" KILLER INSTINCT"));
    QCOMPARE(w.cmdFlip->text(), QStringLiteral("Flip QOR"));
    QCOMPARE(w.cmdRound->text(), QStringLiteral("Next Round"));
    QCOMPARE(w.cmdPick->text(), QStringLiteral("Pick Random FAC"));
    QCOMPARE(w.cmdFlip2->text(), QStringLiteral("Flip Non-Timed FAC"));
    QStringList items;
    for (int i = 0; i < w.cboKI->count(); ++i)
        items << w.cboKI->itemText(i);
    QCOMPARE(items, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QVERIFY(w.cboKI->isEditable());
    // The editable box holds ten items but starts with no text chosen.
    QCOMPARE(w.cboKI->currentText(), QString());
    // NoInsert keeps typed text from being added as an eleventh item.
    QCOMPARE(w.cboKI->insertPolicy(), QComboBox::NoInsert);
    QVERIFY(!w.lstFAC->isSortingEnabled());
    // Created state, before the opening runs.
    QVERIFY(!w.cmdRound->isEnabled());
    QVERIFY(!w.cmdFlip2->isEnabled() && w.cmdFlip2->isHidden());
    QVERIFY(w.cboKI->isHidden() && w.lstFAC->isHidden() && w.lblNo->isHidden());
    // Headings and labels that the layout aligns right or centre.
    QCOMPARE(w.Label1[2]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(w.Label1[0]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(w.lblCF->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(w.lblRes->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(w.lblClock->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Only the six long-text labels show ampersands as they stand.
    for (QorLabel* l : {w.lblCond, w.lblInj, w.lblSA, w.lblCondb, w.lblInjb, w.lblSAb})
        QVERIFY(!l->accessKeys());
    // These labels treat "&" as an access-key marker. hostileCard relies on this when a lone "&"
    // disappears and "&&" shows as one "&".
    for (QorLabel* l : {w.lblRes, w.lblPos, w.lblJ1, w.lblResb, w.lblKI, w.Label1[3]})
        QVERIFY(l->accessKeys());
}

// A sample from both panels and the side column: face name, point size and bold. The face is
// compared in a platform-specific way in fonts().
void GameLayoutTest::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::newRow("lblCF") << "lblCF"
                           << "Arial" << 9.75 << true;
    QTest::newRow("lblRNb") << "lblRNb"
                            << "Arial" << 9.75 << true;
    QTest::newRow("lblRes") << "lblRes"
                            << "MS Sans Serif" << 9.75 << true;
    QTest::newRow("lblKDCb") << "lblKDCb"
                             << "MS Sans Serif" << 9.75 << true;
    QTest::newRow("lblCond") << "lblCond"
                             << "Arial Narrow" << 8.25 << true;
    QTest::newRow("lblSAb") << "lblSAb"
                            << "Arial Narrow" << 8.25 << true;
    QTest::newRow("Label1_3") << "Label1_3"
                              << "Arial" << 9.75 << true;
    QTest::newRow("Label1_17") << "Label1_17"
                               << "Arial" << 9.75 << true;
    QTest::newRow("lblClock") << "lblClock"
                              << "MS Sans Serif" << 18.0 << true;
    QTest::newRow("cmdFlip") << "cmdFlip"
                             << "MS Sans Serif" << 8.25 << true;
    QTest::newRow("Label4") << "Label4"
                            << "MS Sans Serif" << 8.25 << true;
    QTest::newRow("lblRound") << "lblRound"
                              << "MS Sans Serif" << 18.0 << true;
    QTest::newRow("cmdRound") << "cmdRound"
                              << "MS Sans Serif" << 8.25 << true;
    QTest::newRow("Label2") << "Label2"
                            << "MS Sans Serif" << 8.25 << true;
    QTest::newRow("lblKI") << "lblKI"
                           << "MS Sans Serif" << 13.5 << true;
    QTest::newRow("cboKI") << "cboKI"
                           << "MS Sans Serif" << 13.5 << false;
    QTest::newRow("cmdPick") << "cmdPick"
                             << "MS Sans Serif" << 8.25 << true;
    QTest::newRow("lblNo") << "lblNo"
                           << "MS Sans Serif" << 12.0 << true;
    QTest::newRow("cmdFlip2") << "cmdFlip2"
                              << "MS Sans Serif" << 8.25 << true;
}

void GameLayoutTest::fonts()
{
    QFETCH(QString, name);
    QFETCH(QString, face);
    QFETCH(double, points);
    QFETCH(bool, bold);
    Game g(fixtureDeck(), false);
    auto* control = g.w->findChild<QWidget*>(name);
    QVERIFY(control);
    const QFont font = control->font();
    // These point sizes are exact binary fractions (9.75, 8.25, 13.5), so the double comparison
    // does not depend on rounding.
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.bold(), bold);
#ifdef Q_OS_WIN
    // Windows draws each face with one that every Windows has: the scalable Microsoft Sans
    // Serif for the bitmap MS Sans Serif, and Arial narrowed where Arial Narrow is missing.
    QString want = face;
    int stretch = QFont::AnyStretch;
    if (face == QLatin1String("MS Sans Serif")) {
        want = QStringLiteral("Microsoft Sans Serif");
    } else if (face == QLatin1String("Arial Narrow") && !QFontDatabase::hasFamily(face)) {
        want = QStringLiteral("Arial");
        stretch = kArialNarrowStretch;
    }
    // Exactly one family is asked for, so no fallback list hides a wrong face.
    QCOMPARE(font.families(), QStringList{want});
    QCOMPARE(font.stretch(), stretch);
    // Under Wine, the faces are there only in the prefix of the faces run (wine_faces).
    if (QFontInfo(font).family() != want)
        QSKIP(qPrintable("the face " + want + " is not installed here; it resolves to " +
                         QFontInfo(font).family()));
    // Ends the slot on Windows so that the substitute faces below, meant for other platforms, are
    // never checked there.
    return;
#endif
    // The named face, or its stand-in from the packages the play command installs.
    const QString used = QFontInfo(font).family();
    // Elsewhere, a metric-compatible Liberation face is accepted in place of the named one, and
    // the face actually used is printed on failure.
    if (face == QLatin1String("Arial"))
        QVERIFY2(used == "Arial" || used == "Liberation Sans", qPrintable(used));
    else if (face == QLatin1String("Arial Narrow"))
        QVERIFY2(used == "Arial Narrow" || used == "Liberation Sans Narrow", qPrintable(used));
    else
        QVERIFY2(used == "MS Sans Serif" || used == "Liberation Sans", qPrintable(used));
}

void GameLayoutTest::colours()
{
    Game g(fixtureDeck(), false);
    frmFac& w = *g.w;
    const QColor white(255, 255, 255), red(255, 0, 0), yellow(255, 255, 0), blue(0, 0, 255),
        grey(224, 224, 224);
    QCOMPARE(w.lblClock->textColour(), yellow);
    QCOMPARE(w.lblRound->textColour(), blue);
    QCOMPARE(w.lblRound->fillColour(), grey);
    QCOMPARE(w.lblKI->textColour(), white);
    QCOMPARE(w.lblKI->fillColour(), red);
    QCOMPARE(w.Label2->textColour(), red);
    QCOMPARE(w.lblCF->fillColour(), white);
    QCOMPARE(w.lblSAb->fillColour(), white);
    QCOMPARE(w.Label1[7]->fillColour(), white);
    for (QorLabel* l : {w.Label4, w.lblRound, w.Label2, w.lblKI})
        QVERIFY(l->hasBorder());
    for (QorLabel* l : {w.lblClock, w.lblCF, w.lblSA, w.Label1[0], w.Label1[21], w.lblNo})
        QVERIFY(!l->hasBorder());
    // What the clock label actually draws: yellow on its fill, in a box with no frame.
    const QImage clock = w.lblClock->grab().toImage();
    // The corner pixel is the fill colour itself, so nothing like a frame is drawn at the edge of
    // the clock.
    QCOMPARE(clock.pixelColor(0, 0), w.lblClock->fillColour());
    QVERIFY(hasColour(clock, yellow.rgb()));
    const QImage ki = w.lblKI->grab().toImage();
    // lblKI has a border, so its corner pixel is black while its centre shows the red fill.
    QCOMPARE(ki.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(ki.pixelColor(ki.width() / 2, ki.height() / 2), red);
}

void GameLayoutTest::cursors()
{
    Game g(fixtureDeck(), false);
    frmFac& w = *g.w;
    for (QWidget* hand :
         std::initializer_list<QWidget*>{w.cmdFlip, w.cmdRound, w.cmdPick, w.cmdFlip2, w.lblKI}) {
        // Each hand is a 32 x 32 bitmap cursor with its hot spot at (12, 1). The
        // device-independent size keeps the check the same at any screen scale.
        QCOMPARE(hand->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(hand->cursor().hotSpot(), QPoint(12, 1));
        QCOMPARE(hand->cursor().pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    }
    for (QWidget* arrow : std::initializer_list<QWidget*>{w.Image1, w.imgFAC, w.lblCF, w.Label2,
                                                          w.lblClock, w.fraFAC, w.centralWidget()})
        QCOMPARE(arrow->cursor().shape(), Qt::ArrowCursor);
}

// Qt paints sibling widgets in children() order, so a later index lies higher in the stack. Each
// list must run from higher to lower.
void GameLayoutTest::stackingTable()
{
    Game g(fixtureDeck(), false);
    frmFac& w = *g.w;
    // Top to bottom, as the layout lists them; the windowed controls lie above them all.
    const QList<QWidget*> window{
        w.imgFAC,    w.Image2,    w.Label4,    w.lblKI,     w.Label2,    w.Label1[10], w.Label1[9],
        w.Label1[8], w.Label1[7], w.Label1[6], w.Label1[5], w.Label1[4], w.Label1[3],  w.Label1[2],
        w.Label1[1], w.Label1[0], w.lblSA,     w.lblInj,    w.lblCond,   w.lblRound,   w.lblClock,
        w.lblNo,     w.lblJ3,     w.lblJ2,     w.lblJ1,     w.lblKDC,    w.lblKOR,     w.lblKD2,
        w.lblKD,     w.lblRes,    w.lblRN,     w.lblCF,     w.lblPos,    w.Image1};
    const QList<QWidget*> frame{
        w.imgFAC2,    w.Label1[21], w.Label1[20], w.Label1[19], w.Label1[18], w.Label1[17],
        w.Label1[16], w.Label1[15], w.Label1[14], w.Label1[13], w.lblCondb,   w.lblInjb,
        w.lblSAb,     w.lblJ1b,     w.lblJ2b,     w.lblJ3b,     w.lblKDb,     w.lblKD2b,
        w.lblKORb,    w.lblKDCb,    w.lblPosb,    w.lblResb,    w.Label1[12], w.Label1[11],
        w.lblCFb,     w.lblRNb,     w.Image3};
    for (const QList<QWidget*>* order : {&window, &frame}) {
        // All widgets in one list share the parent of its first entry, so one children() list
        // serves the whole order.
        const QObjectList children = order->first()->parentWidget()->children();
        for (int i = 1; i < order->size(); ++i)
            QVERIFY2(children.indexOf(order->at(i - 1)) > children.indexOf(order->at(i)),
                     qPrintable(order->at(i - 1)->objectName() + " below " +
                                order->at(i)->objectName()));
    }
    const QObjectList children = w.centralWidget()->children();
    // imgFAC is the top of the window list, so each windowed control must lie above every label
    // and picture on the client.
    for (QWidget* windowed : std::initializer_list<QWidget*>{
             w.fraFAC, w.lstFAC, w.cmdFlip, w.cmdRound, w.cmdFlip2, w.cboKI, w.cmdPick})
        QVERIFY(children.indexOf(windowed) > children.indexOf(w.imgFAC));
}

// While the card pictures are showing, they cover the labels of their panels. Once they are
// hidden, each label is the topmost widget at its own centre.
void GameLayoutTest::coversLieAboveTheirCards()
{
    Game g;
    frmFac& w = *g.w;
    const QList<QorLabel*> main{w.lblPos,    w.lblCF,     w.lblRN,  w.lblRes, w.lblKD,
                                w.lblKD2,    w.lblKOR,    w.lblKDC, w.lblJ1,  w.lblJ2,
                                w.lblJ3,     w.lblCond,   w.lblInj, w.lblSA,  w.Label1[0],
                                w.Label1[3], w.Label1[10]};
    const QList<QorLabel*> review{w.lblPosb, w.lblCFb,  w.lblRNb,     w.lblResb,
                                  w.lblKDb,  w.lblKD2b, w.lblKORb,    w.lblKDCb,
                                  w.lblJ1b,  w.lblJ2b,  w.lblJ3b,     w.lblCondb,
                                  w.lblInjb, w.lblSAb,  w.Label1[11], w.Label1[21]};
    auto top = [](QWidget* control) {
        // childAt returns the topmost visible child at a point, so a hidden picture no longer
        // counts and the label underneath is found.
        return control->parentWidget()->childAt(control->geometry().center());
    };
    for (QorLabel* l : main)
        QCOMPARE(top(l), static_cast<QWidget*>(w.imgFAC));
    for (QorLabel* l : review)
        QCOMPARE(top(l), static_cast<QWidget*>(w.imgFAC2));
    g.flips(2);
    g.click(w.cmdPick);
    // Uncovered, each label lies above its card picture.
    for (QList<QorLabel*> labels : {main, review})
        for (QorLabel* l : labels)
            QCOMPARE(top(l), static_cast<QWidget*>(l));
    // Clicking where the hidden non-timed button lies does nothing.
    const int flips = g.data.facCount;
    // The offset (10, 3) puts the click inside the button's rectangle rather than on its edge.
    QTest::mouseClick(w.centralWidget(), Qt::LeftButton, {},
                      w.cmdFlip2->geometry().topLeft() + QPoint(10, 3));
    // The flip count is unchanged, so the click triggered no flip.
    QCOMPARE(g.data.facCount, flips);
}

void GameLayoutTest::tabOrder()
{
    Game g;
    frmFac& w = *g.w;
    // Sends Tab to the focused widget and returns the widget that holds focus afterwards.
    auto tab = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    QCOMPARE(QApplication::focusWidget(), w.cmdFlip);
    // Next Round disabled, the list hidden, the non-timed button hidden: straight to Pick.
    QCOMPARE(tab(), w.cmdPick);
    QCOMPARE(tab(), w.cmdFlip);

    // Once the round has ended and lblKI has been clicked, Next Round and the KI box join the tab
    // order between Flip and Pick.
    g.toEndOfRound();
    g.click(w.lblKI);
    // Focus is set to Flip QOR so that the order is walked from a known start.
    w.cmdFlip->setFocus();
    QCOMPARE(tab(), w.cmdRound);
    QCOMPARE(tab(), w.cboKI);
    QCOMPARE(tab(), w.cmdPick);
    QCOMPARE(tab(), w.cmdFlip);
}

void GameLayoutTest::screenReader()
{
    Game g;
    frmFac& w = *g.w;
    g.flip();
    // deck[1] is the card the first flip drew, and the fixture texts below carry its number.
    const int card = g.data.deck[1];
    const QList<QorLabel*> labels = w.findChildren<QorLabel*>();
    // 22 Label1 captions, 14 main card labels, 14 review labels, plus lblClock, Label4, lblRound,
    // Label2, lblKI and lblNo.
    QCOMPARE(labels.size(), 22 + 14 + 14 + 6);
    // No label has an accessibleName set, yet the interfaces below report names, so the names come
    // from each label's text through its accessible interface.
    for (QorLabel* l : labels)
        QVERIFY2(l->accessibleName().isEmpty(), qPrintable(l->objectName()));

    struct Expect
    {
        QWidget* control;
        QString name;
        QString description;
    };
    const QList<Expect> expected{
        {w.lblPos, "Pos " + QString::number(card), "Ring position"},
        {w.lblRes, "Res " + QString::number(card), "Result"},
        {w.lblCF, QString::number(card), "CF"},
        {w.lblCond, "Cond " + QString::number(card), "Condition"},
        {w.lblClock, "2:57", "Round clock"},
        {w.lblRound, "1", "Round"},
        {w.lblKI, "", "Killer Instinct"},
        {w.Label1[3], "RING POSITION:", ""},
        {w.cmdFlip, "Flip QOR", ""},
        {w.cmdPick, "Pick Random FAC", ""},
        {w.cmdRound, "Next Round", ""},
    };
    for (const Expect& e : expected) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(e.control);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), e.name);
        // An empty description in the table means the description is not checked for that control.
        if (!e.description.isEmpty())
            QCOMPARE(face->text(QAccessible::Description), e.description);
    }
    QVERIFY(QAccessible::queryAccessibleInterface(w.lblSAb)
                ->text(QAccessible::Description)
                .contains(QStringLiteral("Special action")));
    QCOMPARE(QAccessible::queryAccessibleInterface(w.imgFAC2)->text(QAccessible::Name),
             QStringLiteral("Recalled card face down"));
}

// A card whose fields hold markup, an image tag, ampersands and 10,000 characters must be stored
// and reported as it stands, yet drawn as plain text with no picture loaded.
void GameLayoutTest::hostileCard()
{
    QTemporaryDir pictures;
    const QString red = pictures.filePath(QStringLiteral("red.png"));
    QImage solid(60, 20, QImage::Format_RGB32);
    solid.fill(QColor(255, 0, 0));
    // The picture file must exist for the later QLabel check to load it and show red.
    QVERIFY(solid.save(red));

    const QString html = "<img src=" + red + " width=60 height=20><b>Bold</b> & more";
    const QString cond = "Cond & more && <i>x</i>";
    // 1666 times six characters is 9,996, and the four letters of "WXYZ" make 10,000.
    const QString huge = QString(QStringLiteral("Words ")).repeated(1666) + "WXYZ"; // 10,000
    QCOMPARE(huge.size(), 10000);
    // The field editor rewrites only cards 1 and 2, wrapping each field in quotes. The field
    // indexes are those named in the trailing comments.
    Game g(fixtureDeck(100, [&](int k, QStringList& f) {
        if (k > 2)
            return;
        f[4] = '"' + html + '"';  // Res
        f[9] = "\"&&\"";          // J1
        f[12] = '"' + cond + '"'; // Cond
        f[14] = '"' + huge + '"'; // SA
    }));
    frmFac& w = *g.w;
    g.data.curFAC = 1;
    // The review panel shows card 1 through pickFAC2.
    w.pickFAC2();
    w.lstFAC->addItems({"1", "2"});
    g.world.random.push({0.0});
    g.click(w.cmdPick);
    g.click(w.cmdFlip); // uncovers the main panel (a timed card replaces card 1)
    g.data.curFAC = 1;
    // The flip put a timed card on the main panel, so card 1 is picked again for the review panel.
    w.pickFAC2();

    // Stored and named as they stand; drawn as plain text.
    QCOMPARE(w.lblRes->text(), html);
    QCOMPARE(w.lblSA->text(), huge);
    QCOMPARE(w.lblSAb->text(), huge);
    // Every label uses Qt::PlainText, so no text is ever read as HTML whatever its content.
    for (QorLabel* l : w.findChildren<QorLabel*>())
        QCOMPARE(l->textFormat(), Qt::PlainText);
    // The access-key pass drops the lone "&" before " more" and keeps the space, which leaves two
    // spaces.
    QCOMPARE(w.lblRes->shownText(), "<img src=" + red + " width=60 height=20><b>Bold</b>  more");
    QCOMPARE(w.lblJ1->shownText(), QStringLiteral("&"));
    // lblCond and lblCondb have access keys off, so "&" and "&&" show unchanged.
    QCOMPARE(w.lblCond->shownText(), cond);
    QCOMPARE(w.lblCondb->shownText(), cond);

    // The picture named in the text never appears, though a label left to guess the format
    // would load and show it.
    w.lblRes->setFixedWidth(300); // room for the picture, were it drawn
    QVERIFY(!hasColour(w.lblRes->grab().toImage(), qRgb(255, 0, 0)));
    // A QLabel left to guess the format treats this text as rich text and draws the red picture.
    // This proves that the absence of red above really comes from plain text.
    QLabel guessing(html);
    guessing.resize(300, 40);
    QVERIFY(hasColour(guessing.grab().toImage(), qRgb(255, 0, 0)));

    // The long text fills the label down to its bottom edge, where it is cut off.
    const QImage sa = w.lblSA->grab().toImage();
    QCOMPARE(sa.size(), w.lblSA->size());
    bool inkAtTheBottom = false;
    // Scans the bottom 8 rows for any pixel darker than mid grey.
    for (int y = sa.height() - 8; y < sa.height(); ++y)
        for (int x = 0; x < sa.width(); ++x)
            inkAtTheBottom = inkAtTheBottom || qGray(sa.pixel(x, y)) < 128;
    QVERIFY(inkAtTheBottom);
    // The accessible name carries the full 10,000 characters even though the drawing is cut off.
    QCOMPARE(QAccessible::queryAccessibleInterface(w.lblSA)->text(QAccessible::Name), huge);
}

QTEST_MAIN(GameLayoutTest)
#include "tst_gamelayout.moc"
