#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The objects that belong to no group, to be checked and put into one.
class TAddObjForm : public QDialog {
    Q_OBJECT

public:
    explicit TAddObjForm(QWidget *owner);

    QTreeWidget *ListView1; // "Num." and "Name", with check boxes
    QPushButton *OkButton;
    QPushButton *CancelButton;

    void AddObject(quint64 id, const QString &name);
    // Orders by name without regard to case.
    static bool ListView1Compare(const QTreeWidgetItem &a, const QTreeWidgetItem &b);

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();
};
