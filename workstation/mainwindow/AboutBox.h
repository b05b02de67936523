#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The about box: the product's name, its version and the maker's contacts.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *owner);

    QLabel *ProductName;
    QPlainTextEdit *Memo1; // line 4 is the version line
    QLabel *SitePanel;
    QLabel *MailPanel;
    QLabel *BlogPanel;
    QPushButton *OKButton;

    // "Version:<version> from <dd.mm.yy>" for the program file's date.
    static QString VersionLine(const QString &version, const QDateTime &fileDate);

private:
    QLabel *LinkPanel(const QUrl &address, const QString &text);
};
