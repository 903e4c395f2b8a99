/*
 * Tests ErrorLog's appending, reading and size-based rotation of a bug.txt inside temporary
 * folders. The test program doubles as a writer: main() checks for "append WRITER COUNT PATH" and
 * runs appendAsChild() instead of the suite, so concurrentWritersKeepEveryEntry can start several
 * copies of itself that append to one log at once. Every entry uses the fixed time kAt, so each
 * expected line begins with the same stamp.
 */
#include "core/errorlog.h"
#include "core/textcodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Every expected line therefore begins "2026-03-01 08:30:00：".
const QDateTime kAt(QDate(2026, 3, 1), QTime(8, 30, 0));

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A writer of its own: this program started again with "append WRITER COUNT PATH".
int appendAsChild(const QStringList& args) {
    // args[0] is the program and args[1] is "append"; main() has already checked that there are
    // exactly five.
    const QString writer = args[2];
    const int count = args[3].toInt();
    // Long enough that a few thousand entries cross the rotation size more than once.
    const QString padding(60, u'满');
    for (int i = 0; i < count; ++i) {
        // The child stops at the first failed append and exits 1, which the parent's exit-code
        // check catches.
        if (!ErrorLog::append(args[4], u"写入者%1 第%2条 %3"_s.arg(writer).arg(i).arg(padding), kAt))
            return 1;
    }
    return 0;
}

} // namespace

