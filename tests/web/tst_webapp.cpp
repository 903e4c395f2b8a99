// The housekeeping pages, driven request by request on both engines, and the server's socket
// limits on a real port.
#include "access/changefeed.h"
#include "access/operatorservice.h"
#include "app/roomstatusservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "db/sqlquery.h"
#include "support/testhotel.h"
#include "webapp.h"
#include "webconfig.h"
#include "webserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fixed moment that init() sets on the shared Clock before each test; room 101 is marked dirty
// 95 minutes before it and room 201 ten minutes before it, so the waiting times shown on the list
// come out exact.
const QDateTime kNow(QDate(2026, 3, 1), QTime(10, 0));

// One phone: its address, cookie and the token of the last page it was shown.
struct Phone {
    // Holds a reference to the WebApp, so a Phone must not outlive the app it was built on; each
    // test makes both on its own stack.
    explicit Phone(WebApp& a) : app(a) {}
    WebApp& app;
    // The client address is what the sign-in limiter and the request log key on;
    // wrongPasswordsSlowTheAddressDown gives other phones other addresses to show that one address
    // is slowed while the rest are not.
    QString address = u"192.168.1.50"_s;
    // The session id, taken from the last Set-Cookie the app sent; empty until a sign-in succeeds,
    // and then sent back on every request.
    QString cookie;
    // The form token scraped from the last page body that carried one; act() posts it, so a page
    // must be fetched after sign-in before any change is sent.
    QString token;
    // Copied into WebRequest::secure, standing for a request that arrived over TLS;
    // signInSetsAGuardedCookie expects the cookie's Secure flag to follow it.
    bool secure = false;

    // Builds one request by hand and calls WebApp::handle directly, with no socket, then keeps
    // whatever session cookie and form token the response carries, the way a browser carries them
    // to the next page.
    WebResponse send(const QByteArray& method, const QString& target, const QByteArray& body = {},
                     const QList<QPair<QByteArray, QByteArray>>& extra = {}) {
        WebRequest r;
        r.method = method;
        const QUrl url(target);
        r.path = url.path();
        r.query = QUrlQuery(url.query());
        // Every request claims host hotel.lan:8080; requestFromAnotherSiteIsRefused relies on
        // this, because only an Origin that matches this host is let through.
        r.headers << qMakePair(QByteArray("Host"), QByteArray("hotel.lan:8080")) << extra;
        if (!cookie.isEmpty())
            r.headers << qMakePair(QByteArray("Cookie"), (WebApp::kCookie + u'=' + cookie).toUtf8());
        r.body = body;
        r.address = address;
        r.secure = secure;
        WebResponse out = app.handle(r);
        const QByteArray set = out.header("Set-Cookie");
        // Only a Set-Cookie for the app's own cookie name is taken. For "NAME=abc; HttpOnly" the
        // value starts after "NAME=" and runs up to the first ';', giving "abc"; with no ';' the
        // length is negative and mid() returns the rest of the header.
        if (set.startsWith(WebApp::kCookie.toUtf8() + '='))
            cookie = QString::fromUtf8(
                set.mid(WebApp::kCookie.size() + 1, set.indexOf(';') - WebApp::kCookie.size() - 1));
        // Matches the hidden token input as the pages write it, lowercase hex only; a page without
        // that field leaves the old token in place.
        static const QRegularExpression tokenField(u"name=\"token\" value=\"([0-9a-f]+)\""_s);
        const QRegularExpressionMatch m = tokenField.match(QString::fromUtf8(out.body));
        if (m.hasMatch())
            token = m.captured(1);
        return out;
    }
    WebResponse get(const QString& target) { return send("GET", target); }
    // Form-encodes the fields in the given order, joined by '&', and percent-encodes both names
    // and values, so Chinese user names and reasons reach the app as UTF-8 bytes.
    WebResponse post(const QString& target, const QList<QPair<QString, QString>>& fields,
                     const QList<QPair<QByteArray, QByteArray>>& extra = {}) {
        QByteArray body;
        for (const auto& [k, v] : fields) {
            if (!body.isEmpty())
                body += '&';
            body += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
        }
        return send("POST", target, body, extra);
    }
    WebResponse signIn(const QString& user, const QString& password) {
        return post(u"/login"_s, {{u"user"_s, user}, {u"password"_s, password}});
    }
    // Posts a state change for one room with the token of the last page shown; reason and expected
    // are left out of the form entirely when empty, which is how the clean and enable rows send
    // them.
    WebResponse act(const QString& room, const QString& action, const QString& reason = QString(),
                    const QString& expected = QString()) {
        QList<QPair<QString, QString>> f = {{u"token"_s, token}, {u"room"_s, room}, {u"action"_s, action}};
        if (!reason.isEmpty())
            f << qMakePair(u"reason"_s, reason);
        if (!expected.isEmpty())
            f << qMakePair(u"expected"_s, expected);
        return post(u"/change"_s, f);
    }
};

