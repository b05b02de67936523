#include "dbchooser/ChooserTexts.h"

namespace {
// The database client's codes for a database file it cannot open, a login
// it refuses and a server it cannot reach.
constexpr qint32 DatabaseNotFound = 335544344;
constexpr qint32 LoginRefused = 335544472;
constexpr qint32 ServerUnreachable = 335544721;
} // namespace

QString ChooserTexts::LoginFailed(qint32 errorCode, const QString &errorText, const QString &server,
                                  const QString &database) {
    switch (errorCode) {
    case DatabaseNotFound:
        return QStringLiteral("На сервере '") + server + QStringLiteral("' не удалось найти базу '") + database +
               QStringLiteral("'.\nПроверьте правильность написания пути.");
    case LoginRefused:
        return QStringLiteral("База на сервере доступна для подключения, но для нее не определен\n"
                              "служебный пользователь. Возможно, это не база Kalvisto или база данных\n"
                              "неправильно настроена!");
    case ServerUnreachable:
        return QStringLiteral("Не удалось подключиться к серверу '") + server +
               QStringLiteral("'!\nПроверьте:\n"
                              "1) Правильность написания сетевого имени (IP адреса) сервера;\n"
                              "2) Наличие сетевого подключения на данном компьютере;\n"
                              "3) Включен ли сервер и доступен ли он по сети.");
    default:
        return QStringLiteral("Ошибка:\n") + errorText;
    }
}
