/*
 * Turns three buttons into a mode switch between Browse, Adding and Editing. In Browse the first
 * two buttons read add and edit and remove is enabled; in the other two modes they read save and
 * cancel and remove is disabled. The optional callbacks onAppend, onEdit and onPost can block a
 * change by returning false, and an unset callback counts as a yes. onCancel cannot block
 * anything.
 */
#include "edittoggle.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

EditToggle::EditToggle(QPushButton* add, QPushButton* edit, QPushButton* remove, QObject* parent)
    : QObject(parent), m_add(add), m_edit(edit), m_remove(remove) {
    connect(m_add, &QPushButton::clicked, this, &EditToggle::addClicked);
    connect(m_edit, &QPushButton::clicked, this, &EditToggle::editClicked);
    // Sets the labels and the remove button's state before any click.
    setState(State::Browse);
}

void EditToggle::setState(State s) {
    m_state = s;
    const bool browse = s == State::Browse;
    m_add->setText(browse ? u"添加"_s : u"保存"_s);
    m_edit->setText(browse ? u"编辑"_s : u"取消"_s);
    m_remove->setEnabled(browse);
}

void EditToggle::addClicked() {
    if (m_state == State::Browse) {
        if (!onAppend || onAppend())
            setState(State::Adding);
        return;
    }
    // If onPost fails, the mode is kept so the user can correct the entry and save again.
    if (!onPost || onPost())
        setState(State::Browse);
}

void EditToggle::editClicked() {
    if (m_state == State::Browse) {
        if (!onEdit || onEdit())
            setState(State::Editing);
        return;
    }
    // The toggle goes back to Browse whatever onCancel does.
    if (onCancel)
        onCancel();
    setState(State::Browse);
}

// Typing while in Browse switches to Editing, if onEdit allows it; in Adding or Editing it does
// nothing.
void EditToggle::typing() {
    if (m_state == State::Browse && (!onEdit || onEdit()))
        setState(State::Editing);
}

void EditToggle::reset() {
    setState(State::Browse);
}