QString text(const WebResponse& r) {
    return QString::fromUtf8(r.body);
}

} // namespace

// Each test gets a fresh hotel folder and database from init(), with two operators and six rooms;
// tests that need the HTTP server start a real one on a port chosen by the system.
class TestWebApp : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> m_hotel;

    // Returns text, so counts are compared as strings such as "0".
    QString scalar(const QString& sql) const { return m_hotel->scalar(sql); }
    // Builds a new service on each call, so it always reads the state currently stored rather than
    // anything the web app holds in memory.
    QString stateOf(const QString& room) const {
        return RoomStatusService(m_hotel->db(), AppSettings::instance(), Clock::instance()).state(room);
    }
    // Counts the audit trail rows; a refusal must leave this number unchanged.
    QString trailCount() const { return scalar(u"select count(*) from 操作日志"_s); }

    // Inserts a room row straight into the table, bypassing the services so that nothing is
    // written to the trail; the 主牌 column gets the room's own number only when a guest name is
    // given.
    void addRoom(const QString& room, const QString& type, const QString& state,
                 const QString& guest = QString(), const QDateTime& dirtySince = QDateTime()) {
        SqlQuery(m_hotel->db(), u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌,主客姓名,脏台时间) "
                                "values (:手牌号,:包房类型,:使用状态,:主牌,:主客姓名,:脏台时间)"_s)
            .bind(u"手牌号"_s, room)
            .bind(u"包房类型"_s, type)
            .bind(u"使用状态"_s, state)
            .bind(u"主牌"_s, guest.isEmpty() ? QString() : room)
            .bind(u"主客姓名"_s, guest)
            .bind(u"脏台时间"_s, dirtySince)
            .exec();
    }

