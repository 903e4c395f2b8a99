#pragma once

#include <QDialog>

class TDM;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// 更换房间: moves the guest of an occupied room, with the room's open bill, to an idle room.
class TFgenghuan_cantai : public QDialog {
    Q_OBJECT
public:
    explicit TFgenghuan_cantai(TDM& dm, QWidget* parent = nullptr);
    // The room to move, set by the caller before showing the window.
    void setRoom(const QString& room);

    QComboBox* targetBox() const { return m_target; }
    QLineEdit* priceEdit() const { return m_price; }
    QRadioButton* sameTypeButton() const { return m_same; }
    QRadioButton* otherTypeButton() const { return m_other; }
    QCheckBox* keepFeeBox() const { return m_keepFee; }

    // "确定": the change; on success the board redraws both rooms and the window closes.
    void Button1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void targetChosen();

    TDM& m_dm;
    QString m_room;
    QLabel *m_source, *m_card, *m_name, *m_priceLabel;
    QComboBox* m_target;
    QRadioButton *m_same, *m_other;
    QLineEdit* m_price;
    QCheckBox* m_keepFee;
    QPushButton *m_ok, *m_cancel;
    // Where the change feed stood when the room was read: another station's change after it
    // stops a save made on what this window shows.
    qint64 m_feedMark = -1;
};
