/*
 * Tests that every input a screen reader reaches in the program's windows carries a name, and that
 * the board's tiles and menus can be reached without a mouse. unnamedInputs walks a window's
 * accessibility tree and collects the edit, combo and spin box nodes that have no name, and
 * check() shows the window once before that walk. The tests build the board and its windows on a
 * seeded TestHotel and pass UiPrompt's modal loop through a hook, so every window opened from the
 * menus can be checked without blocking. Room tile names, menu mnemonics and
 * KeyAccess::labelInputs turning form labels into buddies are covered too.
 */
#include "app/ui/Tmain.h"
#include "app/ui/roompagemodel.h"
#include "app/ui/windowopeners.h"
#include "apptestdata.h"
#include "barsales/ui/TFxiaoshou_fukuan.h"
#include "billing/ui/Tjiezhang.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "frontdesk/ui/TFkaidan2.h"
#include "frontdesk/ui/Tkaidan.h"
#include "frontdesk/ui/Txiaofei.h"
#include "frontdesk/ui/Tyuding.h"
#include "support/testhotel.h"
#include "widgets/ui/keyaccess.h"
#include "widgets/ui/uiprompt.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace AppTestData;

namespace {

// Every input a screen reader reaches in `window` that it can only call "edit" or "combo box".
QStringList unnamedInputs(QWidget* window) {
    QStringList out;
    // A std::function lets the lambda call itself; a null or invalid interface ends that branch,
    // and a depth above 40 stops a cyclic or runaway tree.
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* iface, int depth) {
        if (!iface || !iface->isValid() || depth > 40)
            return;
        const QAccessible::Role role = iface->role();
        const bool input = role == QAccessible::EditableText || role == QAccessible::ComboBox ||
                           role == QAccessible::SpinBox;
        // Invisible inputs are skipped and a name of only spaces counts as none; each hit is
        // reported as class#objectName, or "?" when the interface has no QObject behind it.
        if (input && !iface->state().invisible && iface->text(QAccessible::Name).trimmed().isEmpty()) {
            QObject* o = iface->object();
            out << (o ? QString::fromLatin1(o->metaObject()->className()) + u'#' + o->objectName() : u"?"_s);
        }
        // a combo or spin box speaks for the edit inside it
        if (role == QAccessible::ComboBox || role == QAccessible::SpinBox)
            return;
        // Children are visited in the order the interface reports them, so unnamed inputs come out
        // in tree order.
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(window), 0);
    return out;
}

