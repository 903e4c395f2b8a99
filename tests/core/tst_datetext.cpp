/*
 * Checks DateText's stored text form, "yyyy-MM-dd HH:mm:ss", against Qt's own formatting and
 * parsing of the same pattern. One test pair compares storage() and storageDate() with
 * QDateTime::toString for edge stamps, including an invalid one. Another pair checks that
 * readStorage() accepts exactly the texts QDateTime::fromString accepts in that format, and that
 * parseDateTime() yields the same moment.
 */
#include "core/datetext.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

class TestDateText : public QObject {
    Q_OBJECT
private slots:
    // The stored form is the one toString() gives, also for stamps the hand-written path skips.
    void storageMatchesToString_data() {
        // The three-digit year and the invalid stamp are compared with whatever toString produces
        // for them, not with a fixed text.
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
        // The pattern has no milliseconds, so the .999 row must drop them in both implementations.
        QCOMPARE(DateText::storage(t), t.toString(u"yyyy-MM-dd HH:mm:ss"_s));
        QCOMPARE(DateText::storageDate(t.date()), t.date().toString(u"yyyy-MM-dd"_s));
    }

    void storedTextReadsBack() {
        const QDateTime t(QDate(2026, 12, 13), QTime(9, 7, 5));
        QCOMPARE(DateText::storage(t), u"2026-12-13 09:07:05"_s);
        // The round trip must restore the same date and time.
        QCOMPARE(DateText::parseDateTime(DateText::storage(t)), t);
    }

    // The direct reader of stored stamps takes exactly what QDateTime::fromString takes in the
    // storage form, and the general parser gives the same moment either way.
    void storedFormReadDirectly_data() {
        // Valid stamps are mixed with near misses: impossible dates, fields out of range, foreign
        // characters, wrong separators, missing or extra parts, and a full-width digit.
        QTest::addColumn<QString>("text");
        QTest::newRow("ordinary") << u"2026-03-10 15:30:07"_s;
        QTest::newRow("midnight") << u"2026-01-01 00:00:00"_s;
        QTest::newRow("leap day") << u"2024-02-29 23:59:59"_s;
        QTest::newRow("no leap day") << u"2025-02-29 10:00:00"_s;
        QTest::newRow("day 31 of a short month") << u"2026-04-31 10:00:00"_s;
        QTest::newRow("month 13") << u"2026-13-01 10:00:00"_s;
        QTest::newRow("hour 24") << u"2026-03-10 24:00:00"_s;
        QTest::newRow("minute 60") << u"2026-03-10 10:60:00"_s;
        QTest::newRow("letter in the year") << u"20x6-03-10 10:00:00"_s;
        QTest::newRow("sign in the day") << u"2026-03-+1 10:00:00"_s;
        QTest::newRow("space in the seconds") << u"2026-03-10 10:00: 1"_s;
        QTest::newRow("slashes") << u"2026/03/10 10:00:00"_s;
        QTest::newRow("ISO T") << u"2026-03-10T10:00:00"_s;
        QTest::newRow("without seconds") << u"2026-03-10 10:00"_s;
        QTest::newRow("milliseconds") << u"2026-03-10 10:00:00.250"_s;
        QTest::newRow("full-width digit") << u"2026-03-1０ 10:00:00"_s;
        QTest::newRow("empty") << QString();
    }
    void storedFormReadDirectly() {
        QFETCH(QString, text);
        const QDateTime expected = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
        QDate d;
        QTime t;
        const bool read = DateText::readStorage(text, &d, &t);
        // readStorage's result must agree with the validity of fromString for every row, including
        // rejections.
        QCOMPARE(read, expected.isValid());
        if (read) {
            // Only a successful read is compared further, both field by field and through the
            // general parser.
            QCOMPARE(QDateTime(d, t), expected);
            QCOMPARE(DateText::parseDateTime(text), expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
