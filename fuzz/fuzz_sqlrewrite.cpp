// The statement rewriter (named parameters to positions) against SQLite's own reading: a
// statement SQLite prepares keeps preparing after the rewrite, with one position per name the
// rewriter reports and the same names SQLite found.
#include "db/sqlquery.h"

#include "core/hotelerror.h"

#include <QSet>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace {

sqlite3* database() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_exec(d, "create table t (a, b, 名字); create table 酒店手牌表 (手牌号, 使用状态)", nullptr,
                     nullptr, nullptr);
        return d;
    }();
    return db;
}

sqlite3_stmt* prepareWhole(const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(database(), sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return nullptr;
    }
    if (QByteArray(tail).trimmed().size() > 0) { // one statement only, as the program sends
        sqlite3_finalize(st);
        return nullptr;
    }
    return st;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString sql = QString::fromUtf8(bytes);
    if (sql.toUtf8() != bytes || sql.contains(QChar(0)))
        return 0; // the program's statements are text
    sqlite3_stmt* original = prepareWhole(bytes);
    if (!original)
        return 0;
    QSet<QString> engineNames;
    bool onlyColonNames = true;
    for (int i = 1; i <= sqlite3_bind_parameter_count(original); ++i) {
        const char* name = sqlite3_bind_parameter_name(original, i);
        if (!name)
            continue; // a bare "?"
        // SQLite's Tcl forms (":a::b", ":a(x)") read a cast as part of the name; the program's
        // statements use "::" as PostgreSQL's cast.
        if (name[0] != ':' || strstr(name + 1, "::") || strchr(name, '('))
            onlyColonNames = false;
        engineNames.insert(QString::fromUtf8(name + 1));
    }
    sqlite3_finalize(original);
    if (!onlyColonNames)
        return 0; // @name, $name and ?NNN are not this program's forms

    QStringList names;
    QString rewritten;
    try {
        rewritten = SqlQuery::rewrite(sql, &names);
    } catch (const HotelError&) {
        return 0; // "?" mixed with names: refused on purpose
    }
    sqlite3_stmt* st = prepareWhole(rewritten.toUtf8());
    if (!st)
        abort(); // the rewrite broke a statement the engine read
    const int positions = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= positions; ++i)
        if (sqlite3_bind_parameter_name(st, i))
            abort(); // a name left in the text
    sqlite3_finalize(st);
    if (!names.isEmpty() && positions != names.size())
        abort();
    if (QSet<QString>(names.begin(), names.end()) != engineNames)
        abort();
    return 0;
}
