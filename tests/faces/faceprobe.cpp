// Shows the game window and the About window on this platform's screen and writes down how
// they draw their texts, for tests/faces/faces.py to hold Windows against Linux:
//
//   face <TAB> window/control <TAB> faces asked for, best first, "|" between <TAB> stretch
//        <TAB> the face the font resolves to
//   fit  <TAB> window/control <TAB> the lines each text takes, "*" after one that is cut off
//
// A label of the card panels is measured with the card's field of every card of the deck,
// in deck order, and the three long labels also with each card's three long texts as one
// ("window/control long"); any other label or button that is not hidden with its own text.
//
//   qor-faceprobe DECK REPORT [SCREENSHOT]
//
// With SCREENSHOT, the game window with the deck's longest condition text on both cards is
// kept as a PNG at the screen's own scale.

#include "cards/facreader.h"
#include "cards/gamedata.h"
#include "fakes.h"
#include "flipper/faclayout.h"
#include "flipper/frmfac.h"
#include "platform/widgets/qorlabel.h"
#include "platform/widgets/qorpicture.h"
#include "windows/frmabout.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <map>

namespace {

QString controlName(const QWidget* w)
{
    return w->window()->objectName() + QLatin1Char('/') + w->objectName();
}

// The named controls of a window: the window itself and its named widgets.
QList<QWidget*> controls(QWidget* window)
{
    QList<QWidget*> out{window};
    for (QWidget* w : window->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            out.append(w);
    return out;
}

QString faceLine(const QWidget* w)
{
    const QFont font = w->font();
    return QStringLiteral("face\t%1\t%2\t%3\t%4")
        .arg(controlName(w), font.families().join(QLatin1Char('|')))
        .arg(font.stretch())
        .arg(QFontInfo(font).family());
}

// A button's caption is one line, cut off when it is wider than the button.
QString buttonFit(const QPushButton* b)
{
    const QString shown = parseAccessKeys(b->text()).text;
    const bool cut = b->fontMetrics().horizontalAdvance(shown) > b->width();
    return cut ? QStringLiteral("1*") : QStringLiteral("1");
}

QString labelFit(const QorLabel* l)
{
    const TextFit fit = l->textFit();
    return QString::number(fit.lines) + (fit.cut ? QStringLiteral("*") : QString());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: qor-faceprobe DECK REPORT [SCREENSHOT]\n");
        return 2;
    }
    GameData data;
    QFile deck(args[1]);
    if (!deck.open(QIODevice::ReadOnly) || parseFACs(deck, data) || data.facsRead < 1) {
        std::fprintf(stderr, "no deck in %s\n", qPrintable(args[1]));
        return 1;
    }

    FakeWorld world;
    frmFac game(data, world.services());
    frmAbout about(world.services());
    game.show();
    about.show();
    if (!QTest::qWaitForWindowExposed(&game) || !QTest::qWaitForWindowExposed(&about)) {
        std::fprintf(stderr, "the windows did not show\n");
        return 1;
    }
    // The cards face up, and the widest Killer Instinct value.
    game.imgFAC->hide();
    game.imgFAC2->hide();
    game.lblKI->setText(QStringLiteral("10"));

    QStringList lines;
    for (QWidget* window : {static_cast<QWidget*>(&game), static_cast<QWidget*>(&about)})
        for (QWidget* w : controls(window))
            lines.append(faceLine(w));

    // The card panels: pickFAC2 fills the main panel, and each review label is given its
    // main twin's text, as a review pick of the same card would.
    struct Twins
    {
        QorLabel* main;
        QorLabel* review;
    };
    QList<Twins> twins;
    QList<QorLabel*> cardLabels;
    for (const faclayout::EntryLabel& e : faclayout::kEntryLabels) {
        twins.append(Twins{game.findChild<QorLabel*>(QLatin1String(e.mainName)),
                           game.findChild<QorLabel*>(QLatin1String(e.reviewName))});
        cardLabels << twins.last().main << twins.last().review;
    }
    const auto showCard = [&](int k) {
        data.curFAC = std::int16_t(k);
        game.pickFAC2();
        for (const Twins& t : twins)
            t.review->setText(t.main->text());
    };
    std::map<QString, QStringList> cardFits;
    int longest = 1;
    for (int k = 1; k <= data.facsRead; ++k) {
        showCard(k);
        for (QorLabel* l : cardLabels)
            cardFits[controlName(l)].append(labelFit(l));
        if (data.FACs[k].Cond.size() > data.FACs[longest].Cond.size())
            longest = k;
    }
    for (const auto& [name, fits] : cardFits)
        lines.append(QStringLiteral("fit\t%1\t%2").arg(name, fits.join(QLatin1Char(' '))));

    // The sample deck's long texts take one line each: a player's own deck may fill the long
    // labels. Each card's condition, injury and special action as one text, in each of them.
    std::map<QString, QStringList> longFits;
    for (int k = 1; k <= data.facsRead; ++k) {
        const FACRecord& card = data.FACs[k];
        const QString text = card.Cond + QLatin1Char(' ') + card.Inj + QLatin1Char(' ') + card.SA;
        for (QorLabel* l :
             {game.lblCond, game.lblInj, game.lblSA, game.lblCondb, game.lblInjb, game.lblSAb}) {
            l->setText(text);
            longFits[controlName(l) + QStringLiteral(" long")].append(labelFit(l));
        }
    }
    for (const auto& [name, fits] : longFits)
        lines.append(QStringLiteral("fit\t%1\t%2").arg(name, fits.join(QLatin1Char(' '))));

    // Every other label and button the player sees, with its own text.
    for (QWidget* window : {static_cast<QWidget*>(&game), static_cast<QWidget*>(&about)}) {
        for (QWidget* w : controls(window)) {
            if (!w->isVisibleTo(window))
                continue;
            if (auto* l = qobject_cast<QorLabel*>(w);
                l && !cardLabels.contains(l) && !l->text().isEmpty())
                lines.append(QStringLiteral("fit\t%1\t%2").arg(controlName(l), labelFit(l)));
            else if (auto* b = qobject_cast<QPushButton*>(w))
                lines.append(QStringLiteral("fit\t%1\t%2").arg(controlName(b), buttonFit(b)));
        }
    }

    QFile report(args[2]);
    if (!report.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    QTextStream(&report) << lines.join(QLatin1Char('\n')) << '\n';

    if (args.size() > 3) {
        showCard(longest);
        if (!game.grab().save(args[3])) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(args[3]));
            return 1;
        }
    }
    return 0;
}
