/*
 * Answers the housekeeping web pages. handle() wraps route() and turns HotelErrors into 503 or 500
 * pages. It also adds the same security headers to every response and writes one log line per
 * request. route() serves the style sheet and script and the login pages without a session; every
 * other path needs a session whose operator is looked up again, with rights, on each request. The
 * database is opened lazily through database() and dropped when a connection fails, so the next
 * request opens it again. The sign-out and room-change POSTs must pass forgeryCheck (Origin and
 * the session token) before acting.
 */
#include "webapp.h"

#include "access/operatorservice.h"
#include "access/rights.h"
#include "app/roomboardservice.h"
#include "app/roomstatusservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "webpages.h"

#include <QMap>
#include <algorithm>

using namespace Qt::StringLiterals;
using WebPages::esc;

namespace {

// refusal is not shown on the page; handle() writes it to the log.
WebResponse htmlPage(int status, const QString& title, const QString& body,
                     const QString& refusal = QString()) {
    WebResponse r;
    r.status = status;
    r.body = WebPages::page(title, body);
    r.refusal = refusal;
    return r;
}

// A 303 makes the browser follow with a GET, so reloading after a sign-in or a room change does
// not post again.
WebResponse redirect(const QString& to, const QString& refusal = QString()) {
    WebResponse r;
    r.status = 303;
    r.headers << qMakePair(QByteArray("Location"), to.toUtf8());
    r.body.clear();
    r.contentType.clear();
    r.refusal = refusal;
    return r;
}

// The text is shown escaped and is also logged as the refusal.
WebResponse plain(int status, const QString& text) {
    return htmlPage(
        status, u"客房状态"_s,
        u"<p class=\"error\">%1</p><a class=\"back\" href=\"/\">返回房间列表</a>"_s.arg(esc(text)), text);
}

// Equal texts compared in a time that does not tell how much of them matched.
bool sameSecret(const QString& a, const QString& b) {
    // Texts of different lengths are rejected at once, so only the length can show in the timing.
    // An empty text never matches, so a missing token is always refused. Example: "ab" and "ac"
    // give diff = 'b'^'c' = 1, so the result is false.
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    if (x.size() != y.size() || x.isEmpty())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diff == 0;
}

QString stateBadge(const QString& state) {
    // The state is used both as a CSS class suffix and as the badge text, escaped in both places.
    return u"<span class=\"state s-%1\">%1</span>"_s.arg(esc(state));
}

QString signInForm(const QString& message, const QString& user) {
    QString body = u"<h1>客房状态 · 登录</h1>"_s;
    if (!message.isEmpty())
        body += u"<p class=\"error\">%1</p>"_s.arg(esc(message));
    body += u"<form class=\"stack\" method=\"post\" action=\"/login\">"
            "<label>操作员<input type=\"text\" name=\"user\" autocomplete=\"username\" required "
            "value=\"%1\"></label>"
            "<label>密码<input type=\"password\" name=\"password\" autocomplete=\"current-password\"></label>"
            "<button type=\"submit\">登录</button></form>"_s.arg(esc(user));
    return body;
}

} // namespace

WebApp::WebApp(const QString& home, const Clock& clock)
    : m_home(home), m_clock(clock), m_log(home.isEmpty() ? QString() : home + u"/hotelweb.log"_s) {}

WebApp::~WebApp() = default;

// The first call, and the first call after dropDatabase(), opens a new TDM.
const DbSession& WebApp::database() {
    if (!m_dm)
        m_dm = std::make_unique<TDM>(m_home, u"hotelweb"_s);
    return m_dm->main();
}

void WebApp::dropDatabase() {
    m_dm.reset();
}

// A trivial query tells whether the open connection still works; with no TDM the answer is false.
bool WebApp::databaseAlive() {
    if (!m_dm)
        return false;
    try {
        SqlQuery(m_dm->main(), u"select 1"_s).exec();
        return true;
    } catch (const HotelError&) {
        return false;
    }
}

