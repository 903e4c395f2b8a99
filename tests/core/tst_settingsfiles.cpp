/*
 * Checks the settings layer: SixBit's six-bit text coding of bytes, AppSettings reading sz.ini
 * with its defaults, and IniFile on files that mix GBK and UTF-8. Each slot writes fixture bytes
 * into the one temporary folder through writeBytes, then reads results back as raw bytes, so
 * behaviour is pinned down byte for byte. The rows establish several rules. Each line is decoded
 * on its own. A write replaces only its own line and keeps that line's encoding, newline style and
 * the BOM. A new file is UTF-8. A value GBK cannot hold is refused in a GBK file, and that file is
 * left untouched.
 */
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
    // WriteOnly truncates, so any bytes an earlier row left under this name are replaced.
    void writeBytes(const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // Three bytes (24 bits) become four characters, two bytes become three, and one byte becomes
    // two, as the rows show for "abc", "ab" and "a".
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

    // All 256 byte values must survive the round trip, and every coded character must fall within
    // 60–123, which is 64 code points, one for each six-bit value. encodeText and decodeText must
    // do the same for a QString that holds Chinese and symbols.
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
        // At four characters per three bytes, 9000 bytes would give 12000 characters, but the
        // output is capped at 10000.
        QCOMPARE(SixBit::encode(QByteArray(9000, 'x')).size(), 10000);
        // A character below the alphabet is copied and restarts the grouping.
        QCOMPARE(SixBit::decode(u"TL1TL"_s), QByteArray("a1a"));
    }

    // A missing file, a missing key and the literal value "default" all give the built-in 四舍五入. An
    // explicitly empty value stays empty instead of falling back to the default.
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
        // All rows share sz.ini, so the file from the previous row is removed first; otherwise the
        // "missing file" row would still find it.
        QFile::remove(file(u"sz.ini"_s));
        if (!content.isEmpty())
            writeBytes(u"sz.ini"_s, content);
        AppSettings s;
        s.loadSz(IniFile(file(u"sz.ini"_s)));
        QCOMPARE(s.roundingRule, expected);
        QCOMPARE(s.halfDayHour, u"14"_s); // untouched sections keep their defaults
    }

    // The GBK bytes are first shown not to be valid UTF-8, so IniFile must detect GBK itself.
    // After a write adds a new section, the file must still be GBK, must keep its old lines, and
    // must read back through a fresh IniFile.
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

    // A file that does not exist is created as UTF-8. Writing the same key twice replaces the
    // value, so the section header must appear only once, and the value is read back through a new
    // IniFile.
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

    // Each line is decoded on its own: one GBK line does not turn a UTF-8 file into GBK.
    void linesDecodeOnTheirOwn_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("expected");
        const QByteArray utf8 =
            "[运行模式]\r\n值=网络版\r\n[服务器]\r\n值=库服务器\r\n[数据库名]\r\n值=酒店\r\n";
        // A comment line holding a lone 0x80 byte is not valid UTF-8. It still must not make the
        // UTF-8 lines after it decode as GBK.
        QTest::newRow("comment with a lone byte")
            << QByteArray("; \x80\r\n") + utf8 << u"运行模式"_s << u"网络版"_s;
        QTest::newRow("one value retyped as gbk")
            << utf8 + TextCodec::toGbk(u"[备注]\r\n值=前台电脑\r\n"_s) << u"服务器"_s << u"库服务器"_s;
        QTest::newRow("the gbk value itself")
            << utf8 + TextCodec::toGbk(u"[备注]\r\n值=前台电脑\r\n"_s) << u"备注"_s << u"前台电脑"_s;
        QTest::newRow("gbk file, utf8 line")
            << TextCodec::toGbk(u"[运行模式]\r\n值=单机版\r\n"_s) + QByteArray("[数据库名]\r\n值=酒店\r\n")
            << u"数据库名"_s << u"酒店"_s;
        // GBK "值" is also well-formed UTF-8: the file's other lines decide.
        QTest::newRow("gbk key that reads as utf8")
            << TextCodec::toGbk(u"[服务器]\r\n值=192.168.1.5\r\n"_s) << u"服务器"_s << u"192.168.1.5"_s;
        // Here "[备注]" and "值=" are UTF-8 and only the value's bytes are GBK, on the same line; the
        // value must still read back as the Chinese text.
        QTest::newRow("value retyped, key kept")
            << QByteArray("[备注]\r\n值=") + TextCodec::toGbk(u"前台电脑"_s) + "\r\n"
            << u"备注"_s << u"前台电脑"_s;
        // A UTF-8 BOM before the first section, and bare LF line ends, must not hide the section
        // from read.
        QTest::newRow("bom and lf") << QByteArray("\xEF\xBB\xBF[运行模式]\n值=网络版\n") << u"运行模式"_s
                                    << u"网络版"_s;
    }
    void linesDecodeOnTheirOwn() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, expected);
        writeBytes(u"mixed.ini"_s, content);
        QCOMPARE(IniFile(file(u"mixed.ini"_s)).read(section, u"值"_s), expected);
    }

    // A write replaces the bytes of one line (or adds lines); every other byte stays as it was.
    void writeChangesOnlyItsLine_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // A GBK comment followed by a stray 0x80; the expected output carries it through byte for
        // byte.
        const QByteArray gbkComment = "; " + TextCodec::toGbk(u"旧注释"_s) + "\x80\r\n";
        QTest::newRow("utf8 value in a file with a gbk comment")
            << gbkComment + "[服务器]\r\n值=甲\r\n[数据库名]\r\n值=酒店\r\n"
            << u"服务器"_s << u"乙"_s << gbkComment + "[服务器]\r\n值=乙\r\n[数据库名]\r\n值=酒店\r\n";
        QTest::newRow("gbk line keeps gbk")
            << QByteArray("[服务器]\r\n") + TextCodec::toGbk(u"值=甲\r\n"_s) + "[数据库名]\r\n值=酒店\r\n"
            << u"服务器"_s << u"乙"_s
            << QByteArray("[服务器]\r\n") + TextCodec::toGbk(u"值=乙\r\n"_s) + "[数据库名]\r\n值=酒店\r\n";
        QTest::newRow("odd gbk run elsewhere untouched")
            << TextCodec::toGbk(u"[脏台变空闲]\r\n类型=手工\r\n"_s) + "; \x81\r\n[x]\r\n值=1\r\n"
            << u"x"_s << u"2"_s
            << TextCodec::toGbk(u"[脏台变空闲]\r\n类型=手工\r\n"_s) + "; \x81\r\n[x]\r\n值=2\r\n";
        // Appending a key to a last section that has no final newline must first close that line.
        // The new line uses LF like the rest of the file, not CRLF.
        QTest::newRow("new key keeps lf and no final newline")
            << QByteArray("[a]\n值=1\n[b]\n其他=2") << u"b"_s << u"新"_s
            << QByteArray("[a]\n值=1\n[b]\n其他=2\n值=新\n");
        QTest::newRow("new section in a gbk file is gbk")
            << TextCodec::toGbk(u"[起始天数]\r\n值=1\r\n"_s) << u"运行模式"_s << u"单机版"_s
            << TextCodec::toGbk(u"[起始天数]\r\n值=1\r\n[运行模式]\r\n值=单机版\r\n"_s);
        // The replaced line keeps its indent and " =", but the new value follows "=" directly and
        // the old trailing spaces are gone. The BOM stays in front.
        QTest::newRow("bom and spacing kept")
            << QByteArray("\xEF\xBB\xBF[服务器]\r\n  值 = 甲  \r\n") << u"服务器"_s << u"乙"_s
            << QByteArray("\xEF\xBB\xBF[服务器]\r\n  值 =乙\r\n");
        // The stored value reads as "甲" once its spaces are trimmed, so writing "甲" counts as no
        // change and the padded line stays exactly as it was.
        QTest::newRow("the same value leaves the file as it is")
            << QByteArray("[服务器]\r\n  值 = 甲  \r\n") << u"服务器"_s << u"甲"_s
            << QByteArray("[服务器]\r\n  值 = 甲  \r\n");
    }
    // Each row writes through a throwaway IniFile, compares the whole file with the expected
    // bytes, then reparses with a fresh IniFile, so the value must read back as well as match on
    // disk.
    void writeChangesOnlyItsLine() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        writeBytes(u"w.ini"_s, before);
        IniFile(file(u"w.ini"_s)).write(section, u"值"_s, value);
        QFile f(file(u"w.ini"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), after);
        QCOMPARE(IniFile(file(u"w.ini"_s)).read(section, u"值"_s), value);
    }

    // Each value holds a character that TextCodec cannot put into GBK.
    void valueGbkCannotHoldIsRefused_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("emoji") << u"酒店😀"_s;
        QTest::newRow("rare character") << u"𠀀"_s;
        QTest::newRow("korean") << u"호텔"_s;
    }
    // In the GBK file, writing such a value either to an existing key or to a new section must
    // throw HotelError and leave every byte as it was. In a UTF-8 file the same value is stored
    // and reads back intact.
    void valueGbkCannotHoldIsRefused() {
        QFETCH(QString, value);
        const QByteArray gbk = TextCodec::toGbk(u"[酒店名称]\r\n值=悦来\r\n"_s);
        writeBytes(u"g.ini"_s, gbk);
        IniFile ini(file(u"g.ini"_s));
        QVERIFY(ini.isGbk());
        QVERIFY_THROWS_EXCEPTION(HotelError, ini.write(u"酒店名称"_s, u"值"_s, value));
        QVERIFY_THROWS_EXCEPTION(HotelError, ini.write(u"新设置"_s, u"值"_s, value));
        QFile f(file(u"g.ini"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), gbk);
        // A UTF-8 file takes it as it is.
        writeBytes(u"u.ini"_s, "[酒店名称]\r\n值=悦来\r\n");
        IniFile(file(u"u.ini"_s)).write(u"酒店名称"_s, u"值"_s, value);
        QCOMPARE(IniFile(file(u"u.ini"_s)).read(u"酒店名称"_s, u"值"_s), value);
    }

    // A folder under /proc cannot be created, so the write cannot reach disk; this must surface as
    // HotelError.
    void unwritableFileIsAnError() {
        IniFile ini(u"/proc/no-such-dir/x.ini"_s);
        QVERIFY_THROWS_EXCEPTION(HotelError, ini.write(u"a"_s, u"b"_s, u"c"_s));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
