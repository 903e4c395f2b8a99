/*
 * Exercises operator rights at three levels: the string check Rights::granted with the category
 * sizes, how Tmain::ApplyRights turns the settings' nine right strings into each action's
 * "granted" property and enabled state, and the operator list and add/edit windows that keep
 * operators in 登陆. init installs UiPrompt hooks before every test so prompts are captured in
 * m_messages instead of shown, and m_confirm decides how a confirmation is answered; cleanup
 * removes the hooks again. Each database test skips when no engine is available
 * (HOTEL_REQUIRE_ENGINE) and builds its own TestHotel, so no rows carry over between tests.
 */
#include "access/operatorservice.h"
#include "access/rights.h"
#include "access/ui/Tcaozuoyuan_add.h"
#include "access/ui/Tcaozuoyuan_list.h"
#include "app/ui/Tmain.h"
#include "apptestdata.h"
#include "core/appsettings.h"
#include "core/passwordhash.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

using namespace AppTestData;

class TestRights : public QObject {
    Q_OBJECT

    QStringList m_messages;
    // The answer the confirmation hook gives; init resets it to true so a test that sets it false
    // cannot carry a refusal into the next test.
    bool m_confirm = true;

private slots:
    // Runs before each test: it clears captured prompts and installs three hooks. Plain messages
    // are recorded as their text, confirmations are recorded as "caption|text" and answered with
    // m_confirm, and dialogs get 0 without being shown.
    void init() {
        m_messages.clear();
        m_confirm = true;
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [this](const QString& caption, const QString& t) {
                                // Joining caption and text with '|' lets a test compare both in
                                // one string, as the delete confirmation check below does.
                                m_messages << caption + u'|' + t;
                                return m_confirm;
                            },
                            [](QDialog*) { return 0; }});
    }
    void cleanup() { UiPrompt::clearHooks(); }

    // The string column picks right1 to right9, and position is a 1-based character index. The
    // rows fix how short strings are read. With right2 "10", position 1 is granted, position 2 is
    // denied and positions 3 to 8 are denied. With right1 "1", positions 2 to 4 past the end are
    // granted. An empty string grants right8 position 1 but denies right2 position 3. An 'x'
    // denies at right2 position 3 ("11x") yet grants at position 2 ("1x").
    void granted_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("string");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("expected");
        QTest::newRow("right2 '10': 挂单管理") << u"10"_s << 2 << 1 << true;
        QTest::newRow("right2 '10': 房态修改") << u"10"_s << 2 << 2 << false;
        for (int p = 3; p <= 8; ++p)
            QTest::addRow("right2 '10': position %d beyond the end is denied", p)
                << u"10"_s << 2 << p << false;
        QTest::newRow("right1 '1': position 1") << u"1"_s << 1 << 1 << true;
        for (int p = 2; p <= 4; ++p)
            QTest::addRow("right1 '1': position %d beyond the end is granted", p) << u"1"_s << 1 << p << true;
        QTest::newRow("empty right8 grants") << QString() << 8 << 1 << true;
        QTest::newRow("empty right2 pos 3 denies") << QString() << 2 << 3 << false;
        QTest::newRow("right2 pos 3 'x' denies") << u"11x"_s << 2 << 3 << false;
        QTest::newRow("right2 pos 2 'x' grants") << u"1x"_s << 2 << 2 << true;
        QTest::newRow("right2 pos 1 '0' denies") << u"0"_s << 2 << 1 << false;
        QTest::newRow("right2 pos 7 '1' grants") << u"0000001"_s << 2 << 7 << true;
        QTest::newRow("right3 '0' denies") << u"10101"_s << 3 << 2 << false;
        // Forty-seven ones is longer than any category; applyRightsOnTheBoard writes the same
        // string into every right.
        QTest::newRow("right9 all ones") << QString(47, u'1') << 9 << 2 << true;
        // Thirty-one zeros is what addOperatorChecks expects a newly added operator to hold in
        // each right.
        QTest::newRow("new operator: 31 zeros") << QString(31, u'0') << 7 << 3 << false;
    }
    void granted() {
        QFETCH(QString, rights);
        QFETCH(int, string);
        QFETCH(int, position);
        QFETCH(bool, expected);
        QCOMPARE(Rights::granted(rights, string, position), expected);
    }

    // Category s is 1-based and must have lengths[s - 1] entries. Category 2 therefore has 8,
    // which is the number of check boxes operatorListEditsRightsAtOnce sees under "2. 日常业务".
    void categoriesHaveTheirLengths() {
        const QList<int> lengths = {4, 8, 5, 3, 2, 2, 3, 3, 2};
        for (int s = 1; s <= 9; ++s)
            QCOMPARE(Rights::category(s).size(), lengths[s - 1]);
        QCOMPARE(Rights::categoryCaptions().first(), u"1. 基础设置"_s);
    }

    // All nine rights are first set to 47 ones, so only the two strings overwritten below can deny
    // anything: right2 "10" and right8 "0". Under these strings N22 must come out granted and
    // every name in the list must not.
    void applyRightsOnTheBoard() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Tmain main(h.dm());
        AppSettings& s = AppSettings::instance();
        for (int i = 1; i <= 9; ++i)
            s.setRight(i, QString(47, u'1'));
        s.Right2 = u"10"_s;
        s.Right8 = u"0"_s;
        main.ApplyRights();
        QVERIFY(main.action(u"N22"_s)->property("granted").toBool());
        for (const char* n : {"N37", "N8", "N54", "N10", "N46", "N36", "N15", "N16", "N11", "N48"})
            QVERIFY2(!main.action(QString::fromLatin1(n))->property("granted").toBool(), n);
        // a granted item whose window exists is enabled; one whose window belongs to later work stays
        // disabled
        QVERIFY(!main.action(u"N7"_s)->isEnabled()); // right8 "0"
        // After right8 becomes "1" and ApplyRights runs again, N7 and N25 are enabled. N13 is
        // granted yet stays disabled, so the "granted" property and isEnabled are checked
        // separately.
        s.Right8 = u"1"_s;
        main.ApplyRights();
        QVERIFY(main.action(u"N7"_s)->isEnabled());
        QVERIFY(main.action(u"N25"_s)->isEnabled());
        QVERIFY(main.action(u"N13"_s)->property("granted").toBool());
        QVERIFY(!main.action(u"N13"_s)->isEnabled());
        // items open to everyone
        QVERIFY(main.action(u"actTixingShezhi"_s)->isEnabled());
        QVERIFY(main.action(u"ToolKongfang"_s)->isEnabled());
        // a registered window enables its item, subject to the right
        main.setOpener(u"N8"_s, [](const QString&, const QString&) {});
        QVERIFY(!main.action(u"N8"_s)->isEnabled());
        s.Right2 = u"111"_s;
        main.ApplyRights();
        QVERIFY(main.action(u"N8"_s)->isEnabled());
        // a tool button acting through a menu item follows it
        main.setOpener(u"N1"_s, [](const QString&, const QString&) {});
        s.Right7 = u"0"_s;
        main.ApplyRights();
        QVERIFY(!main.action(u"ToolYingye"_s)->isEnabled());
        s.Right7 = u"1"_s;
        main.ApplyRights();
        QVERIFY(main.action(u"ToolYingye"_s)->isEnabled());
    }

    // 小李 is the second top-level item; each operator has nine category children. Checking box 2 of
    // category 2 must write straight to the database, with no save step: the stored right2 becomes
    // "00100000", which is eight positions with only the third set.
    void operatorListEditsRightsAtOnce() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        operatorRow(h.db(), u"admin"_s, PasswordHash::hash(u"a"_s), false);
        operatorRow(h.db(), u"小李"_s, PasswordHash::hash(u"b"_s), false, u"0"_s);
        AppSettings::instance().operatorName = u"admin"_s;
        Tcaozuoyuan_list w(h.dm());
        w.show();
        QTreeWidget* tree = w.tree();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QTreeWidgetItem* li = tree->topLevelItem(1);
        QCOMPARE(li->childCount(), 9);
        QCOMPARE(li->child(1)->text(0), u"2. 日常业务"_s);
        tree->setCurrentItem(li->child(1));
        QCOMPARE(w.checks()->count(), 8);
        QCOMPARE(w.checks()->item(0)->checkState(), Qt::Unchecked);
        w.checks()->item(2)->setCheckState(Qt::Checked); // 开单
        QCOMPARE(h.scalar(u"select right2 from 登陆 where 用户='小李'"_s), u"00100000"_s);
        // deleting: oneself, a category node, then cancel and OK
        tree->setCurrentItem(tree->topLevelItem(0));
        w.deleteClick();
        // Top-level item 0 is admin, the name just set as operatorName, so deleting it is refused
        // as deleting oneself.
        QCOMPARE(m_messages.last(), u"不能删除自己"_s);
        tree->setCurrentItem(li->child(0));
        w.deleteClick();
        QCOMPARE(m_messages.last(), u"请选择第一层操作员的用户名"_s);
        tree->setCurrentItem(li);
        // With m_confirm false the confirmation hook answers no, so the count stays at 2. With it
        // true, the same click deletes 小李 and the tree drops to one operator.
        m_confirm = false;
        w.deleteClick();
        QCOMPARE(m_messages.last(), u"Qelvar客房管理系统|确实要删除吗？"_s);
        QCOMPARE(h.scalar(u"select count(*) from 登陆"_s), u"2"_s);
        m_confirm = true;
        w.deleteClick();
        QCOMPARE(h.scalar(u"select count(*) from 登陆"_s), u"1"_s);
        QCOMPARE(tree->topLevelItemCount(), 1);
    }

    // Every row except "good" expects exactly one message and no new row in 登陆. The "exists" row
    // reuses admin, which the test inserts before opening the window.
    void addOperatorChecks_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        QTest::newRow("no user") << QString() << u"1"_s << u"1"_s << u"请输入用户名"_s;
        QTest::newRow("no password") << u"新人"_s << QString() << QString() << u"请输入密码"_s;
        QTest::newRow("differ") << u"新人"_s << u"1"_s << u"2"_s << u"两次密码输入的不一致！！"_s;
        QTest::newRow("exists") << u"admin"_s << u"1"_s << u"1"_s << u"此用户名已经存在！！"_s;
        QTest::newRow("good") << u"新人"_s << u"pw"_s << u"pw"_s << QString();
    }
    void addOperatorChecks() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        operatorRow(h.db(), u"admin"_s, PasswordHash::hash(u"a"_s), false);
        Tcaozuoyuan_add w(h.dm(), Tcaozuoyuan_add::Mode::New, 0);
        w.userEdit()->setText(user);
        w.passwordEdit()->setText(password);
        w.repeatEdit()->setText(repeat);
        w.nameEdit()->setText(u"新同事"_s);
        w.okClick();
        // An expected message means the window refused: that message was the only prompt raised,
        // and admin is still the single operator.
        if (!message.isEmpty()) {
            QCOMPARE(m_messages, QStringList{message});
            QCOMPARE(h.scalar(u"select count(*) from 登陆"_s), u"1"_s);
            return;
        }
        QVERIFY(m_messages.isEmpty());
        const OperatorService::Operator op = OperatorService(h.db()).byUser(user);
        QVERIFY(op.found);
        // Every right string of the new operator must be 31 zeros.
        for (const QString& r : op.rights)
            QCOMPARE(r, QString(31, u'0'));
        const QString stored = h.scalar(u"select 密码 from 登陆 where 用户='新人'"_s);
        // The stored password must be a hash rather than the plain text, and "pw" must verify
        // against it.
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(u"pw"_s, stored));
    }

    // An edit that leaves the password field empty keeps the stored hash: after only the name
    // changes, "a" still verifies and 姓名 reads 管理员. The first window is destroyed at the end of
    // its block before a second opens on the same id. Filling both password fields there then
    // replaces the hash.
    void editKeepsOrChangesThePassword() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        operatorRow(h.db(), u"admin"_s, PasswordHash::hash(u"a"_s), false);
        const qint64 id = OperatorService(h.db()).byUser(u"admin"_s).id;
        {
            Tcaozuoyuan_add w(h.dm(), Tcaozuoyuan_add::Mode::Edit, id);
            QCOMPARE(w.userEdit()->text(), u"admin"_s);
            QVERIFY(w.passwordEdit()->text().isEmpty());
            w.nameEdit()->setText(u"管理员"_s);
            w.okClick();
        }
        // The first edit must raise "修改完毕" and no other prompt.
        QCOMPARE(m_messages, QStringList{u"修改完毕"_s});
        QVERIFY(PasswordHash::verify(u"a"_s, h.scalar(u"select 密码 from 登陆"_s)));
        QCOMPARE(h.scalar(u"select 姓名 from 登陆"_s), u"管理员"_s);
        Tcaozuoyuan_add w(h.dm(), Tcaozuoyuan_add::Mode::Edit, id);
        w.passwordEdit()->setText(u"new"_s);
        w.repeatEdit()->setText(u"new"_s);
        w.okClick();
        QVERIFY(PasswordHash::verify(u"new"_s, h.scalar(u"select 密码 from 登陆"_s)));
    }
};

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
