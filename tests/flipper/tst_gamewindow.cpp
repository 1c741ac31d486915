// The game played through the real window: clicks on its buttons, scripted randomness,
// recorded cues and messages.

#include "gamefixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>

// Each private slot drives one behaviour of frmFac through its own Game fixture, so no state
// passes between slots; each slot ending in _data builds rows, and QTest runs the slot of the same
// name once per row, which reads the row back with QFETCH.
class GameWindowTest : public QObject
{
    Q_OBJECT

  private slots:
    void openingState();
    void openingReadsTheFileTwice_data();
    void openingReadsTheFileTwice();
    void spaceFlipsFromTheOpeningFocus();
    void wholeRound();
    void nonTimedFlipsAfterTheBell();
    void nextRound_data();
    void nextRound();
    void nextRoundThenTimedCardContinuesTheDeck();
    void reshuffleAtTheHundredAndFirstCard();
    void killerInstinctCountsDown_data();
    void killerInstinctCountsDown();
    void killerInstinctChosenWithTheMouse();
    void killerInstinctChosenWithTheKeyboard_data();
    void killerInstinctChosenWithTheKeyboard();
    void killerInstinctTypingDoesNothing();
    void killerInstinctFromTheKeyboard_data();
    void killerInstinctFromTheKeyboard();
    void killerInstinctKeyIsALetterInTheTextField();
    void reviewPickNeedsTwoEntries_data();
    void reviewPickNeedsTwoEntries();
    void reviewPickNeverTheNewest_data();
    void reviewPickNeverTheNewest();
    void flipCoversTheReviewPanel_data();
    void flipCoversTheReviewPanel();
    void newGameMidRound();
    void newGameLeavesKillerInstinct_data();
    void newGameLeavesKillerInstinct();
    void newGameRightAfterTheBell();
    void missingDataFile();
    void nonTimedFlipWithoutCardNumber_data();
    void nonTimedFlipWithoutCardNumber();
    void nonTimedFlipReadsTheWholeCardNumber_data();
    void nonTimedFlipReadsTheWholeCardNumber();
    void nonTimedRedrawReseedsEachTime();
    void modeTime_data();
    void modeTime();
    void pickFAC2OutsideTheCardsChangesNothing_data();
    void pickFAC2OutsideTheCardsChangesNothing();
    void pickFACRepairsTheCount_data();
    void pickFACRepairsTheCount();
    void closingEndsTheProgram();
};

// Checks the window just after construction: both covers up, clock at 3:00, round 1, only Flip and
// Pick usable, and the list empty. All 100 records are read, yet no card counts as dealt.
void GameWindowTest::openingState()
{
    Game g;
    frmFac& w = *g.w;
    QVERIFY(!w.imgFAC->isHidden());
    QVERIFY(!w.imgFAC2->isHidden());
    QCOMPARE(w.lblClock->text(), QStringLiteral("3:00"));
    QCOMPARE(w.lblRound->text(), QStringLiteral("1"));
    QCOMPARE(w.lblKI->text(), QString());
    QVERIFY(!w.cmdRound->isEnabled());
    QVERIFY(w.cmdFlip->isEnabled());
    QVERIFY(w.cmdPick->isEnabled());
    QVERIFY(w.cmdFlip2->isHidden());
    QVERIFY(!w.cmdFlip2->isEnabled());
    QVERIFY(w.cboKI->isHidden());
    QVERIFY(w.lstFAC->isHidden());
    QVERIFY(w.lblNo->isHidden());
    QCOMPARE(w.lstFAC->count(), 0);
    QCOMPARE(g.data.facCount, std::int16_t(0));
    QCOMPARE(g.data.facsRead, std::int16_t(100));
    for (const QString& text : g.mainTexts())
        QCOMPARE(text, QString());
    QCOMPARE(QApplication::focusWidget(), w.cmdFlip);
    QVERIFY(g.world.messages.shown.isEmpty());
    // Reseed, read, New Game (shuffle, reseed, read): the shuffle sits between two reseeds.
    QCOMPARE(g.world.random.reseedsAtDraw, (std::vector<int>{0, 100}));
    // All four cues are loaded up front in this order, but only the opening cue is played.
    QCOMPARE(g.world.sound.preloaded,
             (QStringList{Game::cue("Start.wav"), Game::cue("Fac.wav"),
                          Game::cue("BoxingBell2.wav"), Game::cue("BoxingBell.wav")}));
    QCOMPARE(g.world.sound.played, QStringList{Game::cue("Start.wav")});
    // Position 0 of the deck is not used; each card from 1 to 100 appears exactly once in
    // positions 1 to 100, so the shuffle yields a permutation.
    for (int i = 1; i <= 100; ++i)
        QCOMPARE(std::count(g.data.deck.begin() + 1, g.data.deck.end(), i), 1);
}

