#pragma once

#include "support/processrun.h"
#include "support/testhotel.h"

#include <QTemporaryDir>
#include <memory>

// The full demo hotel, made by `hotelctl init --demo`: a plain folder on SQLite, a network-mode
// kf.ini naming a new database of the test cluster on PostgreSQL. Every command runs as the
// administrator at the fixed moment `now`.
class DemoHotel {
public:
    explicit DemoHotel(QString hotelctlPath) : m_hotelctl(std::move(hotelctlPath)) {
        if (TestHotel::usePostgres())
            m_hotel = std::make_unique<TestHotel>();
        const ProcessRun init = run({QStringLiteral("init"), QStringLiteral("--demo")});
        m_ok = init.rc == 0;
        m_err = init.err;
    }

    QString home() const { return m_hotel ? m_hotel->home() : m_dir.path(); }
    bool ok() const { return m_ok; }
    const QString& err() const { return m_err; }

    QString now = QStringLiteral("2025-03-10 14:00:00");

    ProcessRun run(const QStringList& args) const {
        return runProcess(m_hotelctl,
                          QStringList{QStringLiteral("--home"), home(), QStringLiteral("--now"), now} + args,
                          {{QStringLiteral("HOTEL_OPERATOR"), QStringLiteral("admin")},
                           {QStringLiteral("HOTEL_PASSWORD"), QStringLiteral("admin")}});
    }
    // The rows `sql` prints for a query, without the header line; a failure as one "<failed …>" row.
    QStringList rows(const QString& query) const {
        const ProcessRun r = run({QStringLiteral("sql"), query});
        return r.rc == 0 ? r.lines().mid(1) : QStringList{QStringLiteral("<failed %1>").arg(r.err)};
    }
    // What `sql` prints for each query, one after another; a failed one shows as "<failed …>", so
    // that a comparison of two states cannot pass on two failures alone.
    QString dump(const QStringList& queries) const {
        QString out;
        for (const QString& q : queries) {
            const ProcessRun r = run({QStringLiteral("sql"), q});
            out += r.rc == 0 ? r.out : QStringLiteral("<failed %1>").arg(r.err);
        }
        return out;
    }

private:
    QString m_hotelctl;
    QTemporaryDir m_dir;
    std::unique_ptr<TestHotel> m_hotel;
    bool m_ok = false;
    QString m_err;
};
