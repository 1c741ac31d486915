// The real shell service: the "accepted" rule, and what reaches the desktop's URL handlers.

#include "fakes.h"
#include "platform/shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Each test hands requests to the real SystemShellService, and init routes the desktop's http,
// https and file URL handlers to m_catcher, so what the shell passes to the desktop can be read
// back from m_catcher.urls.
class TestShell : public QObject
{
    Q_OBJECT
  private:
    // Collects, in order, every URL delivered to its "open" slot; it is cleared in init so each
    // row sees only the URLs it caused.
    UrlCatcher m_catcher;
    // A single shell service is shared by every test function, so no test may depend on state left
    // in it by another.
    SystemShellService m_shell;

  private slots:
    // QTest runs this before every test function, and before every row of the data-driven ones.
    void init()
    {
        m_catcher.urls.clear();
        // Only these three schemes get a handler; gopher is left out on purpose, so the "scheme
        // without a handler" row really has none.
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_catcher, "open");
    }
    // The handlers hold a pointer to m_catcher, so they are unregistered after every test rather
    // than left pointing at it.
    void cleanup()
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // The rule under test: a result counts as accepted only when it is strictly above 32.
    void acceptedAboveThirtyTwo_data()
    {
        QTest::addColumn<qintptr>("result");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0: out of memory") << qintptr(0) << false;
        QTest::newRow("2: file not found") << qintptr(2) << false;
        QTest::newRow("31: no association") << qintptr(31) << false;
        // 32 is the boundary: it still fails, and 33 is the first value that passes.
        QTest::newRow("32: last error code") << qintptr(32) << false;
        QTest::newRow("33: first success") << qintptr(33) << true;
        QTest::newRow("42: a handle") << qintptr(42) << true;
        // A negative value shows that the comparison is signed, so -1 is not read as a huge
        // handle.
        QTest::newRow("negative") << qintptr(-1) << false;
    }
    void acceptedAboveThirtyTwo()
    {
        QFETCH(qintptr, result);
        QFETCH(bool, accepted);
        QCOMPARE(shellAccepted(result), accepted);
    }

    void webAddressGoesToTheDesktop_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("https address, Open") << "https://www.olvarin.example"
                                             << "Open" << QUrl("https://www.olvarin.example");
        QTest::newRow("verb in lower case") << "https://www.olvarin.example/qor"
                                            << "open" << QUrl("https://www.olvarin.example/qor");
        QTest::newRow("empty verb is the default verb") << "http://www.olvarin.example"
                                                        << "" << QUrl("http://www.olvarin.example");
        QTest::newRow("address without scheme") << "www.olvarin.example"
                                                << "Open" << QUrl("http://www.olvarin.example");
    }
    void webAddressGoesToTheDesktop()
    {
#ifdef Q_OS_WIN
        QSKIP("on Windows the shell is ShellExecuteW, not the desktop's URL handlers: "
              "tst_winplatform hands it a recorder");
#endif
        QFETCH(QString, document);
        QFETCH(QString, operation);
        QFETCH(QUrl, expected);
        // This passes no arguments and no working folder, with showCommand 0, and the call must
        // report success.
        QVERIFY(m_shell.shellOpen(document, operation, std::nullopt, std::nullopt, 0));
        QCOMPARE(m_catcher.urls, QList<QUrl>{expected});
    }

    void localDocumentAsFileUrl()
    {
#ifdef Q_OS_WIN
        QSKIP("on Windows the shell is ShellExecuteW, not the desktop's URL handlers: "
              "tst_winplatform hands it a recorder");
#endif
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("notes.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Both calls below must yield this same absolute file URL.
        const QUrl expected = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());

        // The first call passes the name as it stands, a full path inside the temporary folder.
        QVERIFY(m_shell.shellOpen(file.fileName(), "Open", std::nullopt, std::nullopt, 1));
        // A relative name is looked up in the working folder handed in.
        QVERIFY(m_shell.shellOpen("notes.txt", "Open", std::nullopt, dir.path(), 1));
        // Two calls give two identical URLs, in call order.
        QCOMPARE(m_catcher.urls, (QList<QUrl>{expected, expected}));
    }

    // Each row must return false, deliver no URL and leave no top-level window, so a refusal shows
    // no message box either.
    void refusedRequestsAreFalseAndShowNothing_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("operation");
        QTest::newRow("empty document") << ""
                                        << "Open";
        QTest::newRow("blank document") << "   "
                                        << "Open";
        QTest::newRow("verb nobody registered") << "https://www.olvarin.example"
                                                << "print";
        QTest::newRow("scheme without a handler") << "gopher://olvarin.example"
                                                  << "Open";
    }
    void refusedRequestsAreFalseAndShowNothing()
    {
        QFETCH(QString, document);
        QFETCH(QString, operation);
        QCOMPARE(m_shell.shellOpen(document, operation, std::nullopt, std::nullopt, 0), false);
        QVERIFY(m_catcher.urls.isEmpty());
        // A refusal must not leave any top-level window behind.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

#ifndef Q_OS_WIN
    // This runs only off Windows, where a program is started directly rather than through the URL
    // handlers.
    void programStartsWithArgumentsInWorkFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString script = dir.filePath("echoargs.sh");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script writes each argument followed by "|" to a temporary file in its working
        // folder and then renames it, so args.out only ever appears complete.
        file.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$PWD/args.out.tmp\"\n"
                   "mv \"$PWD/args.out.tmp\" \"$PWD/args.out\"\n");
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));

        // The quoted argument list must split into two arguments, "one" and "two three", which
        // gives the expected "one|two three|". The script writes to $PWD, so it only finds
        // args.out if it ran in dir.path().
        QVERIFY(m_shell.shellOpen(script, "Open", QString("one \"two three\""), dir.path(), 1));
        // A program is started, not opened as a URL, so the catcher stays empty.
        QVERIFY(m_catcher.urls.isEmpty());
        // The program runs on its own; wait for it to have written its arguments.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("args.out")), 20000);
        QFile out(dir.filePath("args.out"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("one|two three|"));
    }
#endif
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