WebResponse WebApp::handle(const WebRequest& request) {
    // route() fills user once the session is known, so the log line names the operator even when
    // an error is thrown later.
    QString user;
    WebResponse response;
    const QString unreachable =
        u"<h1>暂时连不上酒店数据库</h1><p class=\"error\">%1</p>"
        "<p>请检查数据库服务器和网络是否正常，稍后刷新本页即可重试。房间状态没有任何改变。</p>"
        "<a class=\"back\" href=\"/\">重试</a>"_s;
    try {
        response = route(request, user);
    } catch (const TDM::ConnectFailed& e) {
        dropDatabase();
        response = htmlPage(503, u"数据库连接失败"_s, unreachable.arg(esc(TDM::kConnectFailed)),
                            u"数据库连接失败："_s + e.databaseText);
    } catch (const HotelError& e) {
        // A lost connection is opened again by the next request; anything else is shown as it is.
        if (m_dm && !databaseAlive()) {
            dropDatabase();
            response = htmlPage(503, u"数据库连接失败"_s, unreachable.arg(esc(e.message())),
                                u"数据库连接中断："_s + e.message());
        } else if (!m_dm) {
            response = htmlPage(503, u"数据库打不开"_s, unreachable.arg(esc(e.message())), e.message());
        } else {
            response = plain(500, e.message());
        }
    }
    // These headers go on every response, including errors and redirects.
    response.headers << qMakePair(QByteArray("Cache-Control"), QByteArray("no-store"))
                     << qMakePair(QByteArray("X-Content-Type-Options"), QByteArray("nosniff"))
                     << qMakePair(QByteArray("Referrer-Policy"), QByteArray("no-referrer"))
                     << qMakePair(QByteArray("X-Frame-Options"), QByteArray("DENY"))
                     << qMakePair(QByteArray("Content-Security-Policy"),
                                  QByteArray("default-src 'none'; style-src 'self'; script-src 'self'; "
                                             "img-src 'self'; form-action 'self'; frame-ancestors 'none'; "
                                             "base-uri 'none'"));
    QString refusal = response.refusal;
    // Error statuses without their own reason are logged by number, for example "HTTP 404".
    if (refusal.isEmpty() && response.status >= 400)
        refusal = u"HTTP %1"_s.arg(response.status);
    m_log.write(m_clock.now(), request.address, QString::fromLatin1(request.method), request.path,
                response.status, user, refusal);
    return response;
}

bool WebApp::signedIn(const WebRequest& r, Signed& who, AppSettings& settings) {
    WebSessions::Session* s = m_sessions.find(r.cookie(kCookie), m_clock.now());
    if (!s)
        return false;
    // Rights are read at every request: one taken away at the desk counts at once.
    const OperatorService::Operator op = OperatorService(database()).byUser(s->user);
    // An operator who no longer exists loses the session at once.
    if (!op.found) {
        m_sessions.remove(s->id);
        return false;
    }
    settings.operatorName = op.user;
    // Rights 1 to 9 come from list entries 0 to 8. A shorter list leaves the remaining rights at
    // the list's default value.
    for (int i = 1; i <= 9; ++i)
        settings.setRight(i, op.rights.value(i - 1));
    who.session = s;
    who.user = op.user;
    who.mayChange = Rights::has(settings, Rights::kRoomState);
    return true;
}

