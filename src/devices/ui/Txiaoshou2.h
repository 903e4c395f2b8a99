#pragma once

#include "devices/callmonitor.h"

#include <QPointer>
#include <QWidget>

class TDM;
class Tkehu_list;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QMediaPlayer;

// 来电预定: the window opened for one incoming call. It looks the caller up (or lets the
// receptionist pick him from the customer list), shows his purchases, calls and stays and books
// a room for him. Not modal; any number may be open at once.
class Txiaoshou2 : public QWidget {
    Q_OBJECT
public:
    explicit Txiaoshou2(TDM& dm, QWidget* parent = nullptr);

    void setPhone(const QString& phone);
    void setRecording(const QString& file);
    // The call row as the window now knows it (time, customer, address).
    CallRow callRow() const;

    // 查询: the caller by the phone box; with the box empty, the customer list to pick him from.
    void queryClick();
    void newCustomer(); // 重置为新客户
    void matchClicked(int row);
    void bookClick(); // 确定 on the booking tab
    void playClick(); // 放音
    void stopClick(); // 停止放音

    QLineEdit* phoneEdit() const { return m_phone; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* addressEdit() const { return m_address; }
    QLineEdit* regionEdit() const { return m_region; }
    QLineEdit* roomEdit() const { return m_room; }
    QLineEdit* guestsEdit() const { return m_guests; }
    QTimeEdit* arriveTimeEdit() const { return m_arriveTime; }
    QTimeEdit* holdTimeEdit() const { return m_holdTime; }
    QTableWidget* matches() const { return m_matches; }
    QTableWidget* purchases() const { return m_purchases; }
    QTableWidget* calls() const { return m_calls; }
    QTableWidget* stays() const { return m_stays; }
    // The customer list "查询" opened with an empty phone box, while it is open.
    Tkehu_list* pickList() const;
    QLabel* customerIdLabel() const { return m_customerId; }
    QLabel* recordingLabel() const { return m_recording; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void fillCustomer(const QString& region, const QString& name, const QString& address, const QString& id,
                      const QString& phone);
    void loadHistory();
    void openCustomerList();

    TDM& m_dm;
    QDateTime m_time;
    QLineEdit *m_phone, *m_region, *m_name, *m_address, *m_remark;
    QLabel *m_customerId, *m_timeLabel, *m_recording;
    QTableWidget *m_matches, *m_purchases, *m_calls, *m_stays;
    QTabWidget* m_tabs;
    QLineEdit *m_room, *m_guests, *m_bookRemark;
    QDateEdit *m_arriveDate, *m_holdDate;
    QTimeEdit *m_arriveTime, *m_holdTime;
    QMediaPlayer* m_player = nullptr;
    QPointer<Tkehu_list> m_list;
};
