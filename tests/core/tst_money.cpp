/*
 * Checks the fixed-point Money type with table-driven Qt tests, where each _data slot fills rows
 * that its paired slot fetches with QFETCH and compares. The rows fix the raw scale at four
 * decimal places, so "120" is raw 1200000. They also fix which texts parse and which are refused
 * with HotelError, and how toString and toFixed display a value. Three rounding rules are kept
 * apart: ties to even for display and arithmetic, half away from zero for a bill's fen, and the
 * yuan modes. Division by zero and qint64 overflow must throw.
 */
#include "core/hotelerror.h"
#include "core/money.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a text with its raw value in ten-thousandths: "120.5" gives 120.5 × 10000 =
    // 1205000, and "0.0001" is the smallest step, raw 1. Zeros past the fourth place add no value,
    // so "1.230000" is accepted, unlike "0.00001" in parseRejects.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("whole") << u"120"_s << qint64(1200000);
        QTest::newRow("half") << u"120.5"_s << qint64(1205000);
        QTest::newRow("negative") << u"-3"_s << qint64(-30000);
        QTest::newRow("smallest") << u"0.0001"_s << qint64(1);
        QTest::newRow("spaces") << u"  12.50 "_s << qint64(125000);
        QTest::newRow("leading dot") << u".5"_s << qint64(5000);
        QTest::newRow("trailing zeros beyond four places") << u"1.230000"_s << qint64(12300);
        QTest::newRow("plus sign") << u"+7"_s << qint64(70000);
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(qint64, raw);
        QCOMPARE(Money::parse(text).raw(), raw);
    }

    // Every row must make parse throw HotelError and make tryParse return false. tryParse is given
    // nullptr as its output here, so refusing must not need a place to store a result.
    void parseRejects_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << u"   "_s;
        QTest::newRow("letters") << u"12a"_s;
        QTest::newRow("only sign") << u"-"_s;
        QTest::newRow("two dots") << u"1.2.3"_s;
        QTest::newRow("five places") << u"0.00001"_s;
        // Twenty digits are beyond qint64 even before scaling by 10000, so this must be refused
        // rather than wrap.
        QTest::newRow("overflow") << u"99999999999999999999"_s;
        QTest::newRow("full-width digits") << u"１２"_s;
    }
    void parseRejects() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(HotelError, Money::parse(text));
        QVERIFY(!Money::tryParse(text, nullptr));
    }

    // The error message has to quote the rejected text. parseOrZero, by contrast, returns zero for
    // an empty string instead of throwing.
    void parseErrorNamesTheText() {
        try {
            Money::parse(u"abc"_s);
            QFAIL("no error");
        } catch (const HotelError& e) {
            QVERIFY(e.message().contains(u"abc"_s));
        }
        QCOMPARE(Money::parseOrZero(QString()).raw(), 0);
    }

    // toString gives the shortest form with up to four places, and toFixed(2) rounds ties to even.
    // Raw 150 is 0.015; the kept digit 1 is odd, so it rounds up to 0.02. Raw 50 is 0.005 and
    // stays at 0.00, because 0 is even. Raw 125 is 0.0125, only a quarter fen past 0.01, so it
    // goes down.
    void display_data() {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("shortest");
        QTest::addColumn<QString>("twoPlaces");
        QTest::newRow("120.5") << qint64(1205000) << u"120.5"_s << u"120.50"_s;
        QTest::newRow("zero") << qint64(0) << u"0"_s << u"0.00"_s;
        QTest::newRow("-3") << qint64(-30000) << u"-3"_s << u"-3.00"_s;
        QTest::newRow("tiny") << qint64(1) << u"0.0001"_s << u"0.00"_s;
        QTest::newRow("a quarter fen over, down") << qint64(125) << u"0.0125"_s << u"0.01"_s;
        QTest::newRow("a third of a fen over, down") << qint64(135) << u"0.0135"_s << u"0.01"_s;
        QTest::newRow("tie to even down") << qint64(50) << u"0.005"_s << u"0.00"_s;
        QTest::newRow("tie to even up") << qint64(150) << u"0.015"_s << u"0.02"_s;
        QTest::newRow("negative tie to even") << qint64(-250) << u"-0.025"_s << u"-0.02"_s;
        // Raw -49 rounds to zero, and the result is shown as "0.00" with no minus sign.
        QTest::newRow("negative tiny") << qint64(-49) << u"-0.0049"_s << u"0.00"_s;
    }
    void display() {
        QFETCH(qint64, raw);
        QFETCH(QString, shortest);
        QFETCH(QString, twoPlaces);
        QCOMPARE(Money::fromRaw(raw).toString(), shortest);
        QCOMPARE(Money::fromRaw(raw).toFixed(2), twoPlaces);
    }

    // Each row gives the shortest text of x*y and x/y, which are rounded to four places with ties
    // to even. For example, 0.0005 × 0.5 = 0.00025 is a tie and goes to the even 0.0002, and
    // 0.0003 × 0.5 = 0.00015 goes up to 0.0002 as well.
    void arithmetic_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("quotient");
        QTest::newRow("price x days") << u"168"_s << u"0.5"_s << u"84"_s << u"336"_s;
        QTest::newRow("tie down to even") << u"0.0005"_s << u"0.5"_s << u"0.0002"_s << u"0.001"_s;
        QTest::newRow("tie up to even") << u"0.0003"_s << u"0.5"_s << u"0.0002"_s << u"0.0006"_s;
        QTest::newRow("thirds") << u"10"_s << u"3"_s << u"30"_s << u"3.3333"_s;
        QTest::newRow("negative tie") << u"-0.0005"_s << u"0.5"_s << u"-0.0002"_s << u"-0.001"_s;
        // 99.99 × 0.85 = 84.9915 exactly, while 99.99 / 0.85 = 117.635294… and rounds to 117.6353.
        QTest::newRow("discount 8.5 tenths") << u"99.99"_s << u"0.85"_s << u"84.9915"_s << u"117.6353"_s;
    }
    void arithmetic() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, product);
        QFETCH(QString, quotient);
        const Money x = Money::parse(a), y = Money::parse(b);
        QCOMPARE((x * y).toString(), product);
        QCOMPARE((x / y).toString(), quotient);
        // Addition and subtraction work exactly on raw values, so adding y and taking it away must
        // give back x itself.
        QCOMPARE((x + y - y), x);
    }

    // A bill's amounts go to the fen with half a fen away from zero, unlike the display's ties to even.
    void roundToFenAway_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("fen");
        QTest::newRow("whole fen kept") << u"12.34"_s << u"12.34"_s;
        QTest::newRow("below half down") << u"1.2349"_s << u"1.23"_s;
        QTest::newRow("half up") << u"1.235"_s << u"1.24"_s;
        // Under the display's ties to even, 0.025 would become 0.02; the bill rule gives 0.03.
        QTest::newRow("half away, not to even") << u"0.025"_s << u"0.03"_s;
        QTest::newRow("half of the first fen") << u"0.005"_s << u"0.01"_s;
        QTest::newRow("negative half away") << u"-0.005"_s << u"-0.01"_s;
        // -2.0049 is below half a fen past -2.00, so it becomes -2.00, which toString shows as
        // "-2".
        QTest::newRow("negative below half") << u"-2.0049"_s << u"-2"_s;
        QTest::newRow("zero") << u"0"_s << u"0"_s;
    }
    void roundToFenAway() {
        QFETCH(QString, amount);
        QFETCH(QString, fen);
        QCOMPARE(Money::parse(amount).roundToFenAway().toString(), fen);
    }

    // Money() is zero, so dividing by it must throw. big sits five raw units under the qint64
    // maximum, so adding 1 (raw 10000) or doubling must throw HotelError instead of wrapping
    // negative.
    void divideByZeroAndOverflow() {
        QVERIFY_THROWS_EXCEPTION(HotelError, Money::fromInt(1) / Money());
        const Money big = Money::fromRaw(std::numeric_limits<qint64>::max() - 5);
        QVERIFY_THROWS_EXCEPTION(HotelError, big + Money::fromInt(1));
        QVERIFY_THROWS_EXCEPTION(HotelError, big * Money::fromInt(2));
    }

    // The mode is stored as int and cast back to YuanRounding in roundYuan. NearestEven sends an
    // exact .5 to the even yuan (12.5 → 12, 13.5 → 14), but 12.51 is past the tie and goes to 13.
    // UpIfFraction raises any nonzero fraction, even 0.01, and leaves whole yuan alone. Truncate
    // drops the fraction, and Keep leaves the amount as it is.
    void roundYuan_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        using R = Money::YuanRounding;
        QTest::newRow("nearest 12.5") << u"12.5"_s << int(R::NearestEven) << u"12"_s;
        QTest::newRow("nearest 13.5") << u"13.5"_s << int(R::NearestEven) << u"14"_s;
        QTest::newRow("nearest 120.50") << u"120.50"_s << int(R::NearestEven) << u"120"_s;
        QTest::newRow("nearest 121.50") << u"121.50"_s << int(R::NearestEven) << u"122"_s;
        QTest::newRow("nearest 12.51") << u"12.51"_s << int(R::NearestEven) << u"13"_s;
        QTest::newRow("truncate 12.9") << u"12.9"_s << int(R::Truncate) << u"12"_s;
        QTest::newRow("up 12.1") << u"12.1"_s << int(R::UpIfFraction) << u"13"_s;
        QTest::newRow("up 12.0") << u"12.0"_s << int(R::UpIfFraction) << u"12"_s;
        QTest::newRow("up 120.01") << u"120.01"_s << int(R::UpIfFraction) << u"121"_s;
        QTest::newRow("up 120.00") << u"120.00"_s << int(R::UpIfFraction) << u"120"_s;
        QTest::newRow("keep") << u"12.34"_s << int(R::Keep) << u"12.34"_s;
    }
    void roundYuan() {
        QFETCH(QString, amount);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QCOMPARE(Money::parse(amount).roundYuan(Money::YuanRounding(mode)).toString(), expected);
    }
};

// QTEST_GUILESS_MAIN runs every private slot without a GUI application. The moc include supplies
// the Q_OBJECT code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
