#pragma once

#include "access/rights.h"

#include <QString>
#include <QStringList>

// hotelctl acts as an existing operator, with that operator's password and rights, exactly as
// the windows do: --operator USER (or $HOTEL_OPERATOR) and --password PW (or $HOTEL_PASSWORD,
// or asked on the terminal).
namespace CliOperator {

// Removes every "--operator USER" and "--password PW" from the arguments and keeps them; after
// the command name `log` they are left to it (its filter), so its credentials come before it.
QStringList takeCredentials(const QStringList& args);

// Commands that do not touch a hotel's data (creating a new hotel, rendering a template).
bool needsOperator(const QString& command);

// Checks the operator and password against the hotel in `home` and puts the operator and
// its rights into AppSettings. HotelError ("您无权登陆本系统！！") when they do not match.
void signIn(const QString& home);

// The password the operator signed in with (commands that ask for it again, as the windows do).
QString password();

// The signed-in operator's permission, with the refusal the services give.
void require(Rights::Need need);

} // namespace CliOperator
