#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "core/sixbit.h"
#include "core/textcodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSettingsFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.filePath(name); }
    void writeBytes(const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void sixBitExamples_data() {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QString>("coded");
        QTest::newRow("abc") << QByteArray("abc") << u"TRE_"_s;
        QTest::newRow("ab") << QByteArray("ab") << u"TRD"_s;
        QTest::newRow("a") << QByteArray("a") << u"TL"_s;
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void sixBitExamples() {
        QFETCH(QByteArray, plain);
        QFETCH(QString, coded);
        QCOMPARE(SixBit::encode(plain), coded);
        QCOMPARE(SixBit::decode(coded), plain);
    }

    void sixBitRoundTripAndAlphabet() {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all += char(i);
        const QString coded = SixBit::encode(all);
        for (QChar c : coded)
            QVERIFY(c.unicode() >= 60 && c.unicode() <= 123);
        QCOMPARE(SixBit::decode(coded), all);
        QCOMPARE(SixBit::decodeText(SixBit::encodeText(u"密码p@ss"_s)), u"密码p@ss"_s);
    }

    void sixBitCapsOutputAndCopiesLowCharacters() {
        QCOMPARE(SixBit::encode(QByteArray(9000, 'x')).size(), 10000);
        // A character below the alphabet is copied and restarts the grouping.
        QCOMPARE(SixBit::decode(u"TL1TL"_s), QByteArray("a1a"));
    }

    void defaultSemantics_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing file") << QByteArray() << u"四舍五入"_s;
        QTest::newRow("missing key") << QByteArray("[计算精度]\r\n其他=取整\r\n") << u"四舍五入"_s;
        QTest::newRow("literal default") << QByteArray("[计算精度]\r\n类型=default\r\n") << u"四舍五入"_s;
        QTest::newRow("value") << QByteArray("[计算精度]\r\n类型=取整加一\r\n") << u"取整加一"_s;
        QTest::newRow("empty value") << QByteArray("[计算精度]\r\n类型=\r\n") << QString();
    }
    void defaultSemantics() {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QFile::remove(file(u"sz.ini"_s));
        if (!content.isEmpty())
            writeBytes(u"sz.ini"_s, content);
        AppSettings s;
        s.loadSz(IniFile(file(u"sz.ini"_s)));
        QCOMPARE(s.roundingRule, expected);
        QCOMPARE(s.halfDayHour, u"14"_s); // untouched sections keep their defaults
    }

    void gbkFileIsReadAndWrittenBackAsGbk() {
        const QByteArray gbk =
            TextCodec::toGbk(u"[房费自动计算]\r\n类型=自动计算\r\n[起始天数]\r\n类型=1\r\n"_s);
        QVERIFY(!TextCodec::isValidUtf8(gbk));
        writeBytes(u"gbk.ini"_s, gbk);
        IniFile ini(file(u"gbk.ini"_s));
        QVERIFY(ini.isGbk());
        QCOMPARE(ini.setting(u"房费自动计算"_s, u"类型"_s, QString()), u"自动计算"_s);
        ini.write(u"脏台变空闲"_s, u"类型"_s, u"自动"_s);

        QFile f(file(u"gbk.ini"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray back = f.readAll();
        QVERIFY(!TextCodec::isValidUtf8(back));
        const QString text = TextCodec::fromGbk(back);
        QVERIFY(text.contains(u"[脏台变空闲]"_s));
        QVERIFY(text.contains(u"类型=自动计算"_s));
        IniFile again(file(u"gbk.ini"_s));
        QCOMPARE(again.setting(u"脏台变空闲"_s, u"类型"_s, QString()), u"自动"_s);
        QCOMPARE(again.setting(u"起始天数"_s, u"类型"_s, QString()), u"1"_s);
    }

    void newFileIsUtf8AndReplacesValues() {
        IniFile ini(file(u"new.ini"_s));
        QVERIFY(!ini.exists());
        ini.write(u"运行模式"_s, u"值"_s, u"网络版"_s);
        ini.write(u"运行模式"_s, u"值"_s, u"单机版"_s);
        QFile f(file(u"new.ini"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(TextCodec::isValidUtf8(bytes));
        QCOMPARE(bytes.count("运行模式"), 1);
        QCOMPARE(IniFile(file(u"new.ini"_s)).read(u"运行模式"_s, u"值"_s), u"单机版"_s);
    }

    void unwritableFileIsAnError() {
        IniFile ini(u"/proc/no-such-dir/x.ini"_s);
        QVERIFY_THROWS_EXCEPTION(HotelError, ini.write(u"a"_s, u"b"_s, u"c"_s));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
