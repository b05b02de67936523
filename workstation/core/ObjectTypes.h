#pragma once

#include <QString>
#include <QStringList>

// The kinds of mobile object; an object's type is an index into them.
namespace ObjectTypes {

inline constexpr int Count = 33;
// The two living kinds in the list; every other type is a vehicle.
inline constexpr int Man = 8, Animal = 9;
constexpr bool IsVehicle(int index) { return index != Man && index != Animal; }
// The translated names, index i being type i.
QStringList Names();
// The name of a type; "-" outside the list.
QString ObjectTypeName(int index);

} // namespace ObjectTypes