void GameWindowTest::openingReadsTheFileTwice_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    // An empty QByteArray stands for no data file at all, and fixtureDeck(101) gives one record
    // more than the deck holds; each bad row sets the expected message prefix.
    QTest::newRow("good file: no message") << fixtureDeck() << QString();
    QTest::newRow("missing file: error 53 per read") << QByteArray() << QStringLiteral("Error 53 ");
    QTest::newRow("101 records: error 9 per read")
        << fixtureDeck(101) << QStringLiteral("Error 9 ");
}

void GameWindowTest::openingReadsTheFileTwice()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    Game g(contents);
    if (message.isEmpty()) {
        QVERIFY(g.world.messages.shown.isEmpty());
        return;
    }
    // Opening reads the file twice, so a bad file gives one message per read, and both carry the
    // same prefix and caption.
    QCOMPARE(g.world.messages.shown.size(), 2);
    for (const auto& shown : g.world.messages.shown) {
        QVERIFY2(shown.text.startsWith(message + "trying to read FACs.\r\n"),
                 qPrintable(shown.text));
        QCOMPARE(shown.caption, QStringLiteral("KRVN_QOR"));
    }
}

void GameWindowTest::spaceFlipsFromTheOpeningFocus()
{
    Game g;
    // openingState shows the focus starts on Flip, so this Space is a timed flip: one card counted
    // and 3 seconds off the clock.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(g.data.facCount, std::int16_t(1));
    QCOMPARE(g.w->lblClock->text(), QStringLiteral("2:57"));
    QCOMPARE(g.mainTexts(), fixtureMain(g.data.deck[1]));
}

// Plays a full round of 50 timed flips. Each flip counts the card, sets the clock, shows the card,
// appends it to the list and plays Fac.wav. The 50th plays the bell instead and enables Next Round
// and the second Flip, which stays hidden.
void GameWindowTest::wholeRound()
{
    Game g;
    frmFac& w = *g.w;
    for (int k = 1; k <= 50; ++k) {
        g.flip();
        QCOMPARE(g.data.facCount, std::int16_t(k));
        // kClockTexts holds the expected clock after each card, with card k at index k - 1.
        QCOMPARE(w.lblClock->text(), kClockTexts[k - 1]);
        QCOMPARE(g.mainTexts(), fixtureMain(g.data.deck[k]));
        QCOMPARE(g.flipped().size(), k);
        // The list grows in deal order, so its last entry is always the card just turned.
        QCOMPARE(g.flipped().last(), QString::number(g.data.deck[k]));
        QVERIFY(w.imgFAC->isHidden());
        QCOMPARE(g.lastCue(), Game::cue(k == 50 ? "BoxingBell2.wav" : "Fac.wav"));
        QCOMPARE(w.cmdRound->isEnabled(), k == 50);
        QCOMPARE(w.cmdFlip2->isEnabled(), k == 50);
        QVERIFY(w.cmdFlip2->isHidden());
    }
    // One cue per card after the opening cue.
    QCOMPARE(g.world.sound.played.size(), 51);
}

// After the bell, each flip draws a card at random instead of dealing the next one. The count
// stays 50, the list stays as it was, the clock stays at 0:00 and each flip plays one Fac.wav.
void GameWindowTest::nonTimedFlipsAfterTheBell()
{
    Game g;
    g.toEndOfRound();
    const QStringList list = g.flipped();
    for (int i = 0; i < 30; ++i) {
        const QString before = g.w->lblNo->text();
        const int cues = g.world.sound.played.size();
        g.flip();
        // The number shown changes on every flip because a draw equal to the card on show is
        // redrawn; see nonTimedRedrawReseedsEachTime.
        QVERIFY2(g.w->lblNo->text() != before, qPrintable(before));
        QCOMPARE(g.mainTexts(), fixtureMain(g.data.curFAC));
        QCOMPARE(g.data.facCount, std::int16_t(50));
        QCOMPARE(g.flipped(), list);
        QCOMPARE(g.w->lblClock->text(), QStringLiteral("0:00"));
        QCOMPARE(g.world.sound.played.size(), cues + 1);
        QCOMPARE(g.lastCue(), Game::cue("Fac.wav"));
        QVERIFY(g.w->cmdRound->isEnabled());
    }
}

void GameWindowTest::nextRound_data()
{
    QTest::addColumn<QString>("round");
    QTest::addColumn<QString>("next");
    QTest::newRow("1 -> 2") << "1"
                            << "2";
    // The 9 to 10 row checks that the round is advanced as a number and not by editing the last
    // character of the text.
    QTest::newRow("9 -> 10") << "9"
                             << "10";
}

void GameWindowTest::nextRound()
{
    QFETCH(QString, round);
    QFETCH(QString, next);
    Game g;
    frmFac& w = *g.w;
    g.toEndOfRound();
    w.lblRound->setText(round);
    // A Killer Instinct value is put in place first so the click can be seen to clear it.
    w.lblKI->setText(QStringLiteral("4"));
    g.click(w.cmdRound);
    QCOMPARE(w.lblKI->text(), QString());
    QVERIFY(!w.imgFAC->isHidden());
    QVERIFY(!w.cmdFlip2->isEnabled());
    QVERIFY(!w.cmdRound->isEnabled());
    QCOMPARE(w.lblClock->text(), QStringLiteral("3:00"));
    QCOMPARE(w.lblRound->text(), next);
    QCOMPARE(g.lastCue(), Game::cue("BoxingBell.wav"));
    // The count is left at 50, so the next round carries on from the next card of the same deck.
    QCOMPARE(g.data.facCount, std::int16_t(50));
}

