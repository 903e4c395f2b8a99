/*
 * Builds the shared HTML frame and the small helpers the pages use: escaping, hidden fields,
 * elapsed-time text and a room's floor. It also returns the stylesheet and reload script that the
 * frame links as /style.css and /poll.js. None of these functions keeps any state.
 */
#include "webpages.h"

using namespace Qt::StringLiterals;

namespace WebPages {

// toHtmlEscaped also escapes double quotes, which hidden relies on because it places values inside
// double-quoted attributes.
QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

QString hidden(const QString& name, const QString& value) {
    return u"<input type=\"hidden\" name=\"%1\" value=\"%2\">"_s.arg(esc(name), esc(value));
}

// Only the title is escaped here; body is inserted as it is, so callers must pass every piece of
// text in it through esc.
QByteArray page(const QString& title, const QString& body, bool refresh) {
    QString html = u"<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                   "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                   "<title>%1</title><link rel=\"stylesheet\" href=\"/style.css\">"_s.arg(esc(title));
    if (refresh)
        html += u"<script src=\"/poll.js\" defer></script>"_s;
    html += u"</head><body><main>"_s + body + u"</main></body></html>\n"_s;
    return html.toUtf8();
}

QString duration(const QDateTime& since, const QDateTime& now) {
    if (!since.isValid())
        return u"时间不详"_s;
    // Integer division truncates, so 119 seconds gives 1 minute; a since later than now would be
    // negative and is clamped to 0.
    const qint64 minutes = qMax<qint64>(0, since.secsTo(now) / 60);
    if (minutes < 60)
        return u"%1分钟"_s.arg(minutes);
    // Traced: 185 minutes gives 3 hours with 5 left over, so "3小时5分"; 1505 minutes gives 25 hours,
    // so "1天1小时".
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return minutes % 60 ? u"%1小时%2分"_s.arg(hours).arg(minutes % 60) : u"%1小时"_s.arg(hours);
    return hours % 24 ? u"%1天%2小时"_s.arg(hours / 24).arg(hours % 24) : u"%1天"_s.arg(hours / 24);
}

QString floorOf(const QString& room) {
    // At least three characters are required so that something remains after the last two are
    // dropped.
    if (room.size() < 3)
        return u"其他"_s;
    for (const QChar c : room) {
        // QChar::isDigit accepts any Unicode decimal digit, not only ASCII ones.
        if (!c.isDigit())
            return u"其他"_s;
    }
    QString floor = room.left(room.size() - 2);
    // Leading zeros go but one character stays: "0105" gives "01" and then "1楼", while "0005"
    // gives "0楼".
    while (floor.size() > 1 && floor.startsWith(u'0'))
        floor.remove(0, 1);
    return floor + u"楼"_s;
}

// A fixed single-column layout with a maximum width of 480px and buttons at least 44px high; the
// .s- rules colour a state badge by its state's text.
QByteArray styleSheet() {
    return R"css(*{box-sizing:border-box}
body{margin:0;background:#f3f4f6;color:#111;font:16px/1.45 system-ui,"Noto Sans CJK SC","WenQuanYi Zen Hei",sans-serif}
main{max-width:480px;margin:0 auto;padding:12px}
h1{font-size:20px;margin:4px 0 8px}
h2{font-size:16px;margin:18px 0 6px;color:#444}
header{display:flex;align-items:center;gap:8px;flex-wrap:wrap}
header h1{flex:1}
header .who{color:#555;font-size:14px}
nav{display:flex;gap:8px;margin:8px 0}
nav a{flex:1;text-align:center;padding:8px;border:1px solid #bbb;border-radius:8px;background:#fff;color:#111;text-decoration:none}
nav a.on{background:#1d4ed8;border-color:#1d4ed8;color:#fff}
ul{list-style:none;margin:0;padding:0}
li.room{display:flex;align-items:center;gap:8px;background:#fff;border-radius:8px;margin:6px 0;padding:8px 10px;min-height:48px}
li.room .no{font-weight:bold;font-size:18px;min-width:64px;color:#111;text-decoration:none}
li.room a.no{text-decoration:underline}
li.room .info{flex:1;font-size:14px;color:#555}
.state{display:inline-block;padding:1px 8px;border-radius:10px;font-size:14px;background:#e5e7eb;color:#111}
.s-脏台{background:#fde68a}.s-停用{background:#fecaca}.s-空闲{background:#bbf7d0}
.s-占用,.s-钟点房{background:#bfdbfe}.s-预定{background:#e9d5ff}.s-长包房{background:#c7d2fe}
button{font:inherit;padding:10px 14px;border:0;border-radius:8px;background:#1d4ed8;color:#fff;min-height:44px}
button.quiet{background:#6b7280}
button.stop{background:#b91c1c}
form{margin:0}
form.stack{display:flex;flex-direction:column;gap:10px;background:#fff;padding:12px;border-radius:8px;margin:10px 0}
label{display:flex;flex-direction:column;gap:4px;font-size:14px;color:#444}
input[type=text],input[type=password]{font:inherit;padding:10px;border:1px solid #bbb;border-radius:8px;width:100%}
.notice{background:#dcfce7;border-radius:8px;padding:10px;margin:8px 0}
.error{background:#fee2e2;border-radius:8px;padding:10px;margin:8px 0}
.note{color:#555;font-size:14px}
.facts{background:#fff;border-radius:8px;padding:10px 12px}
.facts p{margin:4px 0}
a.back{display:inline-block;margin:14px 0;color:#1d4ed8}
)css";
}

// The reload runs every 15000 ms and is skipped while document.hidden is true, so a tab in the
// background sends no requests.
QByteArray script() {
    // The list reloads itself while it is on screen, so a room made clean elsewhere shows.
    return R"js(setInterval(function () {
  if (!document.hidden) location.reload();
}, 15000);
)js";
}

} // namespace WebPages
