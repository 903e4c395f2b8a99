#pragma once

#include "devices/doorcardservice.h"

#include <QDialog>

class TDM;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// 制作门卡: writes a guest key card for a room through the lock encoder and reads one back.
class TFzhizuo_menka : public QDialog {
    Q_OBJECT
public:
    explicit TFzhizuo_menka(TDM& dm, QWidget* parent = nullptr);
    void setRoom(const QString& room);

    void writeClick();
    void readClick();
    // The encoder's result as the status bar's second panel shows it.
    QString resultText() const;
    QLineEdit* cardEdit() const { return m_card; }
    QLineEdit* validityEdit() const { return m_validity; }
    QTimeEdit* timePicker() const { return m_time; }
    QDateEdit* datePicker() const { return m_date; }
    QPushButton* writeButton() const { return m_write; }
    // What 读卡 found, shown apart and read-only: "锁号", "卡号", "子卡号", "可开子房", "有效期".
    QString readField(const QString& name) const;

private:
    void load();
    void pickersChanged();
    DoorCardService::CardFields fields() const;
    void showResult(const QString& text);

    TDM& m_dm;
    DoorCardService::Setup m_setup;
    QLineEdit *m_room, *m_type, *m_lock, *m_card;
    QDateEdit* m_date;
    QTimeEdit* m_time;
    QPushButton *m_read, *m_write;
    // The encoder settings group, kept outside the visible area.
    QComboBox *m_reader, *m_cardType, *m_port;
    QLineEdit *m_sector, *m_block, *m_hotelId, *m_password, *m_subCard, *m_subFrom, *m_subTo, *m_validity;
    QLabel *m_status1, *m_status2;
    QGroupBox* m_readGroup;
    QLineEdit *m_readLock, *m_readCard, *m_readSubCard, *m_readSubRooms, *m_readValidity;
};
