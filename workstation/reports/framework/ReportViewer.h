#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QMenu;
class QToolButton;
class QTreeWidget;
class TIMapShowForm;
class TThemeManager;

// The report window as the main window sees it while the real one is not
// built yet: the report list taken from the reports menu, and OpenReport,
// which records its call instead of building a report.
class TReportForm : public QWidget {
    Q_OBJECT

public:
    // Throws EWorkstationError without a skin manager.
    TReportForm(QWidget *owner, const QString &addressFormat, const QString &userFolder, TIMapShowForm *mapWindow,
                TThemeManager *skins);

    QListWidget *ReportList;
    QMenu *ReportsPopupMenu;
    QToolButton *ToolButton1;
    QTreeWidget *ObjectsTree = nullptr; // where report forms pick objects
    QString ReportsFolder;              // <user folder>/QuorvReports/
    QString AddressFormat;
    QStringList Calls;

    // One list entry and one pop-up item per child of the menu, in order.
    void AddReportsMenu(QMenu *menu);
    void SetSessionValue(double value);
    void OpenReport(int position, quint64 objectId);

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();

    QString userFolder_;
    TIMapShowForm *mapWindow_;
    double sessionValue_ = 0;
    QLabel *placeholder_;
};
