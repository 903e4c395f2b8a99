#include "patchupgrade.h"

#include "core/hotelerror.h"
#include "dbsession.h"
#include "sqlquery.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PatchUpgrade {

QString normalise(const QString& version) {
    return QString(version).remove(u'.').trimmed();
}

Result run(const DbSession& main, const DbSession& patch) {
    Result r;
    const QString kind = main.patchKind();

    // Versions are compared without their dots, so the range is taken here rather than in SQL.
    struct Command {
        QString version;
        QString sql;
    };
    QList<Command> commands;
    SqlQuery all(patch, u"select 版本号, sql语句 from 命令表 where 数据库=:数据库"_s);
    all.bind(u"数据库"_s, kind).exec();
    while (all.next())
        commands.append({normalise(all.text(0)), all.text(1)});
    for (const Command& c : commands)
        r.targetVersion = std::max(r.targetVersion, c.version);

    SqlQuery stored(main, u"select * from 版本号"_s);
    stored.exec();
    QString storedText;
    if (stored.next()) {
        storedText = stored.text(u"版本号"_s);
        r.storedVersion = normalise(storedText);
    }
    // An open read statement would keep a SQLite snapshot that the write transaction below cannot
    // upgrade once another station has written ("database is locked" at once, without waiting).
    stored.raw().finish();
    if (r.storedVersion.isEmpty())
        r.storedVersion = kBaseVersion;

    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.version < b.version; });
    for (const Command& c : commands) {
        if (!(c.version > r.storedVersion && c.version <= r.targetVersion))
            continue;
        try {
            main.exec(c.sql);
            ++r.executed;
        } catch (const HotelError&) {
            ++r.failed; // an upgrade command that fails is skipped
        }
    }

    // A station that finds nothing to do writes nothing: starting stays one read on a shared database.
    if (r.executed == 0 && r.failed == 0 && storedText == r.targetVersion)
        return r;
    Transaction tx(main);
    main.exec(u"delete from 版本号"_s);
    SqlQuery(main, u"insert into 版本号 (版本号) values (:版本号)"_s)
        .bind(u"版本号"_s, r.targetVersion)
        .exec();
    tx.commit();
    return r;
}

} // namespace PatchUpgrade