void GameWindowTest::nextRoundThenTimedCardContinuesTheDeck()
{
    Game g;
    g.toEndOfRound();
    // These draws do not move the deck position, so the first timed card of round two is still
    // deck[51].
    g.flips(3); // non-timed
    g.click(g.w->cmdRound);
    g.flip();
    QCOMPARE(g.data.facCount, std::int16_t(51));
    QCOMPARE(g.w->lblClock->text(), QStringLiteral("2:57"));
    QCOMPARE(g.mainTexts(), fixtureMain(g.data.deck[51]));
    QCOMPARE(g.flipped().size(), 51);
    QVERIFY(g.w->imgFAC->isHidden());
}

// Two full rounds use up all 100 cards. The next timed flip reshuffles, restarts the count at 1
// and restarts the list with the new card alone.
void GameWindowTest::reshuffleAtTheHundredAndFirstCard()
{
    Game g;
    g.toEndOfRound();
    g.click(g.w->cmdRound);
    g.toEndOfRound();
    QCOMPARE(g.data.facCount, std::int16_t(100));
    QCOMPARE(g.lastCue(), Game::cue("BoxingBell2.wav"));
    g.click(g.w->cmdRound);
    QCOMPARE(g.w->lblRound->text(), QStringLiteral("3"));

    const auto oldDeck = g.data.deck;
    // Another run of fractions, so the new deck differs from the old one.
    g.world.random.fallback = [](int n) { return ((n * 71 + 13) % 100 + 0.5) / 100.0; };
    const int reseeds = g.world.random.reseeds;
    const int draws = g.world.random.draws;
    g.flip();
    QCOMPARE(g.data.facCount, std::int16_t(1));
    QVERIFY(g.data.deck != oldDeck);
    for (int i = 1; i <= 100; ++i)
        QCOMPARE(std::count(g.data.deck.begin() + 1, g.data.deck.end(), i), 1);
    QCOMPARE(g.flipped(), QStringList{QString::number(g.data.deck[1])});
    QCOMPARE(g.mainTexts(), fixtureMain(g.data.deck[1]));
    QCOMPARE(g.w->lblClock->text(), QStringLiteral("2:57"));
    // The click reseeded once, before the shuffle; the shuffle itself does not reseed.
    QCOMPARE(g.world.random.reseeds, reseeds + 1);
    // The last reseed was recorded at the draw count taken before the flip, so it came before any
    // draw the shuffle made.
    QCOMPARE(g.world.random.reseedsAtDraw.back(), draws);
    // A review pick now has a single entry to draw from and does nothing.
    const int cues = g.world.sound.played.size();
    // The restarted list holds one card, which is fewer than the two a pick needs: no cue, and the
    // review cover stays up.
    g.click(g.w->cmdPick);
    QCOMPARE(g.world.sound.played.size(), cues);
    QVERIFY(!g.w->imgFAC2->isHidden());
}

void GameWindowTest::killerInstinctCountsDown_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("after");
    // Each flip lowers the value by one. 1 goes straight to empty, an empty value stays empty, and
    // 10 to 9 checks a two-digit value.
    QTest::newRow("3 counts down to empty") << "3" << QStringList{"2", "1", "", ""};
    QTest::newRow("1 empties at once") << "1" << QStringList{"", ""};
    QTest::newRow("10 gives 9") << "10" << QStringList{"9", "8"};
    QTest::newRow("empty stays empty") << "" << QStringList{"", ""};
}

void GameWindowTest::killerInstinctCountsDown()
{
    QFETCH(QString, start);
    QFETCH(QStringList, after);
    Game g;
    g.w->lblKI->setText(start);
    for (const QString& expected : after) {
        // Each entry of after is the value expected once one more timed card has been dealt.
        g.flip();
        QCOMPARE(g.w->lblKI->text(), expected);
    }
    // The countdown also runs after the bell, and Next Round ends it.
    g.toEndOfRound();
    g.w->lblKI->setText(QStringLiteral("2"));
    g.flip();
    QCOMPARE(g.w->lblKI->text(), QStringLiteral("1"));
    g.click(g.w->cmdRound);
    QCOMPARE(g.w->lblKI->text(), QString());
}

