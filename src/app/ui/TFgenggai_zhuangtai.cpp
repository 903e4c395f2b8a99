/*
 * A dialog of five buttons that set a room to one of RoomStatusService's settable states. setRoom
 * must be called before it is shown, since apply acts on the room stored there. A click calls
 * setState; a refusal shows the HotelError text and leaves the dialog open, a success announces
 * roomChanged and closes it as accepted. Each button carries its state as a property so button()
 * can find it by state.
 */
#include "TFgenggai_zhuangtai.h"

#include "app/roomstatusservice.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "roomicons.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFgenggai_zhuangtai::TFgenggai_zhuangtai(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFgenggai_zhuangtai"_s);
    setWindowTitle(u"更改状态"_s);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(22, 18, 22, 18);
    l->setSpacing(12);
    m_roomLabel = new QLabel;
    m_roomLabel->setObjectName(u"Label1"_s);
    m_stateLabel = new QLabel;
    m_stateLabel->setObjectName(u"Label2"_s);
    l->addWidget(m_roomLabel);
    l->addWidget(m_stateLabel);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    // Captions are matched to settableStates by index; for example index 2 is the state 脏台 with
    // the caption 变为清扫.
    const QStringList captions = {u"变为空闲"_s, u"变为停用"_s, u"变为清扫"_s, u"变为预定"_s, u"长包房"_s};
    const QStringList states = RoomStatusService::settableStates();
    for (int i = 0; i < states.size(); ++i) {
        auto* b = new QPushButton(RoomIcons::icon(states[i]), captions[i]);
        b->setObjectName(u"Button%1"_s.arg(i + 1));
        b->setIconSize(QSize(22, 22));
        b->setMinimumHeight(36);
        b->setProperty("state", states[i]);
        // The state is captured by value, so each button keeps its own state after the loop ends.
        connect(b, &QPushButton::clicked, this, [this, s = states[i]] { apply(s); });
        // Three columns: index 4 (长包房) goes to row 1, column 1, leaving the second row with two
        // buttons.
        grid->addWidget(b, i / 3, i % 3);
        m_buttons << b;
    }
    l->addLayout(grid);
}

void TFgenggai_zhuangtai::setRoom(const QString& room, const QString& state) {
    m_room = room;
    m_roomLabel->setText(u"房间名称："_s + room);
    // The state shown here is only the caller's text; apply does not use it.
    m_stateLabel->setText(u"当前状态："_s + state);
}

QPushButton* TFgenggai_zhuangtai::button(const QString& state) const {
    for (QPushButton* b : m_buttons) {
        if (b->property("state").toString() == state)
            return b;
    }
    return nullptr;
}

void TFgenggai_zhuangtai::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Each showing puts the keyboard on the first button, 变为空闲.
    m_buttons.first()->setFocus();
}

// A refused change returns before the signal, so the board is not redrawn and the dialog stays
// open for another choice.
void TFgenggai_zhuangtai::apply(const QString& state) {
    try {
        RoomStatusService(m_dm.main()).setState(m_room, state);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    // The main window answers roomChanged by redrawing this room's tile, the room counts and the
    // takings.
    emit HotelEvents::instance().roomChanged(m_room);
    accept();
}