WebResponse WebApp::route(const WebRequest& r, QString& user) {
    // HEAD is handled exactly like GET.
    const bool get = r.method == "GET" || r.method == "HEAD";
    const bool post = r.method == "POST";
    if (!get && !post)
        return plain(405, u"不支持的请求方法"_s);
    // An oversized body is refused before any path or session is looked at.
    if (r.body.size() > kMaxBody)
        return plain(413, u"请求内容过大"_s);
    // The style sheet and script are served without a session, so the login page can use them.
    if (r.path == u"/style.css"_s || r.path == u"/poll.js"_s) {
        WebResponse s;
        const bool css = r.path == u"/style.css"_s;
        s.contentType = css ? "text/css; charset=utf-8" : "text/javascript; charset=utf-8";
        s.body = css ? WebPages::styleSheet() : WebPages::script();
        return s;
    }
    if (r.path == u"/login"_s)
        return post ? signIn(r, user) : signInPage(r);

    // A cookie that no longer matches a session sends the browser to the login page with the
    // "expired" notice.
    const bool hadCookie = !r.cookie(kCookie).isEmpty();
    Signed who;
    AppSettings settings;
    if (!signedIn(r, who, settings)) {
        const QString to = hadCookie ? u"/login?expired=1"_s : u"/login"_s;
        // Only a POST without a session is logged as a refusal; a GET redirect to the login page
        // is ordinary.
        return redirect(to, post ? u"未登录或登录已过期"_s : QString());
    }
    user = who.user;
    // / and /room answer only GET, and /change and /logout only POST. A GET to the latter two gets
    // 404.
    if (r.path == u"/"_s)
        return get ? roomList(r, who) : plain(405, u"不支持的请求方法"_s);
    if (r.path == u"/room"_s)
        return get ? roomPage(r.query.queryItemValue(u"no"_s, QUrl::FullyDecoded), who, QString(), 200)
                   : plain(405, u"不支持的请求方法"_s);
    if (r.path == u"/change"_s && post)
        return change(r, who, settings);
    if (r.path == u"/logout"_s && post)
        return signOut(r, who);
    return plain(404, u"没有这个页面"_s);
}

WebResponse WebApp::signInPage(const WebRequest& r) {
    // A browser that is already signed in is sent to the room list.
    if (m_sessions.find(r.cookie(kCookie), m_clock.now()))
        return redirect(u"/"_s);
    const bool expired = r.query.hasQueryItem(u"expired"_s);
    return htmlPage(200, u"登录"_s, signInForm(expired ? u"登录已过期，请重新登录"_s : QString(), QString()));
}

WebResponse WebApp::signIn(const WebRequest& r, QString& user) {
    const QUrlQuery form = r.form();
    const QString name = form.queryItemValue(u"user"_s, QUrl::FullyDecoded).trimmed();
    const QString password = form.queryItemValue(u"password"_s, QUrl::FullyDecoded);
    const QDateTime now = m_clock.now();
    // Throttling is checked by client address before the password is looked at. Retry-After gives
    // the wait in seconds.
    if (const qint64 wait = m_guard.waitFor(r.address, now)) {
        const QString text = u"密码错误次数过多，请 %1 秒后再试"_s.arg(wait);
        WebResponse out = htmlPage(429, u"登录"_s, signInForm(text, name), u"登录过于频繁："_s + name);
        out.headers << qMakePair(QByteArray("Retry-After"), QByteArray::number(wait));
        return out;
    }
    // Over-long names or passwords are refused before the database is asked, and every refusal
    // counts as a failed attempt.
    if (name.isEmpty() || name.size() > 50 || password.size() > 200 ||
        !OperatorService(database()).checkPassword(name, password)) {
        m_guard.failed(r.address, now);
        return htmlPage(403, u"登录"_s, signInForm(u"您无权登陆本系统！！"_s, name), u"密码错误："_s + name);
    }
    m_guard.succeeded(r.address);
    // The session takes the operator name as stored, falling back to the typed name.
    const OperatorService::Operator op = OperatorService(database()).byUser(name);
    // Any session the browser already had is dropped, so each sign-in gets a new session id.
    m_sessions.remove(r.cookie(kCookie));
    const WebSessions::Session& s = m_sessions.create(op.found ? op.user : name, now);
    user = s.user;
    WebResponse out = redirect(u"/"_s);
    QByteArray cookie = kCookie.toUtf8() + '=' + s.id.toLatin1() + "; Path=/; HttpOnly; SameSite=Strict";
    // Browsers do not send a Secure cookie over plain HTTP, so the flag is added only when the
    // request came over HTTPS.
    if (r.secure)
        cookie += "; Secure";
    out.headers << qMakePair(QByteArray("Set-Cookie"), cookie);
    return out;
}

