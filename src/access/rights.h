#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct AppSettings;

// The operators' rights: nine strings right1 … right9 of "0"/"1", one character per
// permission of a category. The rules here decide whether a string grants a permission; the
// board's items name the permission that enables each of them.
namespace Rights {

struct Permission {
    int string = 0;   // 1 … 9: right1 … right9
    int position = 0; // 1-based character of the string
    QString name;     // what the rights editor shows
};

// Every permission, by string and then position.
const QList<Permission>& table();
// The permissions of one category (string 1 … 9), in editor order.
QList<Permission> category(int string);
// "1. 基础设置" … "9. 帮助".
QStringList categoryCaptions();
// 47 "1": all rights (operators whose right1 is null); 31 "0": a new operator.
QString allGranted();
QString noneGranted();

// ApplyRights rule for one item: a "0" denies, anything else (even a position beyond the end
// of a short string) grants; right2 positions 3-8 grant only on an explicit "1".
bool granted(const QString& rights, int string, int position);

// One permission by its place: right<string>, character <position>.
struct Need {
    int string = 0;
    int position = 0;
};
inline constexpr Need kBasicData{1, 1};
inline constexpr Need kWaiters{1, 2};
inline constexpr Need kSuppliers{1, 3};
inline constexpr Need kWarehouses{1, 4};
inline constexpr Need kHangBills{2, 1};
inline constexpr Need kRoomState{2, 2};
inline constexpr Need kCheckIn{2, 3};
inline constexpr Need kCheckOut{2, 4};
inline constexpr Need kRoomChange{2, 5};
inline constexpr Need kSplitMerge{2, 6};
inline constexpr Need kConsumption{2, 7};
inline constexpr Need kDeposit{2, 8};
inline constexpr Need kPurchase{3, 1};
inline constexpr Need kPurchaseReturn{3, 2};
inline constexpr Need kStockQuery{3, 3};
inline constexpr Need kLossReport{3, 4};
inline constexpr Need kSupplierAccounts{3, 5};
inline constexpr Need kMemberIssue{4, 1};
inline constexpr Need kMemberTopUp{4, 2};
inline constexpr Need kMemberQuery{4, 3};
inline constexpr Need kPointsRedeem{5, 1};
inline constexpr Need kPointsQuery{5, 2};
inline constexpr Need kVisitEntry{6, 1};
inline constexpr Need kVisitQuery{6, 2};
inline constexpr Need kBusinessQuery{7, 1};
inline constexpr Need kSalesQuery{7, 2};
inline constexpr Need kReservationQuery{7, 3};
inline constexpr Need kOperators{8, 1};
inline constexpr Need kDataInit{8, 2};
inline constexpr Need kBackup{8, 3};
inline constexpr Need kHelpFile{9, 1};
inline constexpr Need kAbout{9, 2};

// The permission's name ("开单").
QString nameOf(Need need);
// Whether the operator of `settings` holds the permission, by the same rule as the menus.
bool has(const AppSettings& settings, Need need);
// The refusal of a call without the permission: "您没有“开单”的权限！！".
QString refusal(Need need);
// Throws HotelError with refusal() unless the operator holds the permission. Every service
// that changes data calls this first, so no path around a disabled menu item exists.
void require(const AppSettings& settings, Need need);

} // namespace Rights
