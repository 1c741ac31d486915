// The label layer: access keys, plain text only, fill, border, top alignment, word wrap,
// the cut at the bottom edge, clicks, and what a screen reader hears.

#include "platform/widgets/qorlabel.h"
#include "platform/widgets/qorpicture.h"

#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

QorLabel* makeLabel(QWidget* parent, const QString& text, QSize size = QSize(120, 40))
{
    // The label is owned by parent through Qt's parent-child tree, so each test's stack host frees
    // it. White fill and black text make every pixel below grey 128 count as text ink for
    // inkedRows.
    auto* label = new QorLabel(parent);
    label->resize(size);
    label->setFillColour(Qt::white);
    label->setTextColour(Qt::black);
    label->setText(text);
    return label;
}

// Rows (from the top) that hold any dark pixel.
QList<int> inkedRows(const QImage& image)
{
    // Rows are appended top to bottom, so last() is the lowest inked row. The break stops at the
    // first dark pixel, so each row appears once.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                rows.append(y);
                break;
            }
    return rows;
}

} // namespace

class QorLabelTest : public QObject
{
    Q_OBJECT

  private slots:
    void accessKeys_data();
    void accessKeys();
    void longTextsKeepTheirAmpersands();
    void accessKeyIsDrawnUnderlined();
    void neverRichText();
    void opaqueFillAndBorder();
    void textStartsAtTheTop();
    void wrapsAtBlanksAndCutsAtTheBottom();
    void textFit_data();
    void textFit();
    void clicks();
    void screenReaderHearsTheText();
    void missingPictureDrawsNothing();
};

void QorLabelTest::accessKeys_data()
{
    // Indices in underlined count positions in the shown text, not the raw one. For example,
    // "a&b&c" shows "abc" and keys b and c at 1 and 2, and "&&&x" turns the first pair into one
    // "&" and keys x at 1.
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("underlined");
    QTest::newRow("plain") << "Jab"
                           << "Jab" << QList<int>{};
    QTest::newRow("key first") << "&Hook"
                               << "Hook" << QList<int>{0};
    QTest::newRow("key inside") << "Up&per"
                                << "Upper" << QList<int>{2};
    QTest::newRow("double ampersand shows one") << "R&&B"
                                                << "R&B" << QList<int>{};
    QTest::newRow("triple: one shown, next char keyed") << "&&&x"
                                                        << "&x" << QList<int>{1};
    QTest::newRow("two keys") << "a&b&c"
                              << "abc" << QList<int>{1, 2};
    QTest::newRow("lone ampersand at the end") << "end&"
                                               << "end" << QList<int>{};
    // The ampersand keys the blank after it, so both blanks stay and the keyed one is at index 2.
    QTest::newRow("ampersand before a blank") << "A & B"
                                              << "A  B" << QList<int>{2};
    QTest::newRow("empty") << ""
                           << "" << QList<int>{};
}

void QorLabelTest::accessKeys()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    QFETCH(QList<int>, underlined);
    // The free parser and the label must agree, while text() still returns the raw string with its
    // ampersands.
    const AccessKeyText parsed = parseAccessKeys(raw);
    QCOMPARE(parsed.text, shown);
    QCOMPARE(parsed.underlined, underlined);

    QWidget host;
    QorLabel* label = makeLabel(&host, raw);
    QCOMPARE(label->text(), raw);
    QCOMPARE(label->shownText(), shown);
}

void QorLabelTest::longTextsKeepTheirAmpersands()
{
    QWidget host;
    QorLabel* label = makeLabel(&host, QStringLiteral("Cut & swelling && more &"));
    // Access keys are switched off after setText, so the label has to work out its shown text
    // again from the raw text it kept.
    label->setAccessKeys(false);
    QCOMPARE(label->shownText(), QStringLiteral("Cut & swelling && more &"));
}

void QorLabelTest::accessKeyIsDrawnUnderlined()
{
    QWidget host;
    QorLabel* keyed = makeLabel(&host, QStringLiteral("&Wx"));
    QorLabel* plain = makeLabel(&host, QStringLiteral("Wx"));
    QorLabel* doubled = makeLabel(&host, QStringLiteral("W&&"));
    QorLabel* single = makeLabel(&host, QStringLiteral("W&"));
    single->setAccessKeys(false);
    // Both labels show "Wx", so any difference in the images can only come from the underline.
    const QImage a = keyed->grab().toImage();
    const QImage b = plain->grab().toImage();
    QVERIFY(a != b);
    // The underline adds ink below the letters, nothing else moves.
    QVERIFY(inkedRows(a).last() > inkedRows(b).last());
    // "W&&" with keys on and "W&" with keys off both show "W&" with nothing underlined, so the two
    // images must match pixel for pixel.
    QCOMPARE(doubled->grab().toImage(), single->grab().toImage());
}