// Clicking the Killer Instinct label opens the box over it. Choosing an entry with the mouse sets
// the label, hides the box and returns the focus to Flip, so the next Space deals instead of
// picking.
void GameWindowTest::killerInstinctChosenWithTheMouse()
{
    Game g;
    frmFac& w = *g.w;
    // Two cards out: a Space that reached Pick Random FAC would show one of them.
    g.flips(2);
    g.click(w.lblKI);
    QVERIFY(w.cboKI->isVisible());
    // While shown the list lies over the Killer Instinct label.
    QWidget* top = w.lblKI->parentWidget()->childAt(w.lblKI->geometry().center());
    QVERIFY(top == w.cboKI || w.cboKI->isAncestorOf(top));

    // A click on the box gives it the focus as it opens the list.
    w.cboKI->setFocus(Qt::MouseFocusReason);
    w.cboKI->showPopup();
    QAbstractItemView* view = w.cboKI->view();
    // The popup list is a window of its own; the test waits until it is exposed before it moves or
    // clicks inside it.
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    // The entries run from 1 to 10, so row 2 holds 3.
    const QRect item = view->visualRect(w.cboKI->model()->index(2, 0));
    QTest::mouseMove(view->viewport(), item.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QCOMPARE(w.lblKI->text(), QStringLiteral("3"));
    QVERIFY(w.cboKI->isHidden());
    QCOMPARE(w.cboKI->count(), 10);
    QCOMPARE(QApplication::focusWidget(), w.cmdFlip);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(w.lblKI->text(), QStringLiteral("2"));
    // 2:51 is the clock after the third card, 3 seconds per card from 3:00.
    QCOMPARE(w.lblClock->text(), QStringLiteral("2:51"));
    // The review cover is still up, so that Space went to Flip and not to Pick.
    QVERIFY(!w.imgFAC2->isHidden());
    g.flip();
    QCOMPARE(w.lblKI->text(), QStringLiteral("1"));
    g.flip();
    QCOMPARE(w.lblKI->text(), QString());
}

void GameWindowTest::killerInstinctChosenWithTheKeyboard_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("chosen");
    // A current index of -1 means nothing is selected, and Down then chooses the first entry, 1.
    // Index 4 holds 5, and Down from 9 reaches 10, the last entry.
    QTest::newRow("Down from an empty box") << -1 << int(Qt::Key_Down) << "1";
    QTest::newRow("Down from 5") << 4 << int(Qt::Key_Down) << "6";
    QTest::newRow("Up from 5") << 4 << int(Qt::Key_Up) << "4";
    QTest::newRow("Down from 9") << 8 << int(Qt::Key_Down) << "10";
}

void GameWindowTest::killerInstinctChosenWithTheKeyboard()
{
    QFETCH(int, current);
    QFETCH(int, key);
    QFETCH(QString, chosen);
    Game g;
    frmFac& w = *g.w;
    // The index is set before the box opens so the arrow key moves from that entry.
    w.cboKI->setCurrentIndex(current);
    g.click(w.lblKI);
    w.cboKI->setFocus();
    QTest::keyClick(w.cboKI, Qt::Key(key));
    QCOMPARE(w.lblKI->text(), chosen);
    QVERIFY(w.cboKI->isHidden());
    QCOMPARE(QApplication::focusWidget(), w.cmdFlip);
}

void GameWindowTest::killerInstinctFromTheKeyboard_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("openList");
    QTest::addColumn<QString>("chosen");
    // K opens the box with or without Alt. The third row opens the popup list with Alt+Down and
    // chooses by moving within it.
    QTest::newRow("Alt+K, then Down") << int(Qt::AltModifier) << false << "1";
    QTest::newRow("K, then Down") << int(Qt::NoModifier) << false << "1";
    QTest::newRow("Alt+K, Alt+Down opens the list on 1, Down Down Enter")
        << int(Qt::AltModifier) << true << "3";
}

void GameWindowTest::killerInstinctFromTheKeyboard()
{
    QFETCH(int, modifiers);
    QFETCH(bool, openList);
    QFETCH(QString, chosen);
    Game g;
    frmFac& w = *g.w;
    // Two cards out: a Space that reached Pick Random FAC would show one of them.
    g.flips(2);
    QVERIFY(w.cmdFlip->hasFocus());
    // Flip and its current successor are recorded so the end of the test can check that opening
    // and closing the box leaves the tab order as it was.
    const QList<QWidget*> tabOrder{w.cmdFlip, w.cmdFlip->nextInFocusChain()};
    // Every key goes where a player's key goes: to an open list first, else to the focus.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers held = {}) {
        // activePopupWidget is the open list, if there is one; within it the key goes to its
        // focused child when it has one.
        QWidget* target = QApplication::activePopupWidget();
        if (target && target->focusWidget())
            target = target->focusWidget();
        QTest::keyClick(target ? target : QApplication::focusWidget(), key, held);
    };

    press(Qt::Key_K, Qt::KeyboardModifiers(modifiers));
    QVERIFY(w.cboKI->isVisible());
    QVERIFY(w.cboKI->hasFocus());
    QCOMPARE(w.lblKI->text(), QString());
    if (openList) {
        press(Qt::Key_Down, Qt::AltModifier);
        // QTRY_VERIFY polls until the list is visible or a timeout passes, since the popup may
        // appear only after events are processed.
        QTRY_VERIFY(w.cboKI->view()->isVisible());
        // The list opens on its first entry.
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_Return);
    } else {
        press(Qt::Key_Down);
    }
    QCOMPARE(w.lblKI->text(), chosen);
    QVERIFY(w.cboKI->isHidden());
    QCOMPARE(QApplication::focusWidget(), w.cmdFlip);

    // Space deals the next card and counts down from the chosen value; the review panel stays
    // covered, and the tab order is as it was.
    press(Qt::Key_Space);
    QCOMPARE(w.lblClock->text(), QStringLiteral("2:51"));
    QCOMPARE(g.data.facCount, std::int16_t(3));
    QVERIFY(!w.imgFAC2->isHidden());
    for (const QString& text : g.reviewTexts())
        QCOMPARE(text, QString());
    // One flip lowers the chosen value by one, and 1 becomes empty; for example, 3 becomes 2.
    QCOMPARE(w.lblKI->text(), chosen == "1" ? QString() : QString::number(chosen.toInt() - 1));
    QCOMPARE(w.cmdFlip->nextInFocusChain(), tabOrder[1]);
}

