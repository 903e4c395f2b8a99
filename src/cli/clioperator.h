#pragma once

#include "access/rights.h"

#include <QString>
#include <QStringList>
#include <optional>

struct CliContext;

// hotelctl acts as an existing operator, with that operator's password and rights, exactly as
// the windows do: --operator USER (or $HOTEL_OPERATOR) and --password PW (or $HOTEL_PASSWORD,
// or asked on the terminal), or the session `hotelctl login` started in this terminal.
namespace CliOperator {

// The credentials given on the command line (GlobalArgs).
void setCredentials(const std::optional<QString>& user, const std::optional<QString>& password);

// Commands that do not touch a hotel's data (creating a new hotel, rendering a template).
bool needsOperator(const QString& command);

// Signs the operator in on ctx's hotel and puts the operator and its rights into AppSettings.
// Without a password given, this terminal's session (hotelctl login) is used when there is one.
// HotelError ("您无权登陆本系统！！") when name and password do not match, or with the reason a
// session is refused. `passwordOnly`: the session is not used (login itself).
void signIn(CliContext& ctx, bool passwordOnly = false);

// The password the operator signed in with (commands that ask for it again, as the windows do);
// empty after a sign-in by session.
QString password();

// The signed-in operator's permission, with the refusal the services give.
void require(Rights::Need need);

} // namespace CliOperator
