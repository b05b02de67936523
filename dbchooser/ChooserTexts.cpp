/*
 * Turns failure codes and reasons into the Russian messages the chooser shows. Known database and
 * socket errors select a fixed explanation, and other errors fall through to the text supplied by
 * the client or system. The connection test uses LoginFailed for its first step, then wraps the
 * wording of ConnectFailure in LivePortFailed for its second.
 */
#include "dbchooser/ChooserTexts.h"

#include "platform/db/DbError.h"
#include "platform/i18n/Translation.h"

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
    // A code without a case of its own shows the client's message under a short heading.
    default:
        return QStringLiteral("Ошибка:\n") + errorText;
    }
}

void ChooserTexts::UseChooserLanguage() { Translation::SetLanguage(QStringLiteral("ru")); }

QString ChooserTexts::SaveFailedBecause(const QString &reason) {
    // Without a reason the plain sentence stands alone, so no empty "Причина:" line appears.
    return reason.isEmpty() ? SaveFailed : SaveFailed + QStringLiteral("\nПричина: ") + reason;
}

QString ChooserTexts::LivePortFailed(const QString &host, quint16 port, const QString &reason) {
    // The port fills %1 first; host and reason then go in with one call, so a "%3" inside the host
    // is not taken for a placeholder.
    return QStringLiteral("Ошибка при подключении к порту TCP %1 сервера '%2': %3!\n"
                          "Это «Порт связи с сервером» из настроек рабочего места. Проверьте, принимает ли сервер "
                          "подключения на этом порту, не заблокирован ли порт межсетевым экраном, настроен ли проброс "
                          "порта в маршрутизаторе.")
        .arg(port)
        .arg(host, reason);
}

QString ChooserTexts::ConnectFailure(QAbstractSocket::SocketError error, const QString &systemText, int timeoutMs) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("подключение отвергнуто, порт закрыт");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("сервер с таким именем не найден");
    case QAbstractSocket::SocketTimeoutError:
        // Dividing by 1000.0 keeps fractions: 5000 ms reads as 5 and 1500 ms as 1.5, where integer
        // division would give 1.
        return QStringLiteral("нет ответа за %1 с").arg(timeoutMs / 1000.0);
    case QAbstractSocket::NetworkError:
        return QStringLiteral("сеть недоступна");
    default:
        return systemText;
    }
}
