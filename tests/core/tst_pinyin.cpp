/*
 * Checks Pinyin::abbreviation, which reduces a name to lowercase initials. Each Chinese character
 * gives the first letter of its reading, Latin letters and digits are kept in lowercase, and
 * full-width forms, circled and Roman numerals and Greek letters are folded. Spaces and
 * punctuation are dropped. Other rows fix which whole words override a character's usual reading,
 * that such a word must be unbroken, that characters with no transliterator reading still give a
 * letter, and that output stops at twenty letters.
 */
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
        // Each character gives at most one output character: ⑿ stands for twelve but gives only
        // "1", just as Ⅻ does in the next row.
        QTest::newRow("circled numerals") << u"套餐①⑿"_s << u"tc11"_s;
        QTest::newRow("roman numeral twelve") << u"Ⅻ号"_s << u"1h"_s;
        // Greek letters fold to a Latin initial, so Ω gives o.
        QTest::newRow("greek") << u"αβγΩ"_s << u"abgo"_s;
        QTest::newRow("punctuation dropped") << u"红茶（大）-500"_s << u"hcd500"_s;
        QTest::newRow("empty") << QString() << QString();
        // Words read as words, not character by character.
        QTest::newRow("番茄") << u"番茄"_s << u"fq"_s;
        QTest::newRow("番茄炒蛋") << u"番茄炒蛋"_s << u"fqcd"_s;
        QTest::newRow("音乐") << u"音乐"_s << u"yy"_s;
        QTest::newRow("音乐茶座") << u"音乐茶座"_s << u"yycz"_s;
        QTest::newRow("会计") << u"会计"_s << u"kj"_s;
        QTest::newRow("人参") << u"人参"_s << u"rs"_s;
        QTest::newRow("人参鸡汤") << u"人参鸡汤"_s << u"rsjt"_s;
        QTest::newRow("便宜") << u"便宜"_s << u"py"_s;
        QTest::newRow("西藏") << u"西藏"_s << u"xz"_s;
        QTest::newRow("西藏青稞酒") << u"西藏青稞酒"_s << u"xzqkj"_s;
        QTest::newRow("泊车") << u"泊车"_s << u"bc"_s;
        QTest::newRow("代客泊车") << u"代客泊车"_s << u"dkbc"_s;
        // Inside 重庆, 重 reads chong and gives c, not the z of its usual reading.
        QTest::newRow("重庆") << u"重庆小面"_s << u"cqxm"_s;
        QTest::newRow("银行") << u"银行卡"_s << u"yhk"_s;
        // The same characters outside those words keep their usual reading.
        QTest::newRow("茄 alone") << u"雪茄"_s << u"xj"_s;
        QTest::newRow("乐 alone") << u"可乐"_s << u"kl"_s;
        QTest::newRow("参 alone") << u"参加"_s << u"cj"_s;
        QTest::newRow("行 alone") << u"行李寄存"_s << u"xljc"_s;
        // The space is dropped from the output but still splits the word. 茄 then falls back to its
        // lone reading j, as in 雪茄.
        QTest::newRow("a word does not run across a space") << u"番 茄"_s << u"fj"_s;
        // Characters the transliterator leaves without a reading.
        QTest::newRow("豉") << u"豆豉"_s << u"dc"_s;
        QTest::newRow("蹒") << u"蹒跚"_s << u"ps"_s;
        QTest::newRow("芎") << u"川芎"_s << u"cx"_s;
        // Twenty-five characters give only their first twenty initials, so output is capped at
        // twenty.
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