private slots:
    // The engine check runs first so that a skipped test never creates a folder or database. The
    // clock is fixed before the hotel is made and before any service runs, so session ages,
    // sign-in lockouts and dirty-since durations are all measured from kNow.
    void init() {
        HOTEL_REQUIRE_ENGINE();
        Clock::instance().fix(kNow);
        m_hotel = std::make_unique<TestHotel>();
        const OperatorService ops(m_hotel->db());
        ops.add(u"阿姨"_s, u"pw1"_s, u"pw1"_s, u"王阿姨"_s);
        // The two operators have rights strings that differ only in their second character; the
        // tests show that 阿姨 can change room states while 看房 can only look.
        ops.setRight(u"阿姨"_s, 2, u"11111111"_s);
        ops.add(u"看房"_s, u"pw2"_s, u"pw2"_s, u"李看房"_s);
        ops.setRight(u"看房"_s, 2, u"10111111"_s);
        addRoom(u"101"_s, u"标准间"_s, u"脏台"_s, {}, kNow.addSecs(-95 * 60));
        addRoom(u"102"_s, u"标准间"_s, u"空闲"_s);
        addRoom(u"103"_s, u"标准间"_s, u"占用"_s, u"张三丰"_s);
        addRoom(u"104"_s, u"大床房"_s, u"停用"_s);
        addRoom(u"201"_s, u"大床房"_s, u"脏台"_s, {}, kNow.addSecs(-10 * 60));
        addRoom(u"202"_s, u"大床房"_s, u"预定"_s);
    }
    // Drops the hotel (folder and server database) and frees the clock, so the next test's init()
    // fixes it again from kNow.
    void cleanup() {
        m_hotel.reset();
        Clock::instance().release();
    }

    void signInSetsAGuardedCookie_data() {
        QTest::addColumn<bool>("secure");
        QTest::newRow("http") << false;
        QTest::newRow("https") << true;
    }
    // Shows that the root page sends a visitor without a session to /login, that a wrong password
    // sets no cookie, and that a right one sets a 64-character id with HttpOnly and
    // SameSite=Strict, plus Secure only when the request was secure.
    void signInSetsAGuardedCookie() {
        QFETCH(bool, secure);
        WebApp app(m_hotel->home(), Clock::instance());
        Phone phone{app};
        phone.secure = secure;
        WebResponse r = phone.get(u"/"_s);
        QCOMPARE(r.status, 303);
        QCOMPARE(r.header("Location"), QByteArray("/login"));

        r = phone.signIn(u"阿姨"_s, u"wrong"_s);
        QCOMPARE(r.status, 403);
        QVERIFY(text(r).contains(u"您无权登陆本系统！！"_s));
        QVERIFY(phone.cookie.isEmpty());

        r = phone.signIn(u"阿姨"_s, u"pw1"_s);
        QCOMPARE(r.status, 303);
        const QByteArray cookie = r.header("Set-Cookie");
        QVERIFY(cookie.contains("; HttpOnly"));
        QVERIFY(cookie.contains("; SameSite=Strict"));
        QCOMPARE(cookie.contains("; Secure"), secure);
        QCOMPARE(int(phone.cookie.size()), 64);
        QCOMPARE(phone.get(u"/"_s).status, 200);

        // Two sign-ins get different ids.
        Phone other{app};
        // A second sign-in by the same operator gets its own id, so one person's sessions on two
        // phones are distinct.
        other.signIn(u"阿姨"_s, u"pw1"_s);
        QVERIFY(other.cookie != phone.cookie && !other.cookie.isEmpty());
    }

    void listShowsDirtyRoomsFirstAndNoGuestData_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("type") << u"/"_s << QStringList{u"标准间"_s, u"大床房"_s};
        QTest::newRow("floor") << u"/?by=floor"_s << QStringList{u"1楼"_s, u"2楼"_s};
    }
    // Run once grouped by room type and once by floor. The dirty section must come first; 101
    // (dirty 95 minutes, shown as 1小时35分) is listed before 201 (dirty 10 minutes); then each group
    // heading must follow the one before it.
    void listShowsDirtyRoomsFirstAndNoGuestData() {
        QFETCH(QString, by);
        QFETCH(QStringList, groups);
        WebApp app(m_hotel->home(), Clock::instance());
        Phone phone{app};
        phone.signIn(u"阿姨"_s, u"pw1"_s);
        const WebResponse r = phone.get(by);
        QCOMPARE(r.status, 200);
        const QString page = text(r);
        // Dirty rooms come first, the one waiting longest at the top, with how long.
        const qsizetype dirty = page.indexOf(u"待清洁（脏台 2 间）"_s);
        QVERIFY(dirty >= 0);
        QVERIFY(page.indexOf(u">101<"_s) > dirty);
        QVERIFY(page.indexOf(u">101<"_s) < page.indexOf(u">201<"_s));
        QVERIFY(page.contains(u"已 1小时35分"_s));
        QVERIFY(page.contains(u"已 10分钟"_s));
        qsizetype at = page.indexOf(u">201<"_s);
        for (const QString& g : groups) {
            const qsizetype next = page.indexOf(u"<h2>"_s + g + u"</h2>"_s);
            QVERIFY2(next > at, qPrintable(g));
            at = next;
        }
        for (const QString& room : {u"102"_s, u"103"_s, u"104"_s, u"202"_s})
            QVERIFY2(page.contains(u">"_s + room + u"<"_s), qPrintable(room));
        // One "clean done" button for each of the two dirty rooms; no other state offers it.
        QCOMPARE(int(page.count(u"清洁完毕"_s)), 2);
        // The occupied room: number and state only.
        QVERIFY(page.contains(u"占用"_s));
        // The guest's name stays off the page, and the occupied room has no link to its own page,
        // so the list shows no guest data.
        QVERIFY(!page.contains(u"张三丰"_s));
        QVERIFY(!page.contains(u"/room?no=103"_s));
        QVERIFY(!page.contains(u"http://"_s) && !page.contains(u"https://"_s));
    }

    void changesGoThroughTheServiceWithTheTrail_data() {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("trailBefore");
        QTest::addColumn<QString>("trailAfter");
        QTest::newRow("clean") << u"101"_s << u"clean"_s << QString() << QString() << u"空闲"_s
                               << u"使用状态=脏台"_s << u"使用状态=空闲"_s;
        QTest::newRow("disable idle") << u"102"_s << u"disable"_s << u"空闲"_s << u"空调坏了"_s << u"停用"_s
                                      << u"使用状态=空闲"_s << u"使用状态=停用；原因=空调坏了"_s;
        QTest::newRow("disable dirty") << u"201"_s << u"disable"_s << u"脏台"_s << u"漏水"_s << u"停用"_s
                                       << u"使用状态=脏台"_s << u"使用状态=停用；原因=漏水"_s;
        QTest::newRow("enable") << u"104"_s << u"enable"_s << QString() << QString() << u"空闲"_s
                                << u"使用状态=停用"_s << u"使用状态=空闲"_s;
    }
    // For each row, the phone first opens the room's page so it holds that page's token, then
    // posts the action. The test checks the new state, exactly one trail row with the before and
    // after text, and exactly one change feed entry for that room.
    void changesGoThroughTheServiceWithTheTrail() {
        QFETCH(QString, room);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        QFETCH(QString, reason);
        QFETCH(QString, after);
        QFETCH(QString, trailBefore);
        QFETCH(QString, trailAfter);
        WebApp app(m_hotel->home(), Clock::instance());
        Phone phone{app};
        phone.signIn(u"阿姨"_s, u"pw1"_s);
        // Fetching the room page sets phone.token; act() below posts it.
        phone.get(u"/room?no="_s + room);
        const WebResponse r = phone.act(room, action, reason, expected);
        QCOMPARE(r.status, 303);
        QCOMPARE(r.header("Location"), QByteArray("/"));
        QCOMPARE(stateOf(room), after);
        SqlQuery q(m_hotel->db(), u"select * from 操作日志"_s);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(u"操作"_s), u"房态修改"_s);
        QCOMPARE(q.text(u"对象"_s), room);
        QCOMPARE(q.text(u"操作员"_s), u"阿姨"_s);
        QCOMPARE(q.text(u"工作站"_s), u"客房手机"_s);
        QCOMPARE(q.text(u"修改前"_s), trailBefore);
        QCOMPARE(q.text(u"修改后"_s), trailAfter);
        QVERIFY(!q.next());
        // The desk's board hears of it through the change feed, in the same transaction.
        const QList<ChangeFeed::Change> feed = ChangeFeed::since(m_hotel->db(), 0);
        QCOMPARE(int(feed.size()), 1);
        QCOMPARE(feed[0].kind, u"房态修改"_s);
        QCOMPARE(feed[0].rooms, QStringList{room});
        // The next page says what was done.
        QVERIFY(text(phone.get(u"/"_s)).contains(u"房间 %1 已改为%2"_s.arg(room, after)));
    }

    void refusalsChangeNothing_data() {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("reason");
        // The word "page" means the phone keeps the token from its last page; any other value,
        // empty included, replaces it before the post.
        QTest::addColumn<QString>("token"); // "page": the page's own token
        QTest::addColumn<QString>("deskSets");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("occupied") << u"103"_s << u"clean"_s << QString() << QString() << u"page"_s
                                  << QString() << 409 << u"该房间目前状态为：占用，无法更改其状态"_s;
        QTest::newRow("occupied disable") << u"103"_s << u"disable"_s << u"占用"_s << u"坏了"_s << u"page"_s
                                          << QString() << 409 << u"该房间目前状态为：占用，无法更改其状态"_s;
        QTest::newRow("not dirty") << u"102"_s << u"clean"_s << QString() << QString() << u"page"_s
                                   << QString() << 409 << u"该房间的状态已在其他地点改为：空闲"_s;
        // The desk moves room 101 from dirty to disabled after the phone loaded its page, so the
        // phone's "clean" now finds a state it did not expect and is refused with 409.
        QTest::newRow("changed at the desk") << u"101"_s << u"clean"_s << QString() << QString() << u"page"_s
                                             << u"停用"_s << 409 << u"该房间的状态已在其他地点改为：停用"_s;
        // The disable form carries in `expected` the state the phone showed; here the phone saw
        // 102 as idle but the desk has since made it reserved, and that mismatch is refused.
        QTest::newRow("disable after desk change")
            << u"102"_s << u"disable"_s << u"空闲"_s << u"坏了"_s << u"page"_s << u"预定"_s << 409
            << u"该房间的状态已在其他地点改为：预定"_s;
        QTest::newRow("unknown room") << u"999"_s << u"clean"_s << QString() << QString() << u"page"_s
                                      << QString() << 404 << u"没有这个房间：999"_s;
        // A reason of only spaces counts as no reason at all.
        QTest::newRow("no reason") << u"102"_s << u"disable"_s << u"空闲"_s << u"  "_s << u"page"_s
                                   << QString() << 400 << u"请填写停用原因"_s;
        // 51 characters, one over the 50-character limit the message names.
        QTest::newRow("long reason") << u"102"_s << u"disable"_s << u"空闲"_s << QString(51, u'坏')
                                     << u"page"_s << QString() << 400 << u"停用原因不能超过 50 个字"_s;
        QTest::newRow("unknown action") << u"101"_s << u"delete"_s << QString() << QString() << u"page"_s
                                        << QString() << 400 << u"不认识的操作"_s;
        QTest::newRow("no token") << u"101"_s << u"clean"_s << QString() << QString() << QString()
                                  << QString() << 403 << u"页面已过期"_s;
        QTest::newRow("wrong token") << u"101"_s << u"clean"_s << QString() << QString() << QString(64, u'a')
                                     << QString() << 403 << u"页面已过期"_s;
    }
    // Every refusal must leave three things untouched: the room's state, the number of trail rows,
    // and the last change feed id. All three are read after any desk change and just before the
    // post, so only the phone's request is measured.
    void refusalsChangeNothing() {
        QFETCH(QString, room);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        QFETCH(QString, reason);
        QFETCH(QString, token);
        QFETCH(QString, deskSets);
        QFETCH(int, status);
        QFETCH(QString, message);
        WebApp app(m_hotel->home(), Clock::instance());
        Phone phone{app};
        phone.signIn(u"阿姨"_s, u"pw1"_s);
        phone.get(u"/"_s);
        if (token != u"page"_s)
            phone.token = token;
        // The desk's change goes through the service before the baseline is read, so its own trail
        // row and feed entry are not counted against the phone.
        if (!deskSets.isEmpty())
            RoomStatusService(m_hotel->db(), AppSettings::instance(), Clock::instance())
                .setState(room, deskSets);
        const QString before = stateOf(room);
        const QString trail = trailCount();
        const qint64 feed = ChangeFeed::lastId(m_hotel->db());
        const WebResponse r = phone.act(room, action, reason, expected);
        QCOMPARE(r.status, status);
        QVERIFY2(text(r).contains(message), qPrintable(text(r)));
        QCOMPARE(stateOf(room), before);
        QCOMPARE(trailCount(), trail);
        QCOMPARE(ChangeFeed::lastId(m_hotel->db()), feed);
    }

    // The same form is posted twice: an Origin that does not match the Host header is refused with
    // nothing changed, and the matching one then succeeds with the same token.
    void requestFromAnotherSiteIsRefused() {
        WebApp app(m_hotel->home(), Clock::instance());
        Phone phone{app};
        phone.signIn(u"阿姨"_s, u"pw1"_s);
        phone.get(u"/"_s);
        const QList<QPair<QString, QString>> f = {
            {u"token"_s, phone.token}, {u"room"_s, u"101"_s}, {u"action"_s, u"clean"_s}};
        WebResponse r = phone.post(u"/change"_s, f, {{"Origin", "http://evil.example"}});
        QCOMPARE(r.status, 403);
        QCOMPARE(stateOf(u"101"_s), u"脏台"_s);
        r = phone.post(u"/change"_s, f, {{"Origin", "http://hotel.lan:8080"}});
        QCOMPARE(r.status, 303);
        QCOMPARE(stateOf(u"101"_s), u"空闲"_s);
    }

    // The read-only operator sees a notice instead of buttons, and the room page has neither a
    // clean action nor a reason field; a form built by hand is still refused by the service
    // itself, with no state change and no trail row.
    void withoutTheStateRightTheListIsReadOnly() {
        WebApp app(m_hotel->home(), Clock::instance());
        Phone phone{app};
        QCOMPARE(phone.signIn(u"看房"_s, u"pw2"_s).status, 303);
        const QString list = text(phone.get(u"/"_s));
        QVERIFY(list.contains(u"您没有“房态修改”的权限，只能查看"_s));
        QVERIFY(!list.contains(u"清洁完毕"_s));
        const QString room = text(phone.get(u"/room?no=101"_s));
        QVERIFY(!room.contains(u"action\" value=\"clean"_s));
        QVERIFY(!room.contains(u"停用原因"_s));
        // A form made by hand is refused by the service itself.
        const WebResponse r = phone.act(u"101"_s, u"clean"_s);
        QCOMPARE(r.status, 403);
        QVERIFY(text(r).contains(u"您没有“房态修改”的权限！！"_s));
        QCOMPARE(stateOf(u"101"_s), u"脏台"_s);
        QCOMPARE(trailCount(), u"0"_s);
    }

    // Rights are read again on each request: removing the right at the desk refuses the very next
    // change from a phone that is already signed in, and removing the operator ends the session at
    // the next page load.
    void rightTakenAwayAtTheDeskCountsAtOnce() {
        WebApp app(m_hotel->home(), Clock::instance());
        Phone phone{app};
        phone.signIn(u"阿姨"_s, u"pw1"_s);
        phone.get(u"/"_s);
        OperatorService(m_hotel->db()).setRight(u"阿姨"_s, 2, u"10111111"_s);
        QCOMPARE(phone.act(u"101"_s, u"clean"_s).status, 403);
        QCOMPARE(stateOf(u"101"_s), u"脏台"_s);
        // A deleted operator is signed out.
        OperatorService(m_hotel->db()).remove(u"阿姨"_s);
        QCOMPARE(phone.get(u"/"_s).header("Location"), QByteArray("/login?expired=1"));
    }

    // Only idle time counts: two gaps of 11 hours with a request in between keep the session
    // alive, while a gap of 12 hours and one second ends it. A change sent on an ended session is
    // sent to the sign-in page, changes nothing, and the app then holds no sessions.
    void idleSessionExpiresAndChangesNothing() {
        WebApp app(m_hotel->home(), Clock::instance());
        Phone phone{app};
        phone.signIn(u"阿姨"_s, u"pw1"_s);
        phone.get(u"/"_s);
        // Use keeps it alive: 11 hours later, and 11 hours after that.
        Clock::instance().advance(11 * 3600);
        QCOMPARE(phone.get(u"/"_s).status, 200);
        Clock::instance().advance(11 * 3600);
        QCOMPARE(phone.get(u"/"_s).status, 200);
        Clock::instance().advance(12 * 3600 + 1);
        WebResponse r = phone.act(u"101"_s, u"clean"_s);
        QCOMPARE(r.status, 303);
        QCOMPARE(r.header("Location"), QByteArray("/login?expired=1"));
        QCOMPARE(stateOf(u"101"_s), u"脏台"_s);
        QCOMPARE(trailCount(), u"0"_s);
        r = phone.get(u"/login?expired=1"_s);
        QVERIFY(text(r).contains(u"登录已过期，请重新登录"_s));
        QCOMPARE(app.sessionCount(), 0);
    }

    // After logout the old cookie is put back by hand, because the logout response may replace the
    // phone's cookie; the 303 on the next page then shows that the server itself has forgotten the
    // session.
    void signOutEndsTheSession() {
        WebApp app(m_hotel->home(), Clock::instance());
        Phone phone{app};
        phone.signIn(u"阿姨"_s, u"pw1"_s);
        phone.get(u"/"_s);
        const QString old = phone.cookie;
        QCOMPARE(phone.post(u"/logout"_s, {{u"token"_s, phone.token}}).status, 303);
        phone.cookie = old;
        QCOMPARE(phone.get(u"/"_s).status, 303);
    }

    // Five wrong passwords from one address lock it for 60 seconds, refusing even the right
    // password with 429 and Retry-After; a phone at another address signs in at once. After 59
    // seconds the lock still holds, and after 61 it has lifted.
    void wrongPasswordsSlowTheAddressDown() {
        WebApp app(m_hotel->home(), Clock::instance());
        Phone guesser{app};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(guesser.signIn(u"阿姨"_s, u"guess%1"_s.arg(i)).status, 403);
        // Even the right password waits now; another phone is not held up.
        WebResponse r = guesser.signIn(u"阿姨"_s, u"pw1"_s);
        QCOMPARE(r.status, 429);
        QCOMPARE(r.header("Retry-After"), QByteArray("60"));
        QVERIFY(text(r).contains(u"请 60 秒后再试"_s));
        Phone other{app};
        other.address = u"192.168.1.51"_s;
        QCOMPARE(other.signIn(u"阿姨"_s, u"pw1"_s).status, 303);
        Clock::instance().advance(59);
        QCOMPARE(guesser.signIn(u"阿姨"_s, u"pw1"_s).status, 429);
        Clock::instance().advance(2);
        QCOMPARE(guesser.signIn(u"阿姨"_s, u"pw1"_s).status, 303);
        // Four misses spread over more than a minute do not.
        Phone slow{app};
        slow.address = u"192.168.1.52"_s;
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(slow.signIn(u"阿姨"_s, u"x"_s).status, 403);
            Clock::instance().advance(16);
        }
    }

    // Four requests make four tab-separated log lines: address, method, path, status, operator and
    // a note. The failed sign-in has an empty operator field, and no password, cookie or token may
    // appear anywhere in the file.
    void everyRequestIsLoggedWithoutSecrets() {
        WebApp app(m_hotel->home(), Clock::instance());
        Phone phone{app};
        phone.signIn(u"阿姨"_s, u"secret-guess"_s);
        phone.signIn(u"阿姨"_s, u"pw1"_s);
        phone.get(u"/"_s);
        phone.act(u"103"_s, u"clean"_s);
        QFile f(QDir(m_hotel->home()).filePath(u"hotelweb.log"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(int(lines.size()), 4);
        QVERIFY(lines[0].contains(u"\tPOST\t/login\t403\t\t密码错误：阿姨"_s));
        QVERIFY(lines[1].contains(u"\tPOST\t/login\t303\t阿姨\t"_s));
        QVERIFY(lines[2].contains(u"192.168.1.50\tGET\t/\t200\t阿姨\t"_s));
        QVERIFY(lines[3].contains(u"\tPOST\t/change\t409\t阿姨\t该房间目前状态为：占用"_s));
        const QString all = lines.join(u'\n');
        QVERIFY(!all.contains(u"secret-guess"_s) && !all.contains(u"pw1"_s) && !all.contains(phone.cookie) &&
                !all.contains(phone.token));
    }

    // Saves the folder's kf.ini, then replaces it with a network-mode setting whose server the
    // test expects to be unreachable. The sign-in page must still load without a database, and
    // once the good file is back the next sign-in connects with no restart of the app.
    void unreachableDatabaseShowsAPageAndIsRetried() {
        const QString kfPath = QDir(m_hotel->home()).filePath(u"kf.ini"_s);
        QFile kf(kfPath);
        const QByteArray good = kf.open(QIODevice::ReadOnly) ? kf.readAll() : QByteArray();
        kf.close();
        QFile::remove(kfPath);
        {
            IniFile bad(kfPath);
            bad.write(u"运行模式"_s, u"值"_s, u"网络版"_s);
            bad.write(u"服务器"_s, u"值"_s, u"127.0.0.1:1"_s);
            bad.write(u"用户名"_s, u"值"_s, u"postgres"_s);
            bad.write(u"数据库名"_s, u"值"_s, u"hotel"_s);
        }
        WebApp app(m_hotel->home(), Clock::instance());
        Phone phone{app};
        WebResponse r = phone.signIn(u"阿姨"_s, u"pw1"_s);
        QCOMPARE(r.status, 503);
        QVERIFY(text(r).contains(u"暂时连不上酒店数据库"_s));
        QVERIFY(text(r).contains(u"稍后刷新本页即可重试"_s));
        QVERIFY(phone.cookie.isEmpty());
        QCOMPARE(phone.get(u"/login"_s).status, 200); // the sign-in page needs no database
        // The server is back: the next request connects.
        QFile::remove(kfPath);
        // When there was no kf.ini to start with, removing the bad one is what puts things back.
        if (!good.isEmpty())
            m_hotel->writeFile(u"kf.ini"_s, good);
        QCOMPARE(phone.signIn(u"阿姨"_s, u"pw1"_s).status, 303);
        QCOMPARE(phone.get(u"/"_s).status, 200);
    }

    // Starts the real server on a port the system picks; start() returns 0 and fills `error` when
    // it fails. The first request must get 413. The answers to the TLS-looking bytes and to the
    // 100000-byte path are not checked: what matters is that a normal request after them still
    // gets 200 with the strict Content-Security-Policy header.
    void serverRefusesOversizedAndMalformedRequestsAndKeepsServing() {
        WebApp app(m_hotel->home(), Clock::instance());
        WebServer server(app);
        QString error;
        const quint16 port = server.start(QHostAddress::LocalHost, 0, QSslConfiguration(), &error);
        QVERIFY2(port, qPrintable(error));
        // Each exchange uses a new connection and reads until the end of the response headers or
        // until the server closes, waiting at most 5 seconds, then takes whatever else has
        // arrived.
        auto exchange = [&](const QByteArray& bytes) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            if (!s.waitForConnected(3000))
                return QByteArray("no connection");
            s.write(bytes);
            QByteArray reply;
            (void)QTest::qWaitFor(
                [&] {
                    reply += s.readAll();
                    return s.state() == QAbstractSocket::UnconnectedState || reply.contains("\r\n\r\n");
                },
                5000);
            return reply + s.readAll();
        };
        const QByteArray big =
            "POST /login HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Length: 200000\r\n\r\n" +
            QByteArray(200000, 'a');
        QVERIFY(exchange(big).startsWith("HTTP/1.1 413"));
        exchange("\x16\x03\x01 not http at all\r\n\r\n");
        exchange("GET /" + QByteArray(100000, 'x') + " HTTP/1.1\r\n\r\n");
        const QByteArray ok = exchange("GET /login HTTP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY2(ok.startsWith("HTTP/1.1 200"), ok.constData());
        QVERIFY(ok.contains("Content-Security-Policy: default-src 'none'"));
    }

    void httpsServesWithASecureCookie() {
        const QDir home(m_hotel->home());
        QProcess openssl;
        openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s,
                                     u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-keyout"_s,
                                     home.filePath(u"key.pem"_s), u"-out"_s, home.filePath(u"cert.pem"_s)});
        QVERIFY2(openssl.waitForFinished(30000) && openssl.exitCode() == 0,
                 openssl.readAllStandardError().constData());
        IniFile sz(home.filePath(u"sz.ini"_s));
        sz.write(u"手机网页证书"_s, u"类型"_s, u"cert.pem"_s);
        sz.write(u"手机网页私钥"_s, u"类型"_s, u"key.pem"_s);
        const WebConfig config = WebConfig::load(home.path());
        QVERIFY(!config.tls.isNull());

        WebApp app(home.path(), Clock::instance());
        WebServer server(app);
        QString error;
        const quint16 port = server.start(QHostAddress::LocalHost, 0, config.tls, &error);
        QVERIFY2(port, qPrintable(error));
        QVERIFY(server.secure());
        QSslSocket s;
        // The certificate is self-signed, so the client does not verify the peer.
        s.setPeerVerifyMode(QSslSocket::VerifyNone);
        s.connectToHostEncrypted(u"127.0.0.1"_s, port);
        // The server answers the handshake in this thread's event loop: wait in it, not blocked.
        QVERIFY(QTest::qWaitFor([&] { return s.isEncrypted(); }, 10000));
        // A sign-in sent over TLS must answer 303 with a cookie that carries Secure in addition to
        // HttpOnly and SameSite=Strict.
        const QByteArray form = "user=" + QUrl::toPercentEncoding(u"阿姨"_s) + "&password=pw1";
        s.write(
            "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Length: " +
            QByteArray::number(form.size()) + "\r\n\r\n" + form);
        QByteArray reply;
        QVERIFY(QTest::qWaitFor(
            [&] {
                reply += s.readAll();
                return reply.contains("\r\n\r\n");
            },
            10000));
        QVERIFY2(reply.startsWith("HTTP/1.1 303"), reply.constData());
        QVERIFY(reply.contains("HttpOnly; SameSite=Strict; Secure"));
    }

    // A desk change of a room that does not exist throws HotelError, writes no trail line and
    // creates no room row.
    void deskChangeOfAnUnknownRoomWritesNoTrailLine() {
        QVERIFY_THROWS_EXCEPTION(HotelError,
                                 RoomStatusService(m_hotel->db(), AppSettings::instance(), Clock::instance())
                                     .setState(u"999"_s, u"空闲"_s));
        QCOMPARE(trailCount(), u"0"_s);
        QCOMPARE(scalar(u"select count(*) from 酒店手牌表 where 手牌号='999'"_s), u"0"_s);
    }

    void listenSettingsComeFromSz() {
        WebConfig c = WebConfig::load(m_hotel->home());
        QCOMPARE(c.address, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(c.port, quint16(8080));
        QVERIFY(c.tls.isNull());
        IniFile sz(QDir(m_hotel->home()).filePath(u"sz.ini"_s));
        sz.write(u"手机网页地址"_s, u"类型"_s, u"0.0.0.0"_s);
        sz.write(u"手机网页端口"_s, u"类型"_s, u"8443"_s);
        c = WebConfig::load(m_hotel->home());
        QCOMPARE(c.address, QHostAddress(QHostAddress::AnyIPv4));
        QCOMPARE(c.port, quint16(8443));
        sz.write(u"手机网页证书"_s, u"类型"_s, u"missing.pem"_s);
        QVERIFY_THROWS_EXCEPTION(HotelError, WebConfig::load(m_hotel->home()));
        sz.write(u"手机网页端口"_s, u"类型"_s, u"99999"_s);
        QVERIFY_THROWS_EXCEPTION(HotelError, WebConfig::load(m_hotel->home()));
    }
};

QTEST_GUILESS_MAIN(TestWebApp)
#include "tst_webapp.moc"
