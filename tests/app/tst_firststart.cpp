/*
 * Tests the first-start window against temporary folders. A hotel folder with no database is
 * refused by TDM as missing, and each of the two buttons makes a hotel that TDM then opens without
 * creating anything itself. A path that cannot become a folder leaves the window open with one
 * message. A program folder without hotelctl gives instructions instead of a hotel. Prompts go
 * through UiPrompt hooks set in init and cleared in cleanup, so message boxes are recorded rather
 * than shown.
 */
#include "app/ui/firststart.h"
#include "db/cannotopen.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "widgets/ui/uiprompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The folder holding the built hotelctl, whose path comes in at build time through HOTELCTL_PATH;
// FirstStart gets it as its program folder.
QString programDir() {
    return QFileInfo(QString::fromUtf8(HOTELCTL_PATH)).absolutePath();
}

// Returns the first column of the first row as text, or an empty string when no row comes back, so
// a comparison with "1" fails instead of crashing.
QString count(TDM& dm, const QString& sql) {
    SqlQuery q(dm.main(), sql);
    q.exec();
    return q.next() ? q.text(0) : QString();
}

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
    QStringList m_messages;

private slots:
    void init() {
        m_messages.clear();
        // Message texts are collected, questions are answered no, and dialogs report 0 without
        // being shown.
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [](const QString&, const QString&) { return false; },
                            [](QDialog*) { return 0; }});
    }
    void cleanup() { UiPrompt::clearHooks(); }

    // A folder without a hotel is refused as missing, which is what opens this window.
    void emptyFolderIsMissingHotel() {
        QTemporaryDir home;
        // Existing-only is a static switch seen by every TDM, so it is turned off again right
        // after the attempt.
        TDM::setExistingOnly(true);
        bool missing = false;
        try {
            TDM dm(home.path());
        } catch (const CannotOpenHotel& e) {
            missing = e.missing();
        }
        TDM::setExistingOnly(false);
        QVERIFY(missing);
        // Refusing must not leave an empty database file behind.
        QVERIFY(!QFile::exists(QDir(home.path()).filePath(u"mr.db"_s)));
    }

    // Both choices make a hotel the program then opens: the demo one with rooms, the empty one
    // with none; both with the operator admin.
    void createsTheHotel_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("withRooms");
        QTest::newRow("empty") << u"btnEmpty"_s << false;
        QTest::newRow("demo") << u"btnDemo"_s << true;
    }
    void createsTheHotel() {
        QFETCH(QString, button);
        QFETCH(bool, withRooms);
        QTemporaryDir dir;
        // A folder that does not exist yet and has a non-ASCII name, so creating the hotel must
        // make the folder and cope with a Unicode path.
        const QString home = dir.filePath(u"酒店"_s);
        FirstStart w(home, programDir(), u"没有酒店数据库"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.findChild<QLabel*>(u"intro"_s)->text().contains(u"没有酒店数据库"_s));
        w.findChild<QPushButton*>(button)->click();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
        QCOMPARE(w.result(), int(FirstStart::Created));
        QVERIFY(!w.isVisible());

        // Opening in existing-only mode proves the button wrote the database, since TDM may not
        // create one here.
        TDM::setExistingOnly(true);
        TDM dm(home);
        TDM::setExistingOnly(false);
        QCOMPARE(count(dm, u"select count(*) from 登陆 where 用户='admin'"_s), u"1"_s);
        // The empty hotel has no rows in 酒店手牌表 and the demo hotel has at least one.
        QCOMPARE(count(dm, u"select count(*) from 酒店手牌表"_s).toInt() > 0, withRooms);
        QVERIFY(QFile::exists(QDir(home).filePath(u"结帐报表1.html"_s)));
    }

    // A folder that cannot be made: the reason is shown and the window stays for another choice.
    void failureIsShownAndWindowStays() {
        QTemporaryDir dir;
        // A plain file named "file" makes "file/酒店" impossible to create as a folder.
        QFile blocker(dir.filePath(u"file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FirstStart w(dir.filePath(u"file/酒店"_s), programDir(), u"没有酒店数据库"_s);
        w.show();
        w.findChild<QPushButton*>(u"btnEmpty"_s)->click();
        QCOMPARE(m_messages.size(), 1);
        // The prefix "新建酒店失败：\n" is 8 characters, so a size above 8 means a reason follows it.
        QVERIFY2(m_messages.first().startsWith(u"新建酒店失败：\n"_s) && m_messages.first().size() > 8,
                 qPrintable(m_messages.first()));
        QVERIFY(w.isVisible());
        QVERIFY(w.isEnabled());
        // A result of 0 means the dialog was neither accepted nor given Created.
        QCOMPARE(w.result(), 0);
    }

    // Without hotelctl beside the program the window says what to run instead.
    void withoutHotelctlSaysWhatToRun() {
        QTemporaryDir dir, programs;
        FirstStart w(dir.path(), programs.path(), QString());
        // create is called directly; without hotelctl it returns false, and its one message names
        // the command line to run by hand.
        QVERIFY(!w.create(true));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(u"hotelctl --home"_s));
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath(u"mr.db"_s)));
        // Setting up a server is refused the same way, and its message names dbsetup.
        QVERIFY(!w.setUpServer());
        QVERIFY(m_messages.last().contains(u"dbsetup"_s));
    }
};

QTEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
