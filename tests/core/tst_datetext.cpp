#include "core/datetext.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

class TestDateText : public QObject {
    Q_OBJECT
private slots:
    // The stored form is the one toString() gives, also for stamps the hand-written path skips.
    void storageMatchesToString_data() {
        QTest::addColumn<QDateTime>("t");
        QTest::newRow("ordinary") << QDateTime(QDate(2026, 12, 11), QTime(8, 30, 0));
        QTest::newRow("one digit fields") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        QTest::newRow("last second of a year") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59));
        QTest::newRow("milliseconds dropped") << QDateTime(QDate(2026, 6, 1), QTime(12, 0, 0, 999));
        QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
        QTest::newRow("year 1000") << QDateTime(QDate(1000, 1, 1), QTime(0, 0));
        QTest::newRow("year 9999") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
        QTest::newRow("three digit year") << QDateTime(QDate(999, 5, 6), QTime(7, 8, 9));
        QTest::newRow("utc stamp") << QDateTime(QDate(2026, 3, 10), QTime(15, 30), QTimeZone::utc());
        QTest::newRow("invalid") << QDateTime();
    }
    void storageMatchesToString() {
        QFETCH(QDateTime, t);
        QCOMPARE(DateText::storage(t), t.toString(u"yyyy-MM-dd HH:mm:ss"_s));
        QCOMPARE(DateText::storageDate(t.date()), t.date().toString(u"yyyy-MM-dd"_s));
    }

    void storedTextReadsBack() {
        const QDateTime t(QDate(2026, 12, 13), QTime(9, 7, 5));
        QCOMPARE(DateText::storage(t), u"2026-12-13 09:07:05"_s);
        QCOMPARE(DateText::parseDateTime(DateText::storage(t)), t);
    }
};

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