class TestErrorLog : public QObject {
    Q_OBJECT

private slots:
    // One line per entry with its time, LF only; whatever was there stays byte for byte.
    void entriesAreAppendedAsOneLineEach_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("added");
        QTest::newRow("new file") << QByteArray() << u"数据库正忙"_s
                                  << QByteArray("2026-03-01 08:30:00：数据库正忙\n");
        QTest::newRow("old CRLF entries kept") << QByteArray("2026-02-01 结帐失败\r\n") << u"磁盘已满"_s
                                               << QByteArray("2026-03-01 08:30:00：磁盘已满\n");
        QTest::newRow("line breaks inside the text")
            << QByteArray() << u"第一行\r\n第二行\n第三行\r"_s
            << QByteArray("2026-03-01 08:30:00：第一行 / 第二行 / 第三行\n");
        // The earlier line is GBK-encoded, so read() has to decode mixed encodings in one file.
        QTest::newRow("old GBK entry kept") << TextCodec::toGbk(u"旧程序的记录\r\n"_s) << u"新记录"_s
                                            << QByteArray("2026-03-01 08:30:00：新记录\n");
    }
    void entriesAreAppendedAsOneLineEach() {
        QFETCH(QByteArray, before);
        QFETCH(QString, text);
        QFETCH(QByteArray, added);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bug.txt"_s);
        if (!before.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        QVERIFY(ErrorLog::append(path, text, kAt));
        // Appending must leave the existing bytes untouched and add exactly one LF-terminated
        // line.
        QCOMPARE(bytesOf(path), before + added);
        const QStringList lines = ErrorLog::read(path);
        // read() returns lines without their terminator.
        QCOMPARE(lines.last(), QString::fromUtf8(added).chopped(1));
        QCOMPARE(lines.size(), before.isEmpty() ? 1 : 2);
        if (!before.isEmpty()) {
            // chopped(2) drops the CRLF. The line is expected as UTF-8 when valid and as GBK
            // otherwise.
            const QByteArray first = before.chopped(2);
            QCOMPARE(lines.first(),
                     TextCodec::isValidUtf8(first) ? QString::fromUtf8(first) : TextCodec::fromGbk(first));
        }
    }

    void newLogIsPrivate() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bug.txt"_s);
        QVERIFY(ErrorLog::append(path, u"x"_s, kAt));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void unwritableLogIsReported() {
        QTemporaryDir dir;
        // Both a missing folder and an empty path make append() return false rather than succeed.
        QVERIFY(!ErrorLog::append(dir.filePath(u"no-such-folder/bug.txt"_s), u"x"_s, kAt));
        QVERIFY(!ErrorLog::append(QString(), u"x"_s, kAt));
    }

    // Several programs write at once while the log passes its size twice: every entry is found
    // exactly once, whole, in bug.txt or one of the files it was rotated into.
    void concurrentWritersKeepEveryEntry() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bug.txt"_s);
        constexpr int kWriters = 4;
        constexpr int kEach = 2500;
        QList<QProcess*> writers;
        for (int w = 0; w < kWriters; ++w) {
            // Parented to the test object, so the processes are deleted with it.
            auto* p = new QProcess(this);
            p->start(QCoreApplication::applicationFilePath(),
                     {u"append"_s, QString::number(w), QString::number(kEach), path});
            writers << p;
        }
        for (QProcess* p : writers) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        QSet<QString> seen;
        int files = 0;
        // n == 0 is bug.txt itself; 1 through kKeep are its rotated files.
        for (int n = 0; n <= ErrorLog::kKeep; ++n) {
            const QString file = n == 0 ? path : ErrorLog::rotated(path, n);
            if (!QFile::exists(file))
                continue;
            ++files;
            const QByteArray bytes = bytesOf(file);
            QVERIFY(!bytes.contains('\r'));
            QVERIFY(bytes.endsWith('\n'));
            if (n > 0)
                QVERIFY(bytes.size() >= ErrorLog::kRotateBytes);
            for (const QString& line : ErrorLog::read(file)) {
                QVERIFY2(line.startsWith(u"2026-03-01 08:30:00：写入者"_s) &&
                             line.endsWith(QString(60, u'满')),
                         qPrintable(line));
                // A line seen twice would mean an entry was written or rotated twice.
                QVERIFY2(!seen.contains(line), qPrintable(line));
                seen.insert(line);
            }
        }
        QVERIFY(files >= 3); // rotated at least twice
        QVERIFY(!QFile::exists(ErrorLog::rotated(path, ErrorLog::kKeep + 1)));
        // 4 writers × 2500 entries = 10000 distinct lines, since each carries its writer and
        // index.
        QCOMPARE(seen.size(), kWriters * kEach);
    }

    // Beyond the files kept the oldest goes: the folder never holds more than bug.txt and three.
    void rotationKeepsTheLastFiles() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bug.txt"_s);
        const QString big(20000, u'x');
        // perFile is the number of 20000-character entries that first passes kRotateBytes. Writing
        // perFile × (kKeep + 2) of them forces more rotations than files kept, so the oldest must
        // be dropped.
        const int perFile = int(ErrorLog::kRotateBytes / big.size()) + 1;
        for (int i = 0; i < perFile * (ErrorLog::kKeep + 2); ++i)
            QVERIFY(ErrorLog::append(path, u"%1 %2"_s.arg(i).arg(big), kAt));
        for (int n = 1; n <= ErrorLog::kKeep; ++n)
            QVERIFY(QFile::exists(ErrorLog::rotated(path, n)));
        QVERIFY(!QFile::exists(ErrorLog::rotated(path, ErrorLog::kKeep + 1)));
        // Right after the last rotation the live file is below the limit again.
        QVERIFY(QFileInfo(path).size() < ErrorLog::kRotateBytes);
        // Newest first: the first entry of .1 comes after the last one of .2.
        const auto firstNumber = [&](int n) {
            return ErrorLog::read(ErrorLog::rotated(path, n))
                .first()
                .section(u'：', 1)
                .section(u' ', 0, 0)
                .toInt();
        };
        QVERIFY(firstNumber(1) > firstNumber(2));
        QVERIFY(firstNumber(2) > firstNumber(3));
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Any other argument list runs the test suite.
    if (args.size() == 5 && args[1] == u"append"_s)
        return appendAsChild(args);
    TestErrorLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorlog.moc"