void GameWindowTest::killerInstinctKeyIsALetterInTheTextField()
{
    // In the box's text field K is a letter like any other: it neither chooses nor closes.
    Game g;
    frmFac& w = *g.w;
    // Alt+K pressed on Flip moves the focus into the box's editable field; only after that is a
    // plain k treated as text.
    QTest::keyClick(w.cmdFlip, Qt::Key_K, Qt::AltModifier);
    QVERIFY(w.cboKI->hasFocus());
    QTest::keyClicks(w.cboKI, QStringLiteral("k"));
    QCOMPARE(w.cboKI->currentText(), QStringLiteral("k"));
    QVERIFY(w.cboKI->isVisible());
    QCOMPARE(w.lblKI->text(), QString());
}

// The box is editable, but typed values confirmed with Return or Enter neither set the label nor
// close the box, and they add no entries: the count stays 10 and 10 is still last.
void GameWindowTest::killerInstinctTypingDoesNothing()
{
    Game g;
    frmFac& w = *g.w;
    g.click(w.lblKI);
    w.cboKI->setFocus();
    QTest::keyClicks(w.cboKI, QStringLiteral("7"));
    QTest::keyClick(w.cboKI, Qt::Key_Return);
    QTest::keyClicks(w.cboKI, QStringLiteral("42"));
    QTest::keyClick(w.cboKI, Qt::Key_Enter);
    QCOMPARE(w.lblKI->text(), QString());
    QVERIFY(w.cboKI->isVisible());
    QCOMPARE(w.cboKI->count(), 10);
    QCOMPARE(w.cboKI->itemText(9), QStringLiteral("10"));
}

void GameWindowTest::reviewPickNeedsTwoEntries_data()
{
    QTest::addColumn<int>("cards");
    // With 0 or 1 card in the list there is nothing older than the newest card, so a pick changes
    // nothing.
    QTest::newRow("after New Game") << 0;
    QTest::newRow("one card turned") << 1;
}

void GameWindowTest::reviewPickNeedsTwoEntries()
{
    QFETCH(int, cards);
    Game g;
    g.flips(cards);
    const QStringList review = g.reviewTexts();
    const QStringList cues = g.world.sound.played;
    const int reseeds = g.world.random.reseeds;
    g.click(g.w->cmdPick);
    QCOMPARE(g.world.sound.played, cues);
    QCOMPARE(g.reviewTexts(), review);
    QVERIFY(!g.w->imgFAC2->isHidden());
    // No reseed either: the pick stops before it uses the generator.
    QCOMPARE(g.world.random.reseeds, reseeds);
}

void GameWindowTest::reviewPickNeverTheNewest_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("entry");
    // The rows fit an entry index of int(r × (entries − 1)). With 3 entries and r = 0.5 that is 1;
    // with 50 entries and r just below 1 it is 48. The newest entry, at index entries − 1, is
    // never reached.
    QTest::newRow("two entries, r just below 1: the older") << 2 << kJustBelowOne << 0;
    QTest::newRow("three entries, r = 0: the first") << 3 << 0.0 << 0;
    QTest::newRow("three entries, r just below 1: before the newest") << 3 << kJustBelowOne << 1;
    QTest::newRow("three entries, r = 0.5: the second") << 3 << 0.5 << 1;
    QTest::newRow("fifty entries, r just below 1") << 50 << kJustBelowOne << 48;
}

