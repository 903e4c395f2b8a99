/*
 * A reminder dialog that shows room names as occupied tiles over one 入住时间 line. The caller fills
 * the tiles with setRooms and may preset the line with setDetail before running it modally. A
 * click on a tile replaces the line with that room's 开单时间 read from the database, and detail
 * returns the line's current text.
 */
#include "TFfangjian_tixing.h"

#include "app/roomstatusservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "db/tdm.h"
#include "roomicons.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFfangjian_tixing::TFfangjian_tixing(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFfangjian_tixing"_s);
    setWindowTitle(u"房间提醒显示"_s);
    resize(520, 380);
    auto* l = new QVBoxLayout(this);
    m_list = new QListWidget;
    m_list->setObjectName(u"ListView1"_s);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(RoomIcons::kSize, RoomIcons::kSize));
    m_list->setGridSize(QSize(RoomIcons::kSize + 36, RoomIcons::kSize + 30));
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    l->addWidget(m_list, 1);
    auto* group = new QGroupBox(u"该房间详细信息"_s);
    auto* gl = new QVBoxLayout(group);
    // Starts with the caption and no time, the same text setDetail gives for an empty time.
    m_detail = new QLabel(u"入住时间："_s);
    m_detail->setObjectName(u"Label1"_s);
    gl->addWidget(m_detail);
    l->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(u"关闭"_s);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
    // The check-in time is looked up at click time, not when the tiles were filled, and the text
    // is shown as stored.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        setDetail(RoomStatusService(m_dm.main(), AppSettings::instance(), Clock::instance())
                      .checkInTime(it->text()));
    });
}

void TFfangjian_tixing::setRooms(const QStringList& rooms) {
    m_list->clear();
    for (const QString& r : rooms)
        m_list->addItem(new QListWidgetItem(RoomIcons::icon(u"占用"_s), r));
}

void TFfangjian_tixing::setDetail(const QString& checkInTime) {
    // An unknown room gives an empty checkInTime, leaving only the caption.
    m_detail->setText(u"入住时间："_s + checkInTime);
}

QString TFfangjian_tixing::detail() const {
    return m_detail->text();
}
