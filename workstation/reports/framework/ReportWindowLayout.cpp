/*
 * Creates the child widgets, actions, menus and timer of a report window, stores them in the
 * window's own fields and arranges them. Build must come before Translate: it leaves the actions
 * and zoom items without text, and Translate fills them in through the pointers Build stored.
 * Build connects no signals; a button works here only through the action it carries.
 * SpreadsheetIcon needs no window and draws the two export icons, for the actions here and for the
 * window's export button.
 */
#include "workstation/reports/framework/ReportWindowLayout.h"

#include "platform/report/ReportPreview.h"
#include "workstation/reports/framework/ReportStatusPanel.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Hands back the same pointer with its own type, so creation, naming and assignment fit in one
// expression.
template <class T>
T *Named(T *object, const char *name) {
    object->setObjectName(QLatin1String(name));
    return object;
}

// The text stays empty until Translate. An action made without a shortcut gets an empty key
// sequence, which triggers nothing.
QAction *NewAction(TReportForm &w, const char *name, const QKeySequence &shortcut = {}) {
    auto *action = Named(new QAction(&w), name);
    action->setShortcut(shortcut);
    // The keys act only while the focus is in this window or one of its children, so a docked
    // report window doesn't take Ctrl+P from the rest of the host window.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut works only for an action that belongs to a widget. ActionOpen sits on no button
    // or menu here, so Ctrl+O depends on this line.
    w.addAction(action);
    return action;
}

QToolButton *ActionButton(QToolBar *bar, QAction *action, Qt::ToolButtonStyle style) {
    auto *button = new QToolButton(bar);
    // The button takes text, icon, tool tip and enabled state from the action and follows later
    // changes, so Translate needs to set only the action's text.
    button->setDefaultAction(action);
    button->setToolButtonStyle(style);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// Where the desktop has no icon theme, or the theme lacks the name, the widget style's own picture
// is used.
QIcon Icon(const QWidget &w, const char *themeName, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QLatin1String(themeName), w.style()->standardIcon(fallback));
}

} // namespace