void GameWindowTest::reviewPickNeverTheNewest()
{
    QFETCH(int, cards);
    QFETCH(double, r);
    QFETCH(int, entry);
    Game g;
    g.flips(cards);
    const QStringList main = g.mainTexts();
    const int reseeds = g.world.random.reseeds;
    // push queues the fraction that the next draw returns.
    g.world.random.push({r});
    g.click(g.w->cmdPick);
    const int f = g.flipped().at(entry).toInt();
    QCOMPARE(g.reviewTexts(), fixtureReview(f));
    QVERIFY(g.w->imgFAC2->isHidden());
    QCOMPARE(g.lastCue(), Game::cue("Fac.wav"));
    // A pick reseeds once, just before its single draw.
    QCOMPARE(g.world.random.reseeds, reseeds + 1);
    // The main panel, the list and the count stay as they were.
    QCOMPARE(g.mainTexts(), main);
    QCOMPARE(g.flipped().size(), cards);
    QCOMPARE(g.data.facCount, std::int16_t(cards));
}

// A pick lifts the review cover; a flip of either kind puts it back.
void GameWindowTest::flipCoversTheReviewPanel_data()
{
    QTest::addColumn<bool>("afterTheBell");
    QTest::newRow("timed flip") << false;
    QTest::newRow("non-timed flip after the bell") << true;
}

void GameWindowTest::flipCoversTheReviewPanel()
{
    QFETCH(bool, afterTheBell);
    Game g;
    if (afterTheBell)
        g.toEndOfRound();
    else
        g.flips(4);
    g.click(g.w->cmdPick);
    QVERIFY(g.w->imgFAC2->isHidden());
    const QStringList review = g.reviewTexts();
    const std::int16_t count = g.data.facCount;
    g.flip();
    QVERIFY(!g.w->imgFAC2->isHidden());
    // The recalled card stays underneath until the next pick.
    QCOMPARE(g.reviewTexts(), review);
    // After the bell that flip was a non-timed one: the count stayed.
    QCOMPARE(g.data.facCount, afterTheBell ? count : std::int16_t(count + 1));
}

void GameWindowTest::newGameMidRound()
{
    Game g;
    frmFac& w = *g.w;
    g.flips(10);
    // A pick first, so the review panel has a card on it that New Game can be seen to leave alone.
    g.click(w.cmdPick);
    w.lblKI->setText(QStringLiteral("5"));
    const QString number = w.lblNo->text();
    const std::int16_t cur = g.data.curFAC;
    const QStringList review = g.reviewTexts();
    const QStringList cues = g.world.sound.played;

    // New Game resets the clock, round, list, count and main texts. It keeps the number on show,
    // curFAC, the Killer Instinct value and the review panel, and it plays no cue.
    w.mnuNewGame->trigger();
    QCOMPARE(w.lblClock->text(), QStringLiteral("3:00"));
    QCOMPARE(w.lblRound->text(), QStringLiteral("1"));
    QCOMPARE(w.lstFAC->count(), 0);
    QCOMPARE(g.data.facCount, std::int16_t(0));
    QVERIFY(!w.imgFAC->isHidden());
    // The review cover comes back even though the review texts underneath are kept.
    QVERIFY(!w.imgFAC2->isHidden());
    QStringList main = g.mainTexts();
    QCOMPARE(main.takeFirst(), number); // lblNo keeps the last card
    for (const QString& text : main)
        QCOMPARE(text, QString());
    QCOMPARE(g.data.curFAC, cur);
    QCOMPARE(w.lblKI->text(), QStringLiteral("5"));
    QCOMPARE(g.reviewTexts(), review);
    QCOMPARE(g.world.sound.played, cues); // New Game is silent
    QVERIFY(g.world.messages.shown.isEmpty());

    // The first flip after New Game deals position 1 of the new deck.
    g.flip();
    QCOMPARE(g.data.facCount, std::int16_t(1));
    QCOMPARE(g.mainTexts(), fixtureMain(g.data.deck[1]));
    QCOMPARE(w.lblClock->text(), QStringLiteral("2:57"));
}

void GameWindowTest::newGameLeavesKillerInstinct_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("listOpen");
    // Covers a value with the box closed, the box open with no value, and the box open over a
    // value; currentText is compared as well, so the box's own selection is shown to be untouched.
    QTest::newRow("value counting down, list closed") << "5" << false;
    QTest::newRow("no value, list open") << "" << true;
    QTest::newRow("value counting down, list open over it") << "3" << true;
}

// New Game touches neither the Killer Instinct value nor its list.
void GameWindowTest::newGameLeavesKillerInstinct()
{
    QFETCH(QString, value);
    QFETCH(bool, listOpen);
    Game g;
    frmFac& w = *g.w;
    g.flips(3);
    w.lblKI->setText(value);
    if (listOpen)
        g.click(w.lblKI);
    QCOMPARE(w.cboKI->isVisible(), listOpen);
    const QString boxText = w.cboKI->currentText();

    w.mnuNewGame->trigger();
    QCOMPARE(w.lblClock->text(), QStringLiteral("3:00"));
    QCOMPARE(w.lblKI->text(), value);
    QCOMPARE(w.cboKI->isVisible(), listOpen);
    QCOMPARE(w.cboKI->currentText(), boxText);
}

