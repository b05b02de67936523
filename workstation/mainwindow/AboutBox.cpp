/*
 * Builds a fixed-size dialog with the product's name, a read-only text and three clickable links.
 * LinkPanel makes each link as a label that keeps its own address and hands it to the shell opener
 * on a mouse release. The widgets are children of the dialog, so Qt deletes them with it and the
 * public pointers own nothing.
 */
#include "workstation/mainwindow/AboutBox.h"

#include "workstation/core/ExeVersion.h"
#include "workstation/mainwindow/ShellOpener.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The maker's addresses: to be filled in before the program ships.
const QUrl SiteAddress(QStringLiteral("https://example.invalid/"));
const QUrl MailAddress(QStringLiteral("mailto:support@example.invalid"));
const QUrl BlogAddress(QStringLiteral("https://blog.example.invalid/"));

class TClickableLabel : public QLabel {
public:
    // The address is kept apart from the text, since the label shows it shortened while the opener
    // needs the whole of it.
    TClickableLabel(const QString &text, QUrl address, QWidget *parent)
        : QLabel(text, parent), address_(std::move(address)) {}

protected:
    void mouseReleaseEvent(QMouseEvent *) override { ShellOpener()(address_); }

private:
    QUrl address_;
};

} // namespace

TAboutBox::TAboutBox(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About..."));
    auto *layout = new QVBoxLayout(this);
    ProductName = new QLabel(QStringLiteral("Tovrin-Marob"), this);
    QFont heading = ProductName->font();
    heading.setPointSize(heading.pointSize() + 8);
    heading.setBold(true);
    ProductName->setFont(heading);
    ProductName->setAlignment(Qt::AlignCenter);
    layout->addWidget(ProductName);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringList{tr("Fleet dispatcher's workstation"), QString(),
                                    tr("Monitoring of vehicles, their paths, fuel and sensors."), QString(),
                                    VersionLine(GetExeVersion(),
                                                QFileInfo(QCoreApplication::applicationFilePath()).lastModified()),
                                    QString(), tr("All rights reserved.")}
                            .join(u'\n'));
    layout->addWidget(Memo1);
    SitePanel = LinkPanel(SiteAddress, tr("Web site"));
    MailPanel = LinkPanel(MailAddress, tr("E-mail"));
    BlogPanel = LinkPanel(BlogAddress, tr("Blog"));
    for (QLabel *panel : {SitePanel, MailPanel, BlogPanel})
        layout->addWidget(panel);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    OKButton = buttons->button(QDialogButtonBox::Ok);
    OKButton->setText(tr("OK"));
    OKButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setFixedSize(380, 340);
}

// The pieces carry their own spacing: none after the colon, one on each side of "from". A
// translation has to keep it.
QString TAboutBox::VersionLine(const QString &version, const QDateTime &fileDate) {
    return tr("Version:") + version + tr(" from ") + fileDate.toString(QStringLiteral("dd.MM.yy"));
}

// Removing the scheme leaves a web address starting with two slashes, which are then removed as
// well; a mail address has none and only loses its scheme. The underline tags need the rich text
// format set below.
QLabel *TAboutBox::LinkPanel(const QUrl &address, const QString &text) {
    auto *panel = new TClickableLabel(
        text + QStringLiteral(": <u>") + address.toString(QUrl::RemoveScheme).remove(QStringLiteral("//")) +
            QStringLiteral("</u>"),
        address, this);
    panel->setCursor(Qt::PointingHandCursor);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setContentsMargins(6, 3, 6, 3);
    panel->setTextFormat(Qt::RichText);
    return panel;
}
