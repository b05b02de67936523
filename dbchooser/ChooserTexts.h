#pragma once

#include <QAbstractSocket>
#include <QString>

// The window's fixed Russian texts; they are not translated.
namespace ChooserTexts {
inline const QString ApplicationTitle = QStringLiteral("Настройки базы");
inline const QString WindowCaption = QStringLiteral("Выберите сервер для подключения");
inline const QString PresetCaption = QStringLiteral("Товрин-Мароб (%1)");
inline const QString OtherServer = QStringLiteral("Другой сервер");
inline const QString Server = QStringLiteral("Сервер");
inline const QString Database = QStringLiteral("База данных");
inline const QString Ok = QStringLiteral("ОК");
inline const QString TestConnection = QStringLiteral("Тест соединения");
inline const QString Browse = QStringLiteral("...");
inline const QString DatabaseFilter = QStringLiteral("База данных (*.fdb)");

inline const QString ReadFailed = QStringLiteral(
    "Не удалось прочитать настройки! Возможно, недостаточно прав на изменение файла settings.ini и настроек реестра");
inline const QString SaveFailed = QStringLiteral(
    "Не удалось сохранить настройки! Возможно, недостаточно прав на изменение файла settings.ini и настроек реестра");
inline const QString EnterServer = QStringLiteral("Пожалуйста, введите адрес сервера!");
inline const QString EnterDatabase = QStringLiteral("Пожалуйста, укажите базу данных!");
inline const QString NotSavedNoServer = QStringLiteral("Настройки не сохранены: не указан адрес сервера.");
inline const QString NotSavedNoDatabase = QStringLiteral("Настройки не сохранены: не указана база данных.");
inline const QString TestNeedsServer = QStringLiteral("Указан неверный параметр! Введите имя сервера или его IP!");
inline const QString TestPassed =
    QStringLiteral("Тест на подключение к базе успешно пройден! Можно сохранить настройки.");

// The chooser speaks Russian, and so do the system's reasons the platform
// words for it (a full disk, a folder where the settings file should be).
void UseChooserLanguage();

// The save failed, for the system's `reason` when it gave one.
QString SaveFailedBecause(const QString &reason);
// The live-data port of `host` did not take the connection, for `reason`.
QString LivePortFailed(const QString &host, quint16 port, const QString &reason);
// Why a connection was not made: the usual failures in words, any other in
// the system's own.
QString ConnectFailure(QAbstractSocket::SocketError error, const QString &systemText, int timeoutMs);

// What a failed database login of the connection test tells the user, by
// the first error code of the database client.
QString LoginFailed(qint32 errorCode, const QString &errorText, const QString &server, const QString &database);
} // namespace ChooserTexts