WebResponse WebApp::signOut(const WebRequest& r, const Signed& who) {
    if (const QString why = forgeryCheck(r, who); !why.isEmpty())
        return plain(403, why);
    m_sessions.remove(who.session->id);
    WebResponse out = redirect(u"/login"_s);
    // An empty value with Max-Age=0 makes the browser delete the cookie.
    QByteArray cookie = kCookie.toUtf8() + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict";
    if (r.secure)
        cookie += "; Secure";
    out.headers << qMakePair(QByteArray("Set-Cookie"), cookie);
    return out;
}

QString WebApp::forgeryCheck(const WebRequest& r, const Signed& who) const {
    const QByteArray origin = r.header("origin");
    if (!origin.isEmpty() && origin != "null") {
        const QByteArray own = (r.secure ? "https://" : "http://") + r.header("host");
        if (origin != own)
            return u"请求来自其他网站，已拒绝"_s;
    }
    // The form's token must match the session's, which only pages this app rendered for that
    // session contain.
    if (!sameSecret(r.form().queryItemValue(u"token"_s, QUrl::FullyDecoded), who.session->token))
        return u"页面已过期，请返回房间列表重新操作"_s;
    return {};
}

namespace {

QString headerBar(const QString& user, const QString& token) {
    // The logout form in the header bar carries the token, since signOut checks it.
    return u"<header><h1>客房状态</h1><span class=\"who\">操作员 %1</span>"
           "<form method=\"post\" action=\"/logout\">%2<button class=\"quiet\" "
           "type=\"submit\">退出</button></form>"
           "</header>"_s.arg(esc(user), WebPages::hidden(u"token"_s, token));
}

QString cleanButton(const QString& room, const QString& token) {
    return u"<form method=\"post\" action=\"/change\">%1%2%3<button type=\"submit\">清洁完毕</button></form>"_s
        .arg(WebPages::hidden(u"token"_s, token), WebPages::hidden(u"room"_s, room),
             WebPages::hidden(u"action"_s, u"clean"_s));
}

} // namespace

