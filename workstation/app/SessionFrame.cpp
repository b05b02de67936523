/*
 * Shows who is logged on, with which rights, and how the database link stands, in a window that
 * owns the data module behind it. The constructor takes over the module and builds the widgets;
 * Start opens the session, fills them and starts the heartbeat. Each tick then checks or re-opens
 * the link, and the module's LinkStateChanged signal leads to ShowLinkState. Captions are set in
 * Retranslate, which reads the module and linkLostShown_, so a language change can redo them at
 * any time.
 */
#include "workstation/app/SessionFrame.h"

#include "workstation/core/DispDM.h"
#include "workstation/core/Splash.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The heartbeat of the main window ticks every three seconds.
constexpr int HeartbeatMs = 3000;

// Shows a right without letting the user change it: mouse and keyboard are shut out, yet the box
// is not greyed as a disabled one would be.
QCheckBox *RightBox(QWidget *parent) {
    auto *box = new QCheckBox(parent);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

TSessionFrame::TSessionFrame(TDM *dm, QWidget *parent)
    : QMainWindow(parent), DispatcherName(new QLabel(this)), ConnLabel(new QLabel(this)),
      Timer3(new QTimer(this)), dm_(dm), groupCaption_(new QLabel(this)), groupName_(new QLabel(this)),
      rightsCaption_(new QLabel(this)), managerPanel_(new QLabel(this)), groupPanel_(new QLabel(this)),
      monitoringRight_(RightBox(this)), editingRight_(RightBox(this)), commandsRight_(RightBox(this)),
      reportsRight_(RightBox(this)) {
    dm_->setParent(this);
    DM = dm_;
    connect(dm_, &TDM::LinkStateChanged, this, &TSessionFrame::ShowLinkState);

    DispatcherName->setObjectName(QStringLiteral("DispatcherName"));
    QFont large = DispatcherName->font();
    large.setPointSize(large.pointSize() + 6);
    large.setBold(true);
    DispatcherName->setFont(large);
    ConnLabel->setObjectName(QStringLiteral("ConnLabel"));
    QFont bold = ConnLabel->font();
    bold.setBold(true);
    ConnLabel->setFont(bold);
    // Red and lime read best on a dark ground.
    ConnLabel->setAutoFillBackground(true);
    ConnLabel->setContentsMargins(8, 1, 8, 1);
    QPalette dark = ConnLabel->palette();
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    ConnLabel->setPalette(dark);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(DispatcherName);
    auto *form = new QFormLayout;
    form->addRow(groupCaption_, groupName_);
    auto *rights = new QVBoxLayout;
    for (QCheckBox *right : {monitoringRight_, editingRight_, commandsRight_, reportsRight_})
        rights->addWidget(right);
    form->addRow(rightsCaption_, rights);
    layout->addLayout(form);
    layout->addStretch();
    setCentralWidget(central);

    statusBar()->addWidget(managerPanel_);
    statusBar()->addWidget(groupPanel_);
    statusBar()->addPermanentWidget(ConnLabel);

    // Only the interval is set here; Start runs the timer once the session is open, so no tick
    // comes before that.
    Timer3->setInterval(HeartbeatMs);
    connect(Timer3, &QTimer::timeout, this, &TSessionFrame::Timer3Timer);

    resize(560, 320);
    Retranslate();
}

TSessionFrame::~TSessionFrame() {
    // No tick may reach the module once it is gone. Deleting it also takes it off the frame's
    // child list, so QObject does not delete it a second time.
    Timer3->stop();
    delete dm_; // unregisters while the frame still stands
}

bool TSessionFrame::Start() {
    const bool opened = dm_->DataModuleCreate();
    if (opened) {
        ShowSession();
        ShowLinkState(dm_->LinkLost());
        Timer3->start();
    }
    delete SplForm;
    return opened;
}

void TSessionFrame::ShowSession() {
    DispatcherName->setText(dm_->DispatcherName);
    groupName_->setText(dm_->GroupName);
    // Rights is a set of bits; a non-zero result of the mask ticks the box, whichever bit it is.
    const int rights = dm_->Rights;
    monitoringRight_->setChecked(rights & DispatcherRights::Monitoring);
    editingRight_->setChecked(rights & DispatcherRights::Editing);
    commandsRight_->setChecked(rights & DispatcherRights::Commands);
    reportsRight_->setChecked(rights & DispatcherRights::Reports);
    Retranslate();
}

void TSessionFrame::ShowLinkState(bool lost) {
    // Stored first, because Retranslate picks the tooltip by it. Offline outranks both link
    // colours: with lost false the label would be lime, but Offline turns it grey.
    linkLostShown_ = lost;
    QPalette palette = ConnLabel->palette();
    QColor colour = lost ? QColor(Qt::red) : QColor(0x00, 0xff, 0x00); // lime
    if (dm_->Offline)
        colour = Qt::gray;
    palette.setColor(QPalette::WindowText, colour);
    ConnLabel->setPalette(palette);
    Retranslate();
}

// Re-opens a lost link, else tests a working one. The label is not touched here; it follows when
// the module signals.
void TSessionFrame::Timer3Timer() {
    if (dm_->LinkLost())
        dm_->Reconnect(dm_->HesperBase);
    else
        dm_->CheckLink();
}

void TSessionFrame::Retranslate() {
    setWindowTitle(dm_->DispatcherName.isEmpty() ? QApplication::applicationDisplayName()
                                                 : dm_->DispatcherName + QStringLiteral(" - ") +
                                                       QApplication::applicationDisplayName());
    groupCaption_->setText(tr("Group:"));
    rightsCaption_->setText(tr("Rights:"));
    monitoringRight_->setText(tr("Monitoring"));
    editingRight_->setText(tr("Editing of groups and objects"));
    commandsRight_->setText(tr("Commands to objects"));
    reportsRight_->setText(tr("Reports"));
    managerPanel_->setText(tr(" Manager:") + u' ' + dm_->DispatcherName);
    groupPanel_->setText(tr(" Group:") + u' ' + dm_->GroupName);
    ConnLabel->setText(dm_->Offline ? tr("Offline") : tr("Database"));
    if (dm_->Offline)
        ConnLabel->setToolTip(tr("Offline: no database is opened."));
    else
        ConnLabel->setToolTip(linkLostShown_ ? tr("Connection with base is absent!")
                                             : tr("Connection to base is OK!"));
}

void TSessionFrame::changeEvent(QEvent *event) {
    // Retranslate sets the window title, which can send another change event here; the test of the
    // type keeps that one from calling it again.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QMainWindow::changeEvent(event);
}
