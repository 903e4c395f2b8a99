/*
 * Tests operator administration and the access checks: renaming through the operator edit window
 * and through OperatorService, both of which refuse duplicate names; Rights::has and
 * Rights::require over a position string of rights; and OperationsLog::write, which commits or
 * rolls back with the caller's transaction. init() routes UiPrompt messages into m_messages, so
 * each case can compare the exact prompt that was shown, and cleanup() removes the hooks.
 */
#include "access/operationslog.h"
#include "access/operatorservice.h"
#include "access/rights.h"
#include "access/ui/Tcaozuoyuan_add.h"
#include "apptestdata.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "core/passwordhash.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace AppTestData;

// Operator names stay unique, the rights guard refuses with the permission's name, and the
// trail writer commits or rolls back with its caller.
class TestOperatorAccess : public QObject {
    Q_OBJECT

    QStringList m_messages;

private slots:
    void init() {
        m_messages.clear();
        // Messages are collected; the two-string hook always returns true and the dialog hook
        // returns 0, so no prompt waits for a user.
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [](const QString&, const QString&) { return true; }, [](QDialog*) { return 0; }});
    }
    void cleanup() { UiPrompt::clearHooks(); }

    void renameChecks_data() {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("message");
        QTest::newRow("another operator's name") << u"小李"_s << u"此用户名已经存在！！"_s;
        QTest::newRow("empty name") << QString() << u"请输入用户名"_s;
        QTest::newRow("own name kept") << u"admin"_s << u"修改完毕"_s;
        QTest::newRow("a new name") << u"老王"_s << u"修改完毕"_s;
    }
    void renameChecks() {
        QFETCH(QString, newName);
        QFETCH(QString, message);
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        operatorRow(h.db(), u"admin"_s, PasswordHash::hash(u"a"_s), false);
        // The second operator's rights value "0" is checked below, to show that a rename does not
        // touch it.
        operatorRow(h.db(), u"小李"_s, PasswordHash::hash(u"b"_s), false, u"0"_s);
        const qint64 id = OperatorService(h.db()).byUser(u"admin"_s).id;
        Tcaozuoyuan_add w(h.dm(), Tcaozuoyuan_add::Mode::Edit, id);
        w.userEdit()->setText(newName);
        w.okClick();
        // Exactly one prompt, which is the save message or the refusal.
        QCOMPARE(m_messages, QStringList{message});
        // Keeping one's own name still counts as a save, with the stored name unchanged.
        const bool saved = message == u"修改完毕"_s;
        QCOMPARE(h.scalar(u"select 用户 from 登陆 where id=%1"_s.arg(id)), saved ? newName : u"admin"_s);
        QCOMPARE(h.scalar(u"select count(*) from 登陆 where 用户='小李'"_s), u"1"_s);
        // The other operator's rights stay its own.
        QCOMPARE(OperatorService(h.db()).byUser(u"小李"_s).rights.value(1), u"0"_s);
    }

    void serviceRefusesDuplicates() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        OperatorService ops(h.db());
        ops.add(u"甲"_s, u"1"_s, u"1"_s, QString());
        ops.add(u"乙"_s, u"1"_s, u"1"_s, QString());
        const qint64 id = ops.byUser(u"乙"_s).id;
        try {
            // Renames 乙 to the taken name 甲 with every other field empty; this is expected to
            // throw with the duplicate message and save nothing.
            ops.update(id, u"甲"_s, QString(), QString(), QString());
            QFAIL("a duplicate name was saved");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), u"此用户名已经存在！！"_s);
        }
        QCOMPARE(h.scalar(u"select count(*) from 登陆 where 用户='甲'"_s), u"1"_s);
        QVERIFY(ops.remove(u"甲"_s));
        QVERIFY(ops.byUser(u"乙"_s).found);
    }

    void guard_data() {
        QTest::addColumn<QString>("right2");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("refusal");
        // Positions are 1-based, so '00100000' has '1' at position 3. Past the end of the string
        // the result depends on the permission: position 4 on '111' is refused, but position 1 on
        // an empty string is granted.
        QTest::newRow("开单 granted") << u"00100000"_s << 3 << QString();
        QTest::newRow("开单 denied") << u"11011111"_s << 3 << u"您没有“开单”的权限！！"_s;
        QTest::newRow("结账 beyond a short string") << u"111"_s << 4 << u"您没有“结账”的权限！！"_s;
        QTest::newRow("挂单管理 beyond the end is granted") << QString() << 1 << QString();
        QTest::newRow("房态修改 '0'") << u"10"_s << 2 << u"您没有“房态修改”的权限！！"_s;
    }
    void guard() {
        QFETCH(QString, right2);
        QFETCH(int, position);
        QFETCH(QString, refusal);
        AppSettings s;
        s.Right2 = right2;
        const Rights::Need need{2, position};
        // has and require must agree: require throws exactly when has is false, and its message
        // names the permission.
        QCOMPARE(Rights::has(s, need), refusal.isEmpty());
        try {
            Rights::require(s, need);
            // Reached only when require did not throw.
            QVERIFY(refusal.isEmpty());
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), refusal);
        }
    }

    void trailFollowsItsTransaction() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        AppSettings s;
        s.operatorName = u"小李"_s;
        OperationsLog::setStation(u"前台1"_s);
        const QDateTime at(QDate(2026, 3, 15), QTime(23, 59, 59));
        {
            // The transaction is destroyed without a commit, which rolls back the write.
            Transaction tx(h.db());
            OperationsLog::write(h.db(), s, at, OperationsLog::kDeposit, u"101"_s, u"押金=200"_s,
                                 u"押金=300"_s);
            // not committed: rolled back with the caller's change
        }
        QCOMPARE(h.scalar(u"select count(*) from 操作日志"_s), u"0"_s);
        {
            Transaction tx(h.db());
            OperationsLog::write(h.db(), s, at, OperationsLog::kDeposit, u"101"_s, u"押金=200"_s,
                                 u"押金=300"_s);
            tx.commit();
        }
        s.operatorName = u"admin"_s;
        // Written outside any transaction, one second after 23:59:59, at the next day's midnight.
        OperationsLog::write(h.db(), s, at.addSecs(1), OperationsLog::kPrice, u"102"_s, u"单价=5"_s,
                             u"单价=4"_s);
        // The whole last day is inside the range; the next midnight is not.
        QList<OperationsLog::Entry> rows =
            OperationsLog::query(h.db(), QDate(2026, 3, 15), QDate(2026, 3, 15));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].operatorName, u"小李"_s);
        QCOMPARE(rows[0].station, u"前台1"_s);
        QCOMPARE(rows[0].action, u"续交押金"_s);
        QCOMPARE(rows[0].subject, u"101"_s);
        QCOMPARE(rows[0].before, u"押金=200"_s);
        QCOMPARE(rows[0].after, u"押金=300"_s);
        QCOMPARE(rows[0].time, at);
        // The midnight row is the only one on the next day.
        QCOMPARE(OperationsLog::query(h.db(), QDate(2026, 3, 16), QDate(2026, 3, 16)).size(), 1);
        QCOMPARE(OperationsLog::query(h.db(), QDate(2026, 3, 1), QDate(2026, 3, 31), u"admin"_s).size(), 1);
        QCOMPARE(OperationsLog::query(h.db(), QDate(2026, 3, 1), QDate(2026, 3, 31), QString(), u"改价"_s)
                     .first()
                     .subject,
                 u"102"_s);
        // Both operators that wrote rows are listed, expected in this order.
        QCOMPARE(OperationsLog::operators(h.db()), (QStringList{u"admin"_s, u"小李"_s}));
        // Unsets the station, since no cleanup() here clears it.
        OperationsLog::setStation(QString());
    }
};

QTEST_MAIN(TestOperatorAccess)
#include "tst_operatoraccess.moc"