WebResponse WebApp::roomList(const WebRequest& r, const Signed& who) {
    const bool byFloor = r.query.queryItemValue(u"by"_s) == u"floor"_s;
    const QDateTime now = m_clock.now();
    const QList<RoomStatusService::Room> rooms =
        RoomStatusService(database(), AppSettings::instance(), Clock::instance()).rooms();
    QString body = headerBar(who.user, who.session->token);
    // The notice is shown once and then cleared; change() sets it just before redirecting to this
    // list.
    if (!who.session->notice.isEmpty()) {
        body += u"<p class=\"notice\">%1</p>"_s.arg(esc(who.session->notice));
        who.session->notice.clear();
    }
    if (!who.mayChange)
        body += u"<p class=\"note\">%1，只能查看。</p>"_s.arg(
            esc(Rights::refusal(Rights::kRoomState).chopped(2)));
    body += u"<nav><a href=\"/\"%1>按类型</a><a href=\"/?by=floor\"%2>按楼层</a></nav>"_s.arg(
        byFloor ? QString() : u" class=\"on\""_s, byFloor ? u" class=\"on\""_s : QString());

    auto line = [&](const RoomStatusService::Room& room) {
        // An occupied room shows its number and state only: nothing of the guest reaches a phone.
        const bool occupied = RoomBoardService::isOccupied(room.state);
        QString li = u"<li class=\"room\">"_s;
        li += occupied ? u"<span class=\"no\">%1</span>"_s.arg(esc(room.room))
                       : u"<a class=\"no\" href=\"/room?no=%1\">%2</a>"_s.arg(
                             QString::fromLatin1(QUrl::toPercentEncoding(room.room)), esc(room.room));
        li += u"<span class=\"info\">"_s + stateBadge(room.state);
        if (room.state == u"脏台"_s)
            li += u" 已 "_s + esc(WebPages::duration(room.dirtySince, now));
        li += u"</span>"_s;
        if (room.state == u"脏台"_s && who.mayChange)
            li += cleanButton(room.room, who.session->token);
        return li + u"</li>"_s;
    };

    QList<RoomStatusService::Room> dirty;
    QMap<QString, QList<RoomStatusService::Room>> groups;
    QStringList order;
    // Dirty rooms are taken out into their own section. The other rooms are grouped by floor or by
    // type, and order records each group the first time it is seen.
    for (const RoomStatusService::Room& room : rooms) {
        if (room.state == u"脏台"_s) {
            dirty << room;
            continue;
        }
        const QString group = byFloor ? WebPages::floorOf(room.room) : room.type;
        if (!groups.contains(group))
            order << group;
        groups[group] << room;
    }
    // The rooms waiting longest come first.
    std::stable_sort(dirty.begin(), dirty.end(), [](const auto& a, const auto& b) {
        if (a.dirtySince.isValid() != b.dirtySince.isValid())
            return !b.dirtySince.isValid();
        return a.dirtySince < b.dirtySince;
    });
    body += u"<section><h2>待清洁（脏台 %1 间）</h2>"_s.arg(dirty.size());
    if (dirty.isEmpty())
        body += u"<p class=\"note\">没有待清洁的房间。</p>"_s;
    else {
        body += u"<ul>"_s;
        for (const auto& room : dirty)
            body += line(room);
        body += u"</ul>"_s;
    }
    body += u"</section>"_s;
    // Floor groups are sorted by name; type groups keep the order in which they first appeared.
    if (byFloor)
        order.sort();
    for (const QString& group : order) {
        body += u"<section><h2>%1</h2><ul>"_s.arg(esc(group.isEmpty() ? u"未分类"_s : group));
        for (const auto& room : groups[group])
            body += line(room);
        body += u"</ul></section>"_s;
    }
    WebResponse out;
    out.body = WebPages::page(u"客房状态"_s, body, true);
    return out;
}

