#pragma once

#include <QDialog>

class TDM;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// 数据自动备份: whether the program backs up when it closes, and into which folder; the schedule
// (every so many hours), the second folder off the machine, the history kept and, in network
// mode, the one machine that runs the schedule.
class TFzidong_beifen : public QDialog {
    Q_OBJECT
public:
    explicit TFzidong_beifen(TDM& dm, QWidget* parent = nullptr);

    QCheckBox* autoBox() const { return m_auto; }
    QLineEdit* folderEdit() const { return m_folder; }
    QSpinBox* intervalBox() const { return m_interval; }
    QLineEdit* copyEdit() const { return m_copy; }
    QSpinBox* dailyBox() const { return m_daily; }
    QSpinBox* weeklyBox() const { return m_weekly; }
    QSpinBox* monthlyBox() const { return m_monthly; }
    QComboBox* stationBox() const { return m_station; } // null in the standalone mode
    void chooseClick();                                 // 选择
    void chooseCopyClick();                             // 选择 (second folder)
    void okClick();                                     // 确定

private:
    // Empty when the folders can hold backups; otherwise what to tell the user.
    QString folderProblem() const;
    void writeSchedule();

    TDM& m_dm;
    QCheckBox* m_auto;
    QLineEdit* m_folder;
    QSpinBox* m_interval;
    QLineEdit* m_copy;
    QSpinBox* m_daily;
    QSpinBox* m_weekly;
    QSpinBox* m_monthly;
    QComboBox* m_station = nullptr;
};