void TReportWindowLayout::Build(TReportForm &w) {
    w.setObjectName(QStringLiteral("ReportForm"));
    w.resize(650, 480);
    // The offset is half of 650 x 480. An owner at (100, 100) sized 1000 x 800 has its center at
    // (599, 499), which puts this window at (274, 259).
    if (QWidget *owner = w.parentWidget())
        w.move(owner->geometry().center() - QPoint(325, 240));

    w.ActionToFirst = NewAction(w, "ActionToFirst");
    w.ActionPriorPage = NewAction(w, "ActionPriorPage");
    w.ActionNextPage = NewAction(w, "ActionNextPage");
    w.ActionToLastPage = NewAction(w, "ActionToLastPage");
    w.ActionPrint = NewAction(w, "ActionPrint", QKeySequence(Qt::CTRL | Qt::Key_P));
    w.ActionAdjustReport = NewAction(w, "ActionAdjustReport");
    w.ActionOpen = NewAction(w, "ActionOpen", QKeySequence(Qt::CTRL | Qt::Key_O));
    w.ActionClose = NewAction(w, "ActionClose");
    w.ActionOpenClose = NewAction(w, "ActionOpenClose");
    w.ActionExit = NewAction(w, "ActionExit", QKeySequence(Qt::ALT | Qt::Key_F4));
    w.ActionStopGen = NewAction(w, "ActionStopGen");
    w.ActionExport = NewAction(w, "ActionExport");
    w.ActionExportOOffice = NewAction(w, "ActionExportOOffice");
    w.ActionExport->setIcon(TReportWindowLayout::SpreadsheetIcon(true));
    w.ActionExportOOffice->setIcon(TReportWindowLayout::SpreadsheetIcon(false));
    w.ActionToFirst->setIcon(Icon(w, "go-first", QStyle::SP_MediaSkipBackward));
    w.ActionPriorPage->setIcon(Icon(w, "go-previous", QStyle::SP_ArrowLeft));
    w.ActionNextPage->setIcon(Icon(w, "go-next", QStyle::SP_ArrowRight));
    w.ActionToLastPage->setIcon(Icon(w, "go-last", QStyle::SP_MediaSkipForward));
    w.ActionPrint->setIcon(Icon(w, "document-print", QStyle::SP_FileIcon));
    w.ActionAdjustReport->setIcon(Icon(w, "document-properties", QStyle::SP_FileDialogDetailedView));
    w.ActionExit->setIcon(Icon(w, "window-close", QStyle::SP_DialogCloseButton));
    w.ActionStopGen->setIcon(Icon(w, "process-stop", QStyle::SP_BrowserStop));

    auto *bar = Named(new QToolBar(&w), "ToolBar");
    // Beside the tool bar, so that docking can hide it.
    w.ToolButton1 = Named(new QToolButton(&w), "ToolButton1");
    w.ToolButton1->setDefaultAction(w.ActionExit);
    w.ToolButton1->setAutoRaise(true);
    w.ToolButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    w.ReportEdit = Named(new QLineEdit(bar), "ReportEdit");
    w.ReportEdit->setReadOnly(true);
    w.ReportEdit->setMinimumWidth(180);
    w.ReportEdit->setMaximumWidth(320);
    bar->addWidget(w.ReportEdit);
    w.ReportButton = Named(new QToolButton(bar), "ReportButton");
    w.ReportButton->setArrowType(Qt::DownArrow);
    bar->addWidget(w.ReportButton);
    bar->addSeparator();
    ActionButton(bar, w.ActionAdjustReport, Qt::ToolButtonTextBesideIcon);
    ActionButton(bar, w.ActionPrint, Qt::ToolButtonTextBesideIcon);
    // Has no default action, unlike its neighbours: what a click does depends on where it lands
    // and on the remembered program, so the window handles the mouse itself and sets the icon in
    // SetExportButton.
    w.ExportButton = Named(new QToolButton(bar), "ExportButton");
    w.ExportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    w.ExportButton->setAutoRaise(true);
    bar->addWidget(w.ExportButton);
    bar->addSeparator();
    ActionButton(bar, w.ActionStopGen, Qt::ToolButtonIconOnly);

    auto *pages = Named(new QToolBar(&w), "PageBar");
    for (QAction *action : {w.ActionToFirst, w.ActionPriorPage, w.ActionNextPage, w.ActionToLastPage})
        ActionButton(pages, action, Qt::ToolButtonIconOnly);
    w.PNumPanel = Named(new QLabel(QStringLiteral("0/0"), pages), "PNumPanel");
    w.PNumPanel->setMinimumWidth(60);
    w.PNumPanel->setAlignment(Qt::AlignCenter);
    w.PNumPanel->setFrameShape(QFrame::StyledPanel);
    pages->addWidget(w.PNumPanel);
    pages->addSeparator();
    w.ZoomButton = Named(new QToolButton(pages), "ZoomButton");
    w.ZoomButton->setMinimumWidth(60);
    w.ZoomButton->setAutoRaise(true);
    pages->addWidget(w.ZoomButton);

    w.ZoomPopupMenu = Named(new QMenu(&w), "ZoomPopupMenu");
    w.zoomGroup_ = new QActionGroup(w.ZoomPopupMenu);
    // The tag is both the item's data and its position, and Translate labels the items by
    // position, so the two orders must stay the same. With zoomTag_ at its initial 2, the third
    // item, 100%, starts checked.
    for (int tag = 0; tag < 10; ++tag) {
        QAction *item = w.ZoomPopupMenu->addAction(QString());
        item->setCheckable(true);
        item->setData(tag);
        item->setChecked(tag == w.zoomTag_);
        w.zoomGroup_->addAction(item);
    }
    // Not attached to the export button; ShowExportMenu opens it below the button.
    w.ExportMenu = Named(new QMenu(&w), "ExportMenu");
    w.ExportMenu->addAction(w.ActionExport);
    w.ExportMenu->addAction(w.ActionExportOOffice);
    w.ReportsPopupMenu = Named(new QMenu(&w), "ReportsPopupMenu");
    w.reportGroup_ = new QActionGroup(w.ReportsPopupMenu);

    w.frPreview1 = Named(new TReportPreview(&w), "frPreview1");
    w.ReportList = Named(new QListWidget(&w), "ReportList");
    w.ReportList->hide();
    // The panel is given the preview, so the preview must exist by now. MsgLabel and ProgressBar
    // are the panel's own widgets, and the window keeps only shortcuts to them.
    w.VPanel = new TReportStatusPanel(&w, w.frPreview1);
    w.MsgLabel = w.VPanel->MsgLabel;
    w.ProgressBar = w.VPanel->ProgressBar;
    w.Timer1 = Named(new QTimer(&w), "Timer1");
    w.Timer1->setInterval(500);
    // Fires once per start, half a second later; nothing starts it here.
    w.Timer1->setSingleShot(true);

    auto *upper = new QHBoxLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    upper->addWidget(w.ToolButton1);
    // The stretch gives the tool bar the width that ToolButton1 leaves free when hidden.
    upper->addWidget(bar, 1);
    auto *layout = new QVBoxLayout(&w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(upper);
    layout->addWidget(w.frPreview1, 1);
    layout->addWidget(pages);
}

// Returns a 16 x 16 sheet with a lettered 8 x 8 badge: green X at the lower right for Excel, C at
// the lower left for Calc, so the two differ by position as well as color.
QIcon TReportWindowLayout::SpreadsheetIcon(bool excel) {
    QPixmap sheet(16, 16);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 1, 13, 13);
    // Lines fall at 5, 9 and 13, each drawn across and down.
    for (int line = 5; line < 14; line += 4) {
        painter.drawLine(2, line, 13, line);
        painter.drawLine(line, 2, line, 13);
    }
    // Without this the gray pen would outline the badge and make it a pixel larger than its 8 x 8
    // square.
    painter.setPen(Qt::NoPen);
    painter.setBrush(excel ? QColor(0x1d, 0x6f, 0x42) : QColor(0x18, 0xa3, 0x03));
    painter.drawRect(excel ? QRect(8, 8, 8, 8) : QRect(0, 8, 8, 8));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // Sized in pixels, not points, so that the letter fits the badge at any screen resolution.
    font.setPixelSize(8);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(excel ? QRect(8, 8, 8, 8) : QRect(0, 8, 8, 8), Qt::AlignCenter,
                     excel ? QStringLiteral("X") : QStringLiteral("C"));
    // Painting must finish before the pixmap is copied into the icon.
    painter.end();
    return QIcon(sheet);
}

