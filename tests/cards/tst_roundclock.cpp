/*
 * Checks how the round clock follows the count of flipped cards, through the data-driven slots
 * that QtTest pairs by name. clockText gives the clock text for counts 1 to 100, with the second
 * round of 50 reading the same as the first. It gives a null string for 0, for negative counts and
 * for counts past 100. endsRound rings only at 50 and 100. wholeTable checks the shared
 * kClockTexts table of 50 texts against both rounds.
 */
#include "carddecks.h"
#include "cards/roundclock.h"
#include "cards/rules.h"

#include <QtTest>

class TestRoundClock : public QObject
{
    Q_OBJECT

  private slots:
    void texts_data();
    void texts();
    void wholeTable();
    void endOfRound_data();
    void endOfRound();
};

void TestRoundClock::texts_data()
{
    QTest::addColumn<int>("facCount");
    QTest::addColumn<QString>("clock");
    QTest::newRow("first card") << 1 << "2:57";
    QTest::newRow("first card of the second round") << 51 << "2:57";
    QTest::newRow("fourth card: a five-second step") << 4 << "2:46";
    QTest::newRow("seventh card: a seven-second step") << 7 << "2:33";
    QTest::newRow("34th card") << 34 << "1:00";
    QTest::newRow("end of the first round") << 50 << "0:00";
    QTest::newRow("end of the deck") << 100 << "0:00";
    QTest::newRow("fresh deck: no text") << 0 << QString();
    QTest::newRow("past the deck: no text") << 101 << QString();
    QTest::newRow("negative: no text") << -1 << QString();
}

void TestRoundClock::texts()
{
    QFETCH(int, facCount);
    QFETCH(QString, clock);
    QCOMPARE(clockText(facCount), clock);
    // QString equality treats a null string and an empty one as equal, so this separate check
    // makes sure that out-of-range counts give a null string, not an empty one.
    QCOMPARE(clockText(facCount).isNull(), clock.isNull());
}

void TestRoundClock::wholeTable()
{
    const QStringList& expected = kClockTexts;
    // One text for each card of a round, so expected[k - 1] below covers counts 1 to 50 with no
    // gap.
    QCOMPARE(expected.size(), 50);
    for (int k = 1; k <= 50; ++k) {
        QCOMPARE(clockText(k), expected[k - 1]);
        // k + 50 is the same card of the second round, so count 51 must read expected[0], just
        // like count 1.
        QCOMPARE(clockText(k + 50), expected[k - 1]);
    }
}

void TestRoundClock::endOfRound_data()
{
    QTest::addColumn<int>("facCount");
    QTest::addColumn<bool>("bell");
    QTest::newRow("fresh deck") << 0 << false;
    QTest::newRow("first card") << 1 << false;
    QTest::newRow("card before the bell") << 49 << false;
    QTest::newRow("last card of the first round") << 50 << true;
    QTest::newRow("first card of the second round") << 51 << false;
    QTest::newRow("card before the last") << 99 << false;
    QTest::newRow("last card of the deck") << 100 << true;
    QTest::newRow("past the deck") << 101 << false;
    QTest::newRow("a round past the deck") << 150 << false;
}

void TestRoundClock::endOfRound()
{
    QFETCH(int, facCount);
    QFETCH(bool, bell);
    QCOMPARE(endsRound(facCount), bell);
}

QTEST_GUILESS_MAIN(TestRoundClock)
#include "tst_roundclock.moc"
