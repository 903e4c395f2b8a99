#include "core/pinyin.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPinyin : public QObject {
    Q_OBJECT
private slots:
    void abbreviation_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("standard room") << u"标准间"_s << u"bzj"_s;
        QTest::newRow("latin and digits kept") << u"VIP套房2"_s << u"viptf2"_s;
        QTest::newRow("space dropped") << u"可乐 500ml"_s << u"kl500ml"_s;
        QTest::newRow("long stay reads chang") << u"长住房"_s << u"czf"_s;
        QTest::newRow("mineral water") << u"矿泉水"_s << u"kqs"_s;
        QTest::newRow("full-width letters") << u"ＡＢ啤酒１"_s << u"abpj1"_s;
        QTest::newRow("circled numerals") << u"套餐①⑿"_s << u"tc11"_s;
        QTest::newRow("roman numeral twelve") << u"Ⅻ号"_s << u"1h"_s;
        QTest::newRow("greek") << u"αβγΩ"_s << u"abgo"_s;
        QTest::newRow("punctuation dropped") << u"红茶（大）-500"_s << u"hcd500"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("twenty-five characters give twenty")
            << u"一二三四五六七八九十一二三四五六七八九十一二三四五"_s << u"yesswlqbjsyesswlqbjs"_s;
    }
    void abbreviation() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(Pinyin::abbreviation(name), expected);
    }
};

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
