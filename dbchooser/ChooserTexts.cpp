#include "dbchooser/ChooserTexts.h"

#include "platform/db/DbError.h"

QString ChooserTexts::LoginFailed(qint32 errorCode, const QString &errorText, const QString &server,
                                  const QString &database) {
    switch (errorCode) {
    case DbErrorCodes::IoError:
        return QStringLiteral("На сервере '") + server + QStringLiteral("' не удалось найти базу '") + database +
               QStringLiteral("'.\nПроверьте правильность написания пути.");
    case DbErrorCodes::LoginRefused:
        return QStringLiteral("База на сервере доступна для подключения, но для нее не определен\n"
                              "служебный пользователь. Возможно, это не база Kalvisto или база данных\n"
                              "неправильно настроена!");
    case DbErrorCodes::NetworkError:
        return QStringLiteral("Не удалось подключиться к серверу '") + server +
               QStringLiteral("'!\nПроверьте:\n"
                              "1) Правильность написания сетевого имени (IP адреса) сервера;\n"
                              "2) Наличие сетевого подключения на данном компьютере;\n"
                              "3) Включен ли сервер и доступен ли он по сети.");
    default:
        return QStringLiteral("Ошибка:\n") + errorText;
    }
}