// New Game right after the bell does not disable Next Round or the second Flip; Next Round still
// moves round 1 to round 2 and then disables itself.
void GameWindowTest::newGameRightAfterTheBell()
{
    Game g;
    frmFac& w = *g.w;
    g.toEndOfRound();
    w.mnuNewGame->trigger();
    QCOMPARE(w.lblClock->text(), QStringLiteral("3:00"));
    QVERIFY(w.cmdRound->isEnabled());
    QVERIFY(w.cmdFlip2->isEnabled());
    g.click(w.cmdRound);
    QCOMPARE(w.lblRound->text(), QStringLiteral("2"));
    QVERIFY(!w.cmdRound->isEnabled());
}

void GameWindowTest::missingDataFile()
{
    Game g{QByteArray()};
    // Opening reads twice, giving two messages, and each New Game reads once more and adds one
    // message.
    QCOMPARE(g.world.messages.shown.size(), 2);
    QVERIFY(g.world.messages.shown[0].text.startsWith("Error 53 trying to read FACs.\r\n"));
    g.w->mnuNewGame->trigger();
    QCOMPARE(g.world.messages.shown.size(), 3);
    g.w->mnuNewGame->trigger();
    QCOMPARE(g.world.messages.shown.size(), 4);
    // The game runs on an empty table: numbers show 0, texts nothing.
    g.flip();
    QCOMPARE(g.mainTexts(),
             (QStringList{"", "", "0", "", "", "0", "0", "0", "0", "", "", "", "", "", ""}));
    // Flipping on the empty table shows no further message.
    QCOMPARE(g.world.messages.shown.size(), 4);
}

void GameWindowTest::nonTimedFlipWithoutCardNumber_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("number");
    QTest::newRow("no data file: empty number") << QByteArray() << "";
    // The lambda replaces field 0 of every record with a quoted x7, so the card number on show is
    // not a number.
    QTest::newRow("card number that is no number")
        << fixtureDeck(100, [](int, QStringList& f) { f[0] = "\"x7\""; }) << "x7";
}

// A card without a number on the main panel: no card counts as shown, the first draw stands.
void GameWindowTest::nonTimedFlipWithoutCardNumber()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, number);
    Game g(contents);
    g.toEndOfRound();
    QCOMPARE(g.w->lblNo->text(), number);
    const int reseeds = g.world.random.reseeds;
    // 0.5 draws card 51. With no number on show nothing counts as a repeat, so there is one draw
    // after one reseed.
    g.world.random.push({0.5});
    g.flip();
    QCOMPARE(g.data.curFAC, std::int16_t(51));
    QCOMPARE(g.world.random.reseeds, reseeds + 1);
    QCOMPARE(g.w->lblClock->text(), QStringLiteral("0:00"));
}

void GameWindowTest::nonTimedFlipReadsTheWholeCardNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("reseeds");
    // 0.065 draws card 7, 0.5 card 51.
    QTest::newRow("\"7x\" is no number: drawing 7 stands")
        << "7x" << QList<double>{0.065} << 7 << 1;
    // With the draw rule int(r × 100) + 1, 0.065 gives int(6.5) + 1 = 7, matching the card on
    // show, so the queued 0.5 redraws to 51 with a second reseed.
    QTest::newRow("\"7\" is 7: drawing 7 redraws") << "7" << QList<double>{0.065, 0.5} << 51 << 2;
    QTest::newRow("\" 7 \" is 7, blanks allowed: drawing 7 redraws")
        << " 7 " << QList<double>{0.065, 0.5} << 51 << 2;
}

// The card number on show is read from the whole of its text, not from a leading part.
void GameWindowTest::nonTimedFlipReadsTheWholeCardNumber()
{
    QFETCH(QString, number);
    QFETCH(QList<double>, draws);
    QFETCH(int, card);
    QFETCH(int, reseeds);
    Game g;
    g.toEndOfRound();
    // The text is set directly, so only the parse of lblNo decides whether a draw of 7 repeats the
    // card on show.
    g.w->lblNo->setText(number);
    const int before = g.world.random.reseeds;
    for (double r : draws)
        g.world.random.push({r});
    g.flip();
    QCOMPARE(g.data.curFAC, std::int16_t(card));
    QCOMPARE(g.world.random.reseeds, before + reseeds);
    QCOMPARE(g.mainTexts(), fixtureMain(card));
}