// A window as the program shows it: shown once, which is when the program labels its inputs.
QStringList check(QWidget* w) {
    w->show();
    // processEvents delivers the events queued by show() before the tree is read, and hiding
    // afterwards keeps visible windows from piling up between checks.
    QApplication::processEvents();
    const QStringList unnamed = unnamedInputs(w);
    w->hide();
    return unnamed;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    static void seed(const DbSession& db) {
        // Each of rights 1 to 9 is set to a string of 47 '1' characters, so that the operator
        // holds every right the windows test.
        for (int i = 1; i <= 9; ++i)
            AppSettings::instance().setRight(i, QString(47, u'1'));
        roomType(db, u"标准间"_s);
        room(db, u"101"_s, u"标准间"_s);
        // Room 102 has been occupied since the day before the fixed clock and carries one 188 room
        // charge, so the check-out and consumption windows open on a room that has a bill.
        room(db, u"102"_s, u"标准间"_s, u"占用"_s, QDateTime(QDate(2026, 3, 14), QTime(15, 0)), u"张伟"_s);
        line(db, u"102"_s, u"房费"_s, Money::fromInt(188));
    }

private slots:
    void initTestCase() {
        // KeyAccess is installed before any window is built, and the clock is fixed so that no
        // date in a window depends on the day the test runs.
        KeyAccess::install(qApp);
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    }
    // Runs after every test function, so hooks a test set are dropped even when it fails.
    void cleanup() { UiPrompt::clearHooks(); }

    // The main windows, built as the openers build them.
    void mainWindowsNameEveryInput_data() {
        QTest::addColumn<QString>("window");
        // One data row per window; the row name is also the key the test compares against.
        for (const char* w : {"board", "check-in", "quick check-in", "check-out", "consumption",
                              "reservation", "bar counter"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void mainWindowsNameEveryInput() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, window);
        TestHotel h;
        seed(h.db());
        Tmain board(h.dm());
        // Openers are registered and rights applied before any window is made, so the board's
        // actions are in the state the menus have at run time.
        registerWindowOpeners(board, h.dm());
        board.ApplyRights();
        // The window is also a child of the board; it is declared after the board, so the
        // unique_ptr deletes it first, and a deleted child leaves its parent's children, so the
        // board does not delete it a second time.
        std::unique_ptr<QWidget> w;
        if (window == u"board"_s) {
            QCOMPARE(check(&board), QStringList());
            return;
        }
        if (window == u"check-in"_s) {
            auto* k = new Tkaidan(h.dm(), &board);
            // Each window gets a room in the state it needs: idle 101 for check-in and
            // reservation, occupied 102 for check-out and consumption.
            k->setRoom(u"101"_s, u"新开"_s);
            w.reset(k);
        } else if (window == u"quick check-in"_s) {
            // The quick check-in window takes a callback, given here as one that does nothing.
            w.reset(new TFkaidan2(
                h.dm(), [](const QString&) {}, &board));
        } else if (window == u"check-out"_s) {
            auto* j = new Tjiezhang(h.dm(), &board);
            j->setRoom(u"102"_s, u"102"_s);
            w.reset(j);
        } else if (window == u"consumption"_s) {
            auto* x = new Txiaofei(h.dm(), &board);
            x->setRoom(u"102"_s, u"102"_s);
            w.reset(x);
        } else if (window == u"reservation"_s) {
            auto* y = new Tyuding(h.dm(), &board);
            y->setRoom(u"101"_s);
            w.reset(y);
        } else {
            w.reset(new TFxiaoshou_fukuan(h.dm(), &board));
        }
        const QStringList unnamed = check(w.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
    }

    // Every window the menus and tool buttons open: none leaves an input unnamed.
    void menuWindowsNameEveryInput() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain board(h.dm());
        registerWindowOpeners(board, h.dm());
        board.ApplyRights();
        QStringList problems;
        int windows = 0;
        UiPrompt::Hooks hooks;
        // Windows run through UiPrompt::runModal are counted, checked and then rejected, so
        // triggering a menu item never waits in a modal loop.
        hooks.modal = [&](QDialog* d) {
            ++windows;
            for (const QString& p : check(d))
                problems << QString::fromLatin1(d->metaObject()->className()) + u": "_s + p;
            return int(QDialog::Rejected);
        };
        // Messages are dropped and every question is answered No or Cancel, so no item stops on a
        // box.
        hooks.info = [](const QString&) {};
        hooks.confirm = [](const QString&, const QString&) { return false; };
        UiPrompt::setHooks(hooks);
        QList<QAction*> items;
        // Only the items of the menus on the menu bar are collected; submenus nested below them
        // are not walked.
        for (QAction* top : board.menuBar()->actions())
            if (top->menu())
                items << top->menu()->actions();
        for (QAction* a : items) {
            // Disabled items, separators, items without an object name and the two named N26 and
            // N25 are not triggered.
            if (!a->isEnabled() || a->isSeparator() || a->objectName() == u"N26"_s ||
                a->objectName() == u"N25"_s || a->objectName().isEmpty())
                continue;
            // trigger() runs the item's slot at once; windows it shows without runModal are found
            // next as visible top-level dialogs, and check() hides each one so that a later item
            // does not count it again.
            a->trigger();
            // windows shown without a modal loop
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != &board && top->isVisible() && top->inherits("QDialog")) {
                    ++windows;
                    for (const QString& p : check(top))
                        problems << QString::fromLatin1(top->metaObject()->className()) + u": "_s + p;
                }
        }
        UiPrompt::clearHooks();
        // At least 20 windows must have opened, so the test fails when the menus stop reaching
        // their windows instead of passing with nothing checked.
        QVERIFY2(windows >= 20, qPrintable(QString::number(windows)));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // A tile says its room, state and guest to a screen reader, not only by its icon.
    void roomTilesAreNamed() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain board(h.dm());
        board.show();
        QListView* list = board.pageList(0);
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
        QVERIFY(view);
        QStringList names;
        // Tiles are collected under either the list-item or the cell role, at any depth below the
        // view.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
            for (int c = 0; c < i->childCount(); ++c) {
                QAccessibleInterface* child = i->child(c);
                if (!child)
                    continue;
                if (child->role() == QAccessible::ListItem || child->role() == QAccessible::Cell)
                    names << child->text(QAccessible::Name);
                walk(child);
            }
        };
        walk(view);
        // An occupied tile names its room, state and guest; an idle tile names only its room and
        // state.
        QVERIFY2(names.contains(u"房间 102 占用 宾客 张伟"_s), qPrintable(names.join(u" | "_s)));
        QVERIFY2(names.contains(u"房间 101 空闲"_s), qPrintable(names.join(u" | "_s)));
    }

    // Menus answer to Alt+letter and show the board's keys.
    void menusHaveMnemonicsAndKeys() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Tmain board(h.dm());
        QSet<QString> letters;
        for (QAction* top : board.menuBar()->actions()) {
            const QString t = top->text();
            const qsizetype amp = t.indexOf(u'&');
            // Every menu-bar title needs an & followed by a character, and no two titles may share
            // that character.
            QVERIFY2(amp >= 0 && amp + 1 < t.size(), qPrintable(t));
            QVERIFY2(!letters.contains(t.mid(amp + 1, 1)), qPrintable(t));
            letters << t.mid(amp + 1, 1);
            if (!top->menu())
                continue;
            QSet<QString> inMenu;
            for (QAction* a : top->menu()->actions()) {
                if (a->isSeparator())
                    continue;
                // Inside one menu, every item that is not a separator needs an & and a letter of
                // its own; the same letter may appear again in another menu.
                const qsizetype i = a->text().indexOf(u'&');
                QVERIFY2(i >= 0, qPrintable(a->text()));
                QVERIFY2(!inMenu.contains(a->text().mid(i + 1, 1)), qPrintable(a->text()));
                inMenu << a->text().mid(i + 1, 1);
            }
        }
        // The first menu-bar title is checked exactly, with Q as its letter.
        QCOMPARE(board.menuBar()->actions().constFirst()->text(), u"前台操作(&Q)"_s);
        QMenu* keys = board.findChild<QMenu*>(u"menuKeys"_s);
        QVERIFY(keys);
        QStringList shown;
        for (QAction* a : keys->actions())
            shown << a->text() + u'\t' + a->shortcut().toString(QKeySequence::NativeText);
        // The keys menu holds exactly four items, each read as its text, a tab and its shortcut in
        // native text, as a menu row shows them; two of the four are checked by content.
        QCOMPARE(shown.size(), 4);
        QVERIFY2(shown.contains(u"快速开单(&K)\tF1"_s), qPrintable(shown.join(u'|')));
        QVERIFY2(shown.contains(u"快速结帐(&S)\tF5"_s), qPrintable(shown.join(u'|')));
    }

    // Labels become the buddies of the inputs beside them, with a letter of their own.
    void labelsBecomeBuddies() {
        // The form is never shown: labelInputs is called on it directly.
        QWidget w;
        auto* form = new QFormLayout(&w);
        auto* room = new QLineEdit;
        auto* name = new QLineEdit;
        auto* nameLabel = new QLabel(u"宾客姓名："_s);
        form->addRow(new QLabel(u"房号："_s), room);
        form->addRow(nameLabel, name);
        // A line edit with no label takes its name from its placeholder text.
        auto* bare = new QLineEdit(&w);
        bare->setPlaceholderText(u"快速查找"_s);
        form->addRow(bare);
        KeyAccess::labelInputs(&w);
        // Accessible names drop the trailing full-width colon, and the label's text gains the
        // letter B as (&B) placed before that colon.
        QCOMPARE(room->accessibleName(), u"房号"_s);
        QCOMPARE(name->accessibleName(), u"宾客姓名"_s);
        QCOMPARE(nameLabel->buddy(), name);
        QCOMPARE(nameLabel->text(), u"宾客姓名(&B)："_s);
        QCOMPARE(bare->accessibleName(), u"快速查找"_s);
        QCOMPARE(unnamedInputs(&w), QStringList());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
