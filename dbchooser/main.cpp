/*
 * Starts the window for choosing a database connection. The settings file supplies the connect
 * timeout and the account; the account goes into the login check that the form receives along with
 * the command line text.
 */
#include "dbchooser/ChooserTexts.h"
#include "dbchooser/FirebirdLogin.h"
#include "dbchooser/LivePortSetting.h"
#include "dbchooser/Main.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ServiceSettings.h"
#include "platform/i18n/CNumbers.h"
#include "platform/settingsfile/SettingsFile.h"
#include "platform/signals/QuitOnSignals.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    // On Unix the QApplication constructor adopts the user's locale, so this call has to follow
    // it.
    KeepCNumbers();
    QApplication::setApplicationName(QStringLiteral("dbchooser"));
    ChooserTexts::UseChooserLanguage();
    // Declared before the form it is tied to below, so it is destroyed after the form.
    TQuitOnSignals quitOnSignals;
    // The whole command line is the connection text to fall back on.
    const QString commandLine = QApplication::arguments().mid(1).join(u' ');
    const QString settingsPath = SettingsFile::BesideProgram();
    const ServiceSettings service = ServiceSettings::Load(settingsPath);
    DbConnection::SetDefaultConnectTimeout(service.ConnectTimeout());
    const DbAccount account = service.Workstation();
    TForm1 form(commandLine, settingsPath,
                std::make_shared<ConnectionCheck>(std::make_shared<FirebirdLogin>(account), LivePortSetting::Read()));
    KeepQuitOnSignals(form, quitOnSignals);
    form.show();
    return application.exec();
}
