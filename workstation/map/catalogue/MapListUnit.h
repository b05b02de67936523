#pragma once

#include <QDialog>
#include <QTreeWidget>
#include <memory>

class QAction;
class QMenu;
class QToolButton;
class TMemIniFile;
class TMessenger;

// The catalogue editor's tree: groups at the top (data 0), their maps below
// (data: the provider identifier). A map may be dragged onto a group, which
// makes it that group's last map; every other drop does nothing.
class TMapTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit TMapTree(QWidget *parent = nullptr);
    // The drop's rule: a map dropped onto a group becomes its last map;
    // false, nothing moved, for any other pair.
    bool DropOnto(QTreeWidgetItem *dragged, QTreeWidgetItem *target);

protected:
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static bool CanDrop(const QTreeWidgetItem *dragged, const QTreeWidgetItem *target);
};

// The editor of the map catalogue: the whole file in memory, its groups and
// maps as a tree. Nothing reaches the file unless the editor closes with OK
// and SaveAndWrite succeeds.
class TMapListForm : public QDialog {
    Q_OBJECT

public:
    explicit TMapListForm(QWidget *parent = nullptr);
    ~TMapListForm() override;

    QString FileName;
    TMessenger *Messenger; // message boxes unless the caller sets another

    // Opens the file in memory and loads the tree.
    void FormCreate();
    void LoadTree();
    void SaveTree();
    // Stores the tree and writes the file; false, with a message, when it cannot be written.
    bool SaveAndWrite();

    TMapTree *TreeView;
    QAction *ActionAddGroup;
    QAction *ActionAddMap;
    QAction *ActionAddAll;
    QAction *ActionDelete;
    QAction *ActionEdit;

protected:
    // Runs one of the editor's dialogs; tests fill and close it instead.
    virtual int ExecDialog(QDialog &dialog);

private:
    void AddGroupExecute();
    void AddMapExecute();
    void AddAllExecute();
    void EditExecute();
    void DeleteExecute();
    void UpdateActions();
    QTreeWidgetItem *SelectedGroup() const;
    QTreeWidgetItem *AddGroupNode(const QString &name);
    QTreeWidgetItem *AddMapNode(QTreeWidgetItem *group, const QString &name, int id);
    bool IdUsedElsewhere(int id, const QTreeWidgetItem *removed) const;

    std::unique_ptr<TMemIniFile> catalogue_;
    std::unique_ptr<TMessenger> ownMessenger_;
    QToolButton *addButton_;
    QMenu *addMenu_;
};