// With an error, change() uses this page to show the refusal, together with the room's current
// state and the given status.
WebResponse WebApp::roomPage(const QString& room, const Signed& who, const QString& error, int status) {
    const RoomStatusService rooms(database(), AppSettings::instance(), Clock::instance());
    const QList<RoomStatusService::Room> all = rooms.rooms();
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& x) { return x.room == room; });
    // An unknown room gives 404, or the caller's error and status when there is one.
    if (it == all.end())
        return plain(error.isEmpty() ? 404 : status,
                     error.isEmpty() ? u"没有这个房间：%1"_s.arg(room) : error);
    const QString token = who.session->token;
    QString body = headerBar(who.user, token);
    if (!error.isEmpty())
        body += u"<p class=\"error\">%1</p>"_s.arg(esc(error));
    body += u"<h1>房间 %1</h1><div class=\"facts\"><p>房间类型：%2</p><p>当前状态：%3"_s.arg(
        esc(it->room), esc(it->type), stateBadge(it->state));
    if (it->state == u"脏台"_s)
        body += u" 已 "_s + esc(WebPages::duration(it->dirtySince, m_clock.now()));
    body += u"</p></div>"_s;
    const bool occupied = RoomBoardService::isOccupied(it->state);
    if (occupied)
        body += u"<p class=\"note\">该房间目前状态为：%1，无法更改其状态（由前台开单、结帐改变）。</p>"_s.arg(
            esc(it->state));
    else if (!who.mayChange)
        body += u"<p class=\"note\">%1，只能查看。</p>"_s.arg(
            esc(Rights::refusal(Rights::kRoomState).chopped(2)));
    else {
        const QString common = WebPages::hidden(u"token"_s, token) + WebPages::hidden(u"room"_s, it->room);
        // A dirty room gets both the 清洁完毕 form and the 停用 form, because the 停用 check below is
        // separate from this one.
        if (it->state == u"脏台"_s)
            body += u"<form class=\"stack\" method=\"post\" action=\"/change\">%1%2"
                    "<button type=\"submit\">清洁完毕</button></form>"_s.arg(
                        common, WebPages::hidden(u"action"_s, u"clean"_s));
        if (it->state == u"停用"_s)
            body += u"<form class=\"stack\" method=\"post\" action=\"/change\">%1%2"
                    "<button type=\"submit\">恢复使用</button></form>"_s.arg(
                        common, WebPages::hidden(u"action"_s, u"enable"_s));
        else
            body += u"<form class=\"stack\" method=\"post\" action=\"/change\">%1%2%3"
                    "<label>停用原因<input type=\"text\" name=\"reason\" maxlength=\"%4\" required "
                    "placeholder=\"如：空调坏了\"></label>"
                    "<button class=\"stop\" type=\"submit\">停用</button></form>"_s.arg(
                        common, WebPages::hidden(u"action"_s, u"disable"_s),
                        WebPages::hidden(u"expected"_s, it->state), QString::number(kMaxReason));
    }
    body += u"<a class=\"back\" href=\"/\">返回房间列表</a>"_s;
    WebResponse out = htmlPage(status, u"房间 "_s + it->room, body, error);
    return out;
}

WebResponse WebApp::change(const WebRequest& r, const Signed& who, const AppSettings& settings) {
    if (const QString why = forgeryCheck(r, who); !why.isEmpty())
        return plain(403, why);
    const QUrlQuery form = r.form();
    const QString room = form.queryItemValue(u"room"_s, QUrl::FullyDecoded);
    const QString action = form.queryItemValue(u"action"_s, QUrl::FullyDecoded);
    const QString reason = form.queryItemValue(u"reason"_s, QUrl::FullyDecoded).simplified();
    QString target, expected;
    // Each action fixes the target state and the state the room is expected to be in. For disable,
    // the expected state comes from the form.
    if (action == u"clean"_s) {
        target = u"空闲"_s;
        expected = u"脏台"_s;
    } else if (action == u"enable"_s) {
        target = u"空闲"_s;
        expected = u"停用"_s;
    } else if (action == u"disable"_s) {
        target = u"停用"_s;
        expected = form.queryItemValue(u"expected"_s, QUrl::FullyDecoded);
    } else {
        return plain(400, u"不认识的操作"_s);
    }
    // Room numbers must have 1 to 20 characters.
    if (room.isEmpty() || room.size() > 20)
        return plain(400, u"房间号不正确"_s);
    if (action == u"disable"_s && reason.isEmpty())
        return roomPage(room, who, u"请填写停用原因"_s, 400);
    // The length limit applies to the reason after simplified() has collapsed its whitespace, and
    // it applies to every action.
    if (reason.size() > kMaxReason)
        return roomPage(room, who, u"停用原因不能超过 %1 个字"_s.arg(kMaxReason), 400);
    try {
        RoomStatusService(database(), settings, m_clock, kStation).setState(room, target, expected, reason);
    } catch (const HotelError& e) {
        // The refusal shows the room as it is now (the state another station set meanwhile).
        const int status =
            !Rights::has(settings, Rights::kRoomState) ? 403
            : RoomStatusService(database(), AppSettings::instance(), Clock::instance()).state(room).isEmpty()
                ? 404
                : 409;
        return roomPage(room, who, e.message(), status);
    }
    // The notice is stored in the session and shown once on the list the redirect leads to.
    who.session->notice = u"房间 %1 已改为%2"_s.arg(room, target);
    return redirect(u"/"_s);
}
