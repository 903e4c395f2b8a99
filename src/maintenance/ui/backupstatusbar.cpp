/*
 * Shows the two backup health labels and drives the backup schedule. The constructor builds the
 * labels, starts a one-minute timer into tick and refreshes once. tick does nothing while a backup
 * thread exists, and otherwise asks AutoBackup whether a backup runs here and is due. If so, it
 * starts a QThread that opens its own TDM on the same home and runs the backup, with the problem
 * text passed back through a shared string. When the thread finishes, the main side drops it,
 * refreshes and emits backupDone. refresh maps health entries 0 and 1 onto the local and
 * off-machine labels.
 */
#include "backupstatusbar.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "maintenance/autobackup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void showHealth(QLabel* label, const QString& caption, const QString& text, bool green, const QString& tip) {
    label->setText(u"● "_s + caption + text);
    // Text colour only: the status bar keeps the skin's background.
    label->setStyleSheet(green ? u"color:#1b7a2e;"_s : u"color:#c62828;font-weight:bold;"_s);
    label->setToolTip(tip + u"\n单击打开数据管理。"_s);
}

} // namespace

BackupStatusBar::BackupStatusBar(TDM& dm, QWidget* parent) : QWidget(parent), m_dm(dm) {
    setObjectName(u"BackupStatus"_s);
    setCursor(Qt::PointingHandCursor);
    m_local = new QLabel;
    m_local->setObjectName(u"backupLocal"_s);
    m_copy = new QLabel;
    m_copy->setObjectName(u"backupCopy"_s);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 0, 4, 0);
    l->setSpacing(12);
    l->addWidget(m_local);
    l->addWidget(m_copy);
    m_timer = new QTimer(this);
    // 60 × 1000 ms is one minute between schedule checks.
    m_timer->setInterval(60 * 1000);
    connect(m_timer, &QTimer::timeout, this, &BackupStatusBar::tick);
    m_timer->start();
    // Refreshing at once keeps the labels from staying empty until the first timer tick.
    refresh();
}

BackupStatusBar::~BackupStatusBar() {
    if (m_thread)
        m_thread->wait();
}

void BackupStatusBar::tick() {
    // Only one backup runs at a time; a tick during a running backup returns without even
    // refreshing, since the label says it is backing up.
    if (m_thread)
        return;
    const AppSettings& s = AppSettings::instance();
    try {
        const AutoBackup ab(m_dm, s, Clock::instance());
        if (!ab.runsHere() || !ab.isDue()) {
            refresh();
            return;
        }
    } catch (const HotelError&) {
        // The database cannot be read now; refresh() says so.
        refresh();
        return;
    }
    m_local->setText(u"● 备份：正在备份…"_s);
    auto problems = std::make_shared<QString>();
    // The lambda copies the home path and the settings, and opens its own TDM, so the worker never
    // touches the main thread's database objects. The shared string is owned by both lambdas, so
    // it lives until the later one is done.
    m_thread = QThread::create([home = m_dm.home(), settings = s, problems] {
        try {
            TDM dm(home, u"autobackup"_s);
            const AutoBackup::Outcome o = AutoBackup(dm, settings, Clock::instance()).run(false);
            *problems = o.problems.join(u'\n');
        } catch (const HotelError& e) {
            *problems = e.message();
        }
    });
    // With this as the context object, the handler runs in this widget's thread after the worker
    // ends. m_thread is cleared before refresh so the next tick may start another backup. An empty
    // problem list joins to "", which backupDone reports as success.
    connect(m_thread, &QThread::finished, this, [this, problems] {
        m_thread->deleteLater();
        m_thread = nullptr;
        refresh();
        emit backupDone(*problems);
    });
    // Low priority keeps the desk's own work ahead of the backup.
    m_thread->start(QThread::LowPriority);
}

void BackupStatusBar::refresh() {
    try {
        const QList<AutoBackup::Health> h =
            AutoBackup(m_dm, AppSettings::instance(), Clock::instance()).health();
        // Entry 0 feeds the local label and entry 1 the off-machine label.
        showHealth(m_local, u"备份："_s, h[0].ageText, h[0].green, h[0].reason);
        showHealth(m_copy, u"异地："_s, h[1].ageText, h[1].green, h[1].reason);
    } catch (const HotelError& e) {
        // When the health cannot be read, both labels turn red with "无法读取" and carry the error as
        // their tooltip.
        showHealth(m_local, u"备份："_s, u"无法读取"_s, false, e.message());
        showHealth(m_copy, u"异地："_s, u"无法读取"_s, false, e.message());
    }
}

void BackupStatusBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        emit clicked();
    // The event is still passed to QWidget after the clicked signal.
    QWidget::mousePressEvent(e);
}
