#pragma once

#include "core/hotelerror.h"

// The hotel cannot be opened: its folder, its database file or its tables are missing (`missing`:
// there is no hotel here yet, one can be made), or the database is there but will not open.
class CannotOpenHotel : public HotelError {
public:
    explicit CannotOpenHotel(QString message, bool missing = false)
        : HotelError(std::move(message)), m_missing(missing) {}
    bool missing() const { return m_missing; }

private:
    bool m_missing;
};
