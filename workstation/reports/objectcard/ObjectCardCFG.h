#pragma once

#include "workstation/core/ObjectRecord.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TMessenger;
class TObjectTreeSearch;

// The object card's picker: one object of the object tree, found by name.
class TObjectRepParams : public QDialog {
    Q_OBJECT

public:
    // Refusals go to the messenger given.
    TObjectRepParams(QWidget *owner, TMessenger &messenger);
    ~TObjectRepParams() override;

    QGroupBox *GroupBox1;
    QTreeWidget *ObjectsTree;
    QProgressBar *ProgressBar; // the search's cursor
    QLineEdit *SearchEdit;
    QPushButton *SearchButton;
    QPushButton *Button1; // OK
    QPushButton *Button2; // Cancel

    // A copy of the tree with the objects' captions; the node of the given
    // object is selected, or with 0 the first object node.
    void FillObjectsTree(const QTreeWidget *tree, const TSMovePointSet &objects, quint64 objectId);

    // The chosen object node's identifier and caption; 0 and empty without one.
    quint64 SelectedId() const;
    QString SelectedCaption() const;

    void SearchButtonClick();
    // OK only for an object node; anything else is named, then the dialog closes as cancelled.
    void Button1Click();

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();

    TMessenger &messenger_;
    std::unique_ptr<TObjectTreeSearch> search_;
};
