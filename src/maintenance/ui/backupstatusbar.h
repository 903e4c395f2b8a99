#pragma once

#include <QWidget>

class TDM;
class QLabel;
class QThread;
class QTimer;

// The board's status-bar panel of the backups: the age of the last verified backup and of the
// last off-machine copy, green under 24 hours, red beyond or after a failure, the reason on
// hover; a click asks for 数据管理 (clicked()). It also runs the backup schedule: once a minute
// it checks whether a backup is due on this machine and takes it in a thread of its own, with its
// own connections (a large hotel's backup and its checks take a while; the desk keeps working).
class BackupStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit BackupStatusBar(TDM& dm, QWidget* parent = nullptr);
    // Waits for a backup under way: it is never cut off half-way by the program ending.
    ~BackupStatusBar() override;

    QLabel* localLabel() const { return m_local; }
    QLabel* copyLabel() const { return m_copy; }
    QTimer* timer() const { return m_timer; }

    // Runs the schedule once (a backup when due here, reported by backupDone()), and shows the
    // health afresh.
    void tick();
    bool isRunning() const { return m_thread != nullptr; }
    // Shows the health afresh from the trail.
    void refresh();

signals:
    void clicked();
    // After a scheduled backup that failed (the text for the people), or "" when it worked.
    void backupDone(const QString& problems);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    TDM& m_dm;
    QLabel* m_local;
    QLabel* m_copy;
    QTimer* m_timer;
    QThread* m_thread = nullptr;
};