void QorLabelTest::neverRichText()
{
    QWidget host;
    QorLabel* label = makeLabel(&host, QStringLiteral("<b>x</b>"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QorLabel* literal = makeLabel(&host, QStringLiteral("<b>x</b>"));
    literal->setAccessKeys(false);
    QorLabel* bold = makeLabel(&host, QStringLiteral("x"));
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    // Markup parsed as HTML would look like the bold label, so the images must differ. The literal
    // label has keys off but the text holds no ampersand, so it must match.
    QVERIFY(label->grab().toImage() != bold->grab().toImage());
    QCOMPARE(label->grab().toImage(), literal->grab().toImage());
}

void QorLabelTest::opaqueFillAndBorder()
{
    QWidget host;
    // Empty text, so only the fill is drawn. In a 40 by 20 label, (39, 19) is the last pixel.
    QorLabel* label = makeLabel(&host, QString(), QSize(40, 20));
    label->setFillColour(QColor(255, 0, 0));
    QImage image = label->grab().toImage();
    QCOMPARE(image.pixelColor(0, 0), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(39, 19), QColor(255, 0, 0));

    label->setBorder(true);
    image = label->grab().toImage();
    // Corners plus the middles of the top and left edges, so the border is a full outer ring, not
    // just a frame around the corners.
    for (QPoint edge :
         {QPoint(0, 0), QPoint(39, 0), QPoint(0, 19), QPoint(39, 19), QPoint(20, 0), QPoint(0, 10)})
        QCOMPARE(image.pixelColor(edge), QColor(Qt::black));
    // One pixel wide and flat: the next pixel in is the fill again.
    QCOMPARE(image.pixelColor(1, 1), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(38, 18), QColor(255, 0, 0));
}

void QorLabelTest::textStartsAtTheTop()
{
    QWidget host;
    QorLabel* label = makeLabel(&host, QStringLiteral("X"), QSize(60, 100));
    const QList<int> rows = inkedRows(label->grab().toImage());
    QVERIFY(!rows.isEmpty());
    // In a 100 px tall label, text centred vertically would ink rows near 50. Ink ending above row
    // 25 shows the text sits at the top.
    QVERIFY2(rows.last() < 25, qPrintable(QString::number(rows.last())));
}

void QorLabelTest::wrapsAtBlanksAndCutsAtTheBottom()
{
    QWidget host;
    const QString words = QStringLiteral("one two three four five six seven eight nine ten");
    QorLabel* narrow = makeLabel(&host, words, QSize(60, 200));
    QorLabel* wide = makeLabel(&host, words, QSize(1000, 200));
    const int lineHeight = narrow->fontMetrics().height();
    // Several lines when narrow, one when wide.
    QVERIFY(inkedRows(narrow->grab().toImage()).last() > 3 * lineHeight);
    QVERIFY(inkedRows(wide->grab().toImage()).last() < lineHeight + 2);

    // What does not fit is cut off: nothing is drawn outside, the label keeps its size.
    QorLabel* cut = makeLabel(&host, words.repeated(200), QSize(60, lineHeight + 4));
    const QImage image = cut->grab().toImage();
    QCOMPARE(image.size(), QSize(60, lineHeight + 4));
    // Ink at or below lineHeight shows the second line is drawn clipped at the bottom rather than
    // dropped.
    QVERIFY(inkedRows(image).last() >= lineHeight);

    // A word wider than the label stays whole on its line rather than breaking.
    QorLabel* word = makeLabel(&host, QStringLiteral("WWWWWWWWWWWW"), QSize(30, 200));
    // Twelve W's are wider than 30 px, yet all the ink stays within the first line.
    QVERIFY(inkedRows(word->grab().toImage()).last() < lineHeight + 2);
}

void QorLabelTest::textFit_data()
{
    const QString words = QStringLiteral("one two three four five six seven eight nine ten");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("border");
    // -1 is used for row counts that depend on the font. Only "three or more" is checked then.
    QTest::addColumn<int>("lines"); // -1 for "three or more"
    QTest::addColumn<bool>("cut");
    QTest::newRow("one line") << "X" << QSize(120, 40) << false << 1 << false;
    QTest::newRow("nothing") << "" << QSize(120, 40) << false << 0 << false;
    QTest::newRow("wrapped, every line inside") << words << QSize(60, 400) << false << -1 << false;
    QTest::newRow("wrapped, the last lines past the bottom")
        << words << QSize(60, 20) << false << -1 << true;
    // Cut is true here with a single line, so cut also covers text running past the side, not only
    // the bottom.
    QTest::newRow("a word past the side") << "WWWWWWWWWWWW" << QSize(30, 200) << false << 1 << true;
    QTest::newRow("inside a border") << "X" << QSize(120, 40) << true << 1 << false;
}

// What textFit reports is what the label draws: the lines it inks, and whether it is cut.
void QorLabelTest::textFit()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    QFETCH(bool, border);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    QWidget host;
    QorLabel* label = makeLabel(&host, text, size);
    label->setBorder(border);
    const TextFit fit = label->textFit();
    // Negative lines stands for the font-dependent rows, where only a lower bound is checked.
    if (lines >= 0)
        QCOMPARE(fit.lines, lines);
    else
        QVERIFY2(fit.lines >= 3, qPrintable(QString::number(fit.lines)));
    QCOMPARE(fit.cut, cut);

    // A cut label's ink does not match its line count, so only uncut rows go on to check the
    // drawing.
    if (cut)
        return;
    // Nothing cut: inside its border, the label inks just that many lines.
    QImage inside = label->grab().toImage();
    // The border is one pixel wide, so cropping one pixel from each side keeps its black ring from
    // counting as ink.
    if (border)
        inside = inside.copy(inside.rect().adjusted(1, 1, -1, -1));
    const QList<int> rows = inkedRows(inside);
    if (fit.lines == 0) {
        QVERIFY(rows.isEmpty());
        return;
    }
    const int lineHeight = label->fontMetrics().height();
    // The lowest ink must fall in the band of the last line. For example, with 2 lines and
    // lineHeight 16 it must lie in rows 16 to 33, with 2 rows allowed for descenders.
    QVERIFY2(rows.last() >= (fit.lines - 1) * lineHeight, qPrintable(QString::number(rows.last())));
    QVERIFY2(rows.last() < fit.lines * lineHeight + 2, qPrintable(QString::number(rows.last())));
}

void QorLabelTest::clicks()
{
    QWidget host;
    QorLabel* label = makeLabel(&host, QStringLiteral("7"));
    QSignalSpy clicked(label, &QorLabel::clicked);
    QTest::mouseClick(label, Qt::LeftButton);
    // A left click emits once and a right click adds nothing, so only the left button clicks.
    QCOMPARE(clicked.size(), 1);
    QTest::mouseClick(label, Qt::RightButton);
    QCOMPARE(clicked.size(), 1);
    // Pressed inside, released outside: no click.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    // x = 500 is well past the 120 px width, so the release lands outside the label.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(500, 5));
    QCOMPARE(clicked.size(), 1);
}

void QorLabelTest::screenReaderHearsTheText()
{
    QWidget host;
    QorLabel* label = makeLabel(&host, QStringLiteral("Uppercut"));
    label->setAccessibleDescription(QStringLiteral("Result"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::StaticText);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Uppercut"));
    QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Result"));
    label->setText(QStringLiteral("Hook"));
    // The same interface object reports the new text after setText, so it reads the label live.
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Hook"));
}

void QorLabelTest::missingPictureDrawsNothing()
{
    QWidget host;
    host.resize(50, 50);
    auto* picture = new QorPicture(&host);
    picture->resize(50, 50);
    picture->setPicture(QStringLiteral(":/no/such/picture.png"));
    // A path with no file behind it leaves the picture null instead of failing.
    QVERIFY(picture->picture().isNull());
    picture->setStretch(true);
    (void)picture->grab(); // draws nothing, and does not fail
    picture->setPicture(QStringLiteral(":/art/card_back.png"));
    QVERIFY(!picture->picture().isNull());
    // deviceIndependentSize divides by the device pixel ratio, so the 229 by 353 check holds
    // whichever resolution was loaded.
    QCOMPARE(picture->picture().deviceIndependentSize().toSize(), QSize(229, 353));
}

QTEST_MAIN(QorLabelTest)
#include "tst_qorlabel.moc"