// Drawing the card on show again redraws, with a reseed before every draw; the loop ends
// because a reseed never returns the generator to a state it had.
void GameWindowTest::nonTimedRedrawReseedsEachTime()
{
    Game g;
    g.toEndOfRound();
    const int shown = g.w->lblNo->text().toInt();
    // The shown card stays under 100, so the last queued draw, which gives card 100, always
    // differs from it and ends the loop.
    QVERIFY(shown >= 1 && shown < 100);
    // Times 100 this is shown − 0.5, whose whole part plus one is shown; for example, 40 gives
    // 0.395, and 39.5 → 39 + 1 = 40.
    const double same = (shown - 0.5) / 100.0;
    const int reseeds = g.world.random.reseeds;
    const int draws = g.world.random.draws;
    // Two draws repeat the card on show, and the third does not, so the flip takes three draws.
    g.world.random.push({same, same, kJustBelowOne});
    g.flip();
    QCOMPARE(g.data.curFAC, std::int16_t(100));
    QCOMPARE(g.world.random.reseeds, reseeds + 3);
    QCOMPARE(g.mainTexts(), fixtureMain(100));
    // Each of the three draws came right after its own reseed.
    const auto& at = g.world.random.reseedsAtDraw;
    QCOMPARE((std::vector<int>(at.end() - 3, at.end())),
             (std::vector<int>{draws, draws + 1, draws + 2}));
    // r = 0 gives card 1.
    g.world.random.push({0.0});
    g.flip();
    // The card on show is now 100, so r = 0, which gives card 1, is no repeat and stands.
    QCOMPARE(g.data.curFAC, std::int16_t(1));
}

void GameWindowTest::modeTime_data()
{
    QTest::addColumn<int>("facCount");
    QTest::addColumn<QString>("clock");
    const QString unchanged = QStringLiteral("1:23");
    // The clock follows the position within the round, so 1 and 51 show the same time. Only counts
    // from 1 to 100 set it; 0, 101 and -1 leave it alone.
    QTest::newRow("1: first card") << 1 << "2:57";
    QTest::newRow("51: first card of the second round") << 51 << "2:57";
    QTest::newRow("50: end of the first round") << 50 << "0:00";
    QTest::newRow("100: end of the deck") << 100 << "0:00";
    QTest::newRow("0: a fresh deck leaves the clock") << 0 << unchanged;
    QTest::newRow("101: past the deck leaves the clock") << 101 << unchanged;
    QTest::newRow("-1 leaves the clock") << -1 << unchanged;
}

void GameWindowTest::modeTime()
{
    QFETCH(int, facCount);
    QFETCH(QString, clock);
    Game g;
    // A text the table never shows, so any change to it is seen.
    g.w->lblClock->setText(QStringLiteral("1:23"));
    g.data.facCount = std::int16_t(facCount);
    // Called directly, so facCount holds exactly the row's value with no flip in between.
    g.w->modeTime();
    QCOMPARE(g.w->lblClock->text(), clock);
    // modeTime only reads the count; it never changes it.
    QCOMPARE(g.data.facCount, std::int16_t(facCount));
}

void GameWindowTest::pickFAC2OutsideTheCardsChangesNothing_data()
{
    QTest::addColumn<int>("curFAC");
    // 0, 101 and -5 all lie outside the card numbers 1 to 100.
    QTest::newRow("0") << 0;
    QTest::newRow("101") << 101;
    QTest::newRow("-5") << -5;
}

void GameWindowTest::pickFAC2OutsideTheCardsChangesNothing()
{
    QFETCH(int, curFAC);
    Game g;
    g.flips(2);
    const QStringList main = g.mainTexts();
    // curFAC is set directly, and the pick reads it as the card to show.
    g.data.curFAC = std::int16_t(curFAC);
    g.w->pickFAC2();
    QCOMPARE(g.mainTexts(), main);
    QCOMPARE(g.flipped().size(), 2);
    // A card number shows that card and leaves the count and the list alone.
    g.data.curFAC = 12;
    g.w->pickFAC2();
    QCOMPARE(g.mainTexts(), fixtureMain(12));
    QCOMPARE(g.data.facCount, std::int16_t(2));
    QCOMPARE(g.flipped().size(), 2);
}

void GameWindowTest::pickFACRepairsTheCount_data()
{
    QTest::addColumn<int>("facCount");
    QTest::addColumn<int>("position");
    // pickFAC shows the card at position facCount. Both 0 and 150 come back as 1, while 37 is
    // kept.
    QTest::newRow("37 shows position 37") << 37 << 37;
    QTest::newRow("0 repaired to 1") << 0 << 1;
    QTest::newRow("150 repaired to 1") << 150 << 1;
}

void GameWindowTest::pickFACRepairsTheCount()
{
    QFETCH(int, facCount);
    QFETCH(int, position);
    Game g;
    // The count is set without any flip, so the list starts empty and afterwards holds just the
    // one card shown.
    g.data.facCount = std::int16_t(facCount);
    g.w->pickFAC();
    QCOMPARE(g.data.facCount, std::int16_t(position));
    QCOMPARE(g.data.curFAC, g.data.deck[position]);
    QCOMPARE(g.flipped(), QStringList{QString::number(g.data.deck[position])});
    QCOMPARE(g.mainTexts(), fixtureMain(g.data.deck[position]));
}

void GameWindowTest::closingEndsTheProgram()
{
    Game g;
    // close() returns true when the window accepted the close; the fixture's exit recorder must
    // then hold exactly one program end.
    QVERIFY(g.w->close());
    QCOMPARE(g.world.exit.ends, 1);
    QVERIFY(!g.w->isVisible());
}

// QTEST_MAIN creates the application object and runs every slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(GameWindowTest)
#include "tst_gamewindow.moc"
