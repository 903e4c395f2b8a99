/*
 * Tests for FilePicker dialogs on one small offscreen screen, which main sets up before the
 * application object exists. The layout test creates files and folders in a temporary folder and
 * opens a picker of each kind. It waits until the detail tree lists them, then checks that the
 * dialog fits the screen's free area and is at least 900×500. It also checks that every visible
 * cell shows its text whole, with no sideways scrolling. The second test installs a UiPrompt hook
 * that receives the dialog in place of running it, selects a file and returns a result. This shows
 * the caller gets the path only when the dialog is accepted, and that the dialog is not the native
 * one.
 */
#include "widgets/ui/filepicker.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// The free area of the smallest screen the desk uses (1920×1080 at 150 % less its panel).
constexpr int kWidth = 1280, kHeight = 680;

} // namespace

// The pickers open at a size that suits the screen, inside its free area, and their detail view
// shows every name, size, type and date whole.
class TestFilePicker : public QObject {
    Q_OBJECT

private slots:
    // The rows pair very long and very short names. They cover folder-only listing and an empty
    // folder, where layout must hold with no rows at all.
    void columnsShowTheirValues_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        const QStringList backups{u"酒店数据备份_2026年03月15日_上午10时30分_前台一号机_自动备份.db"_s,
                                  u"hotel-backup-2026-03-14-2200-nightly-before-handover.db"_s, u"a.db"_s};
        QTest::newRow("backup, save")
            << int(FilePicker::Kind::Save) << u"数据库文件(*.db)"_s << backups << QStringList{u"上月备份"_s};
        QTest::newRow("restore, open")
            << int(FilePicker::Kind::Open) << u"数据库文件(*.db)"_s << backups << QStringList();
        QTest::newRow("export, save")
            << int(FilePicker::Kind::Save) << u"Excel 工作簿 (*.xlsx)"_s
            << QStringList{u"当日业务查询_2026年03月15日至2026年03月31日_全部操作员.xlsx"_s} << QStringList();
        QTest::newRow("backup folder")
            << int(FilePicker::Kind::Folder) << QString() << QStringList()
            << QStringList{u"自动备份_第二备份位置_移动硬盘_每日凌晨两点"_s, u"b"_s};
        QTest::newRow("empty folder")
            << int(FilePicker::Kind::Open) << QString() << QStringList() << QStringList();
    }
    void columnsShowTheirValues() {
        QFETCH(int, kind);
        QFETCH(QString, filter);
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QTemporaryDir dir;
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Every file gets 123456 bytes, so the size column holds the same non-empty text in
            // each row.
            f.write(QByteArray(123456, 'x'));
        }
        for (const QString& name : folders)
            QVERIFY(QDir(dir.path()).mkdir(name));
        // The parent is only 400×300, yet the dialog must still reach 900×500 and fit the screen.
        QWidget parent;
        parent.resize(400, 300);
        parent.show();
        // Locals are destroyed in reverse order, so the dialog is deleted while its parent still
        // exists.
        std::unique_ptr<QFileDialog> d(
            FilePicker::create(&parent, FilePicker::Kind(kind), u"选择"_s, dir.path(), filter));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        auto* tree = d->findChild<QTreeView*>(u"treeView"_s);
        QVERIFY(tree && tree->isVisible());
        const QModelIndex root = tree->rootIndex();
        // A folder picker lists only folders; the others list both, e.g. "backup, save" expects 3
        // + 1 = 4 rows.
        const int expected =
            int(kind == int(FilePicker::Kind::Folder) ? folders.size() : files.size() + folders.size());
        // The file system model fills in asynchronously, hence the retrying compare; processEvents
        // then lets the view lay out its columns for the new rows.
        QTRY_COMPARE(tree->model()->rowCount(root), expected);
        QCoreApplication::processEvents();

        // frameGeometry includes the window frame, so the whole window must lie inside the free
        // area, not just its contents.
        const QRect area = d->screen()->availableGeometry();
        QVERIFY2(area.contains(d->frameGeometry()),
                 qPrintable(u"%1,%2 %3×%4"_s.arg(d->x()).arg(d->y()).arg(d->width()).arg(d->height())));
        // Sensible: far larger than the dialog's own least size, well short of the whole screen.
        QVERIFY2(d->width() >= 900 && d->height() >= 500,
                 qPrintable(u"%1×%2"_s.arg(d->width()).arg(d->height())));

        const QFontMetrics fm = tree->fontMetrics();
        QStringList cut;
        // used sums only visible sections, for the later checks against the viewport and the name
        // column.
        int used = 0;
        for (int c = 0; c < tree->header()->count(); ++c)
            if (!tree->header()->isSectionHidden(c))
                used += tree->header()->sectionSize(c);
        for (int r = 0; r < tree->model()->rowCount(root); ++r) {
            for (int c = 0; c < tree->header()->count(); ++c) {
                if (tree->header()->isSectionHidden(c))
                    continue;
                const QModelIndex i = tree->model()->index(r, c, root);
                const QString text = i.data().toString();
                // The need is the text width plus a small margin, plus the icon width in the name
                // column (16 if the view reports none).
                int need = fm.horizontalAdvance(text) + 6;
                if (c == 0)
                    need += tree->iconSize().width() > 0 ? tree->iconSize().width() : 16;
                // Each clipped cell is recorded with its width and need, so one failure lists
                // every cut cell.
                if (tree->visualRect(i).width() < need)
                    cut << u"%1 (%2 < %3)"_s.arg(text).arg(tree->visualRect(i).width()).arg(need);
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
        // The columns share the view: no sideways scrolling for names of this length.
        QVERIFY2(used <= tree->viewport()->width(),
                 qPrintable(u"%1 > %2"_s.arg(used).arg(tree->viewport()->width())));
        // The name column has the room: never narrower than the other columns together.
        QVERIFY(tree->header()->sectionSize(0) >= used - tree->header()->sectionSize(0));
        // If FILEPICKER_SHOTS names a folder, a screenshot is saved for each row, e.g. tag
        // "backup, save" becomes filepicker-backup_save.png.
        if (const QString shots = qEnvironmentVariable("FILEPICKER_SHOTS"); !shots.isEmpty())
            d->grab().save(shots + u"/filepicker-"_s +
                           QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').remove(u',') +
                           u".png"_s);
    }

    // The picker goes through the program's modal path, so its answer is what the caller gets.
    void answerReachesTheCaller_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("accepted") << int(QDialog::Accepted) << true;
        QTest::newRow("cancelled") << int(QDialog::Rejected) << false;
    }
    void answerReachesTheCaller() {
        QFETCH(int, result);
        QFETCH(bool, chosen);
        QTemporaryDir dir;
        const QString target = dir.filePath(u"备份.db"_s);
        QStringList seen;
        // The third hook gets each dialog instead of it running. It records the title, adds
        // "native" if native dialogs are not turned off, selects the target and returns the row's
        // result.
        UiPrompt::setHooks({{}, {}, [&](QDialog* d) {
                                auto* f = qobject_cast<QFileDialog*>(d);
                                seen << (f ? f->windowTitle() : u"?"_s);
                                if (f && !f->testOption(QFileDialog::DontUseNativeDialog))
                                    seen << u"native"_s;
                                if (f)
                                    f->selectFile(target);
                                return result;
                            }});
        const QString path =
            FilePicker::saveFile(nullptr, u"选择备份路径和文件名"_s, dir.path(), u"数据库文件(*.db)"_s);
        // Cleared before the checks, because a failing QCOMPARE returns early and would leave the
        // hook installed.
        UiPrompt::clearHooks();
        // Exactly one dialog was shown, with the given title and without the "native" entry.
        QCOMPARE(seen, QStringList{u"选择备份路径和文件名"_s});
        // On rejection the result is empty even though a file was selected.
        QCOMPARE(path, chosen ? target : QString());
    }
};

// Writes a one-screen offscreen configuration of kWidth×kHeight at 96 dpi and pixel ratio 1,
// points the platform at it, then runs the tests.
int main(int argc, char* argv[]) {
    // One small offscreen screen, before the application object exists.
    QTemporaryDir dir;
    const QString config = dir.filePath(u"screen.json"_s);
    QFile f(config);
    // Exit code 2 and no tests run if the configuration cannot be written.
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    f.write(QStringLiteral(R"({"screens":[{"name":"small","x":0,"y":0,"width":%1,"height":%2,)"
                           R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                .arg(kWidth)
                .arg(kHeight)
                .toUtf8());
    // Closed before QApplication starts, so the written bytes are on disk when the platform reads
    // them.
    f.close();
    // Under a real X server (QT_QPA_PLATFORM=xcb) the checks hold for its screen instead.
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    // Created only after the variable is set, since the platform plugin is chosen when the
    // application object is built.
    QApplication app(argc, argv);
    TestFilePicker test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filepicker.moc"
