/*
 * Tests how AppStyle chooses the program's font size: the desktop's point size by default,
 * replaced by the size in the hotel's sz.ini only when it is a plain number from 6 to 32.
 * initTestCase sets a 13.5 pt desktop font and runs AppStyle::apply once, keeping the family it
 * chose so that later tests can check that a hotel size never changes the family. pointSize is
 * tested as a pure function, and applyHotelFont through real ini files in a temporary directory,
 * one of them written by the program's IniFile.
 */
#include "app/ui/appstyle.h"
#include "core/inifile.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The program's text size: the desktop's, unless the hotel's sz.ini sets a sane one.
class TestAppStyle : public QObject {
    Q_OBJECT

    static constexpr double kDesktop = 13.5; // the size the test's "desktop" gives
    QString m_family;                        // the family apply() chose
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The desktop's font, as a platform theme would have set it before the program starts.
        QFont desktop = QApplication::font();
        // apply() has to keep this 13.5 pt size, which followsTheDesktop checks.
        desktop.setPointSizeF(kDesktop);
        QApplication::setFont(desktop);
        AppStyle::apply(*qApp);
        m_family = QApplication::font().family();
    }

    void followsTheDesktop() {
        QCOMPARE(QApplication::font().pointSizeF(), kDesktop);
        // The Chinese family is still the program's choice.
        for (const QString& cjk : {u"Noto Sans CJK SC"_s, u"WenQuanYi Zen Hei"_s, u"WenQuanYi Micro Hei"_s}) {
            if (QFontDatabase::hasFamily(cjk)) {
                QCOMPARE(m_family, cjk);
                break;
            }
        }
        // The sheet's large and small texts keep their proportion to it.
        QVERIFY2(qApp->styleSheet().contains(u"font-size: 21.6pt"_s), "money value at 1.6×");
        // Hints are at 0.9 of the desktop size, formatted with one decimal the same way the sheet
        // is expected to write it.
        QVERIFY(qApp->styleSheet().contains(u"font-size: %1pt"_s.arg(kDesktop * 0.9, 0, 'f', 1))); // hints
    }

    void sizeChoice_data() {
        QTest::addColumn<double>("desktop");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<double>("expected");
        QTest::newRow("no setting: desktop") << 11.0 << QString() << 11.0;
        QTest::newRow("blank setting") << 11.0 << u"  "_s << 11.0;
        QTest::newRow("hotel's size wins") << 9.0 << u"12"_s << 12.0;
        QTest::newRow("spaces around it") << 9.0 << u" 14 "_s << 14.0;
        QTest::newRow("half points") << 9.0 << u"12.5"_s << 12.5;
        QTest::newRow("smallest allowed") << 11.0 << u"6"_s << 6.0;
        QTest::newRow("largest allowed") << 11.0 << u"32"_s << 32.0;
        // Values outside 6 to 32 fall back to the desktop size, so 5.9, 0, -12, 33 and a
        // pixel-like 160 all give 11.
        QTest::newRow("too small") << 11.0 << u"5.9"_s << 11.0;
        QTest::newRow("zero") << 11.0 << u"0"_s << 11.0;
        QTest::newRow("negative") << 11.0 << u"-12"_s << 11.0;
        QTest::newRow("too large") << 11.0 << u"33"_s << 11.0;
        QTest::newRow("pixels meant") << 11.0 << u"160"_s << 11.0;
        // Only a bare number counts: a unit, Chinese words, nan and inf are all refused.
        QTest::newRow("with unit") << 11.0 << u"12pt"_s << 11.0;
        QTest::newRow("words") << 11.0 << u"大"_s << 11.0;
        QTest::newRow("not a number") << 11.0 << u"nan"_s << 11.0;
        QTest::newRow("infinite") << 11.0 << u"inf"_s << 11.0;
        // A desktop size of -1, which QFont reports for a font set in pixels, falls back to
        // kFallbackPointSize unless the hotel gives a valid size.
        QTest::newRow("desktop in pixels") << -1.0 << QString() << AppStyle::kFallbackPointSize;
        QTest::newRow("desktop in pixels, garbage") << -1.0 << u"x"_s << AppStyle::kFallbackPointSize;
        QTest::newRow("desktop in pixels, hotel's size") << -1.0 << u"15"_s << 15.0;
    }
    void sizeChoice() {
        QFETCH(double, desktop);
        QFETCH(QString, configured);
        QFETCH(double, expected);
        QCOMPARE(AppStyle::pointSize(desktop, configured), expected);
    }

    // The hotel's file, read as the program reads it at start.
    void hotelFile_data() {
        QTest::addColumn<QByteArray>("ini"); // empty: no sz.ini at all
        QTest::addColumn<double>("expected");
        QTest::newRow("no file") << QByteArray() << kDesktop;
        // The size is read only from the key 类型 in the section 界面字号; other sections, a 值 key,
        // "default", an empty value, words or 72 all leave the desktop's 13.5.
        QTest::newRow("other settings only") << "[计算精度]\r\n类型=四舍五入\r\n"_ba << kDesktop;
        QTest::newRow("size set") << "[计算精度]\r\n类型=四舍五入\r\n[界面字号]\r\n类型=12\r\n"_ba << 12.0;
        QTest::newRow("size left default") << "[界面字号]\r\n类型=default\r\n"_ba << kDesktop;
        QTest::newRow("size empty") << "[界面字号]\r\n类型=\r\n"_ba << kDesktop;
        QTest::newRow("size garbage") << "[界面字号]\r\n类型=很大\r\n"_ba << kDesktop;
        QTest::newRow("size out of range") << "[界面字号]\r\n类型=72\r\n"_ba << kDesktop;
        QTest::newRow("size under another key") << "[界面字号]\r\n值=12\r\n"_ba << kDesktop;
    }
    void hotelFile() {
        QFETCH(QByteArray, ini);
        QFETCH(double, expected);
        const QString path = m_dir.filePath(u"sz.ini"_s);
        // The file is removed before every row, so a row with empty ini runs with no file at all.
        QFile::remove(path);
        if (!ini.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        // applyHotelFont returns the size it applied, and the application font, the family and the
        // style sheet must all agree with it; the sheet's money size is checked again at 1.6 times
        // the chosen size.
        QCOMPARE(AppStyle::applyHotelFont(*qApp, path), expected);
        QCOMPARE(QApplication::font().pointSizeF(), expected);
        QCOMPARE(QApplication::font().family(), m_family);
        QVERIFY(qApp->styleSheet().contains(u"font-size: %1pt"_s.arg(expected * 1.6, 0, 'f', 1)));
    }

    // A setting written by the program's own ini writer is found.
    void writtenSettingIsRead() {
        const QString path = m_dir.filePath(u"written.ini"_s);
        // A value written through IniFile under kFontSizeSection has to be read back as 16, so the
        // writer and the reader agree on the file's layout.
        IniFile(path).write(AppStyle::kFontSizeSection, u"类型"_s, u"16"_s);
        QCOMPARE(AppStyle::applyHotelFont(*qApp, path), 16.0);
        QCOMPARE(QApplication::font().pointSizeF(), 16.0);
    }
};

QTEST_MAIN(TestAppStyle)
#include "tst_appstyle.moc"