// Sets nothing but texts, so it can run again after a language change without disturbing icons,
// checks or layout. Strings are looked up in TReportForm's context, the one SetExportButton uses
// for the same export texts.
void TReportWindowLayout::Translate(TReportForm &w) {
    w.setWindowTitle(TReportForm::tr("Reports"));
    w.ActionToFirst->setText(TReportForm::tr("First page"));
    w.ActionPriorPage->setText(TReportForm::tr("Previous page"));
    w.ActionNextPage->setText(TReportForm::tr("Next page"));
    w.ActionToLastPage->setText(TReportForm::tr("Last page"));
    w.ActionPrint->setText(TReportForm::tr("Print"));
    w.ActionAdjustReport->setText(TReportForm::tr("Configure"));
    w.ActionOpen->setText(TReportForm::tr("Open"));
    w.ActionClose->setText(TReportForm::tr("Close"));
    w.ActionOpenClose->setText(TReportForm::tr("Open/Close"));
    w.ActionExit->setText(TReportForm::tr("Exit"));
    w.ActionStopGen->setText(TReportForm::tr("Stop building the report"));
    w.ZoomButton->setToolTip(TReportForm::tr("View scale"));
    w.ExportButton->setText(TReportForm::tr("Export"));
    w.ExportButton->setToolTip(TReportForm::tr("Export a report"));
    w.ActionExport->setText(TReportForm::tr("Export to Excel"));
    w.ActionExportOOffice->setText(TReportForm::tr("Export to OpenOffice Calc"));
    // Indexed by zoom tag: 0 is 200%, 6 is 10%, 7 to 9 fit the page to the view. Needs an entry
    // for every item Build adds, since the loop below runs over the menu's items and would read
    // past a shorter array.
    const QString zoomTexts[] = {
        QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
        QStringLiteral("50%"),  QStringLiteral("25%"),  QStringLiteral("10%"),  TReportForm::tr("Page width"),
        TReportForm::tr("Whole page"), TReportForm::tr("Two pages"),
    };
    const QList<QAction *> items = w.ZoomPopupMenu->actions();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setText(zoomTexts[i]);
}
